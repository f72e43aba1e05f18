// Joining the fills of a split face into one path, moving its pieces in the order of
// drawing past what they do not come near.
#include "formats/pdf_fill_runs.h"

#include "formats/pdf_finish.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace {

// Shapes closer than this (in points, a pixel at 72 dpi) may share pixels in a
// reader that does not smooth edges, which then shows the one drawn last: they keep
// their order.
const double kNear = 1.0;
// How many drawings a piece is looked to move past either way, and how many fills
// the pieces of one colour and state are gathered into at most: a page of many
// thousands of pieces stays quick to finish.
const size_t kMostSteps = 8192;
const int kMostGroups = 512;
const size_t kLooksPerPiece = 8;
// The side of the squares pieces are sorted into, in points, to find their neighbours.
const double kCell = 16;

struct Op {
    size_t begin, end;  // the words, with the spaces before them
    std::string name;   // the operator; empty for words after the last one
    std::vector<double> numbers;
    std::string other;  // the last operand that is no number (a name, say)
    bool numeric = true;
};

std::vector<Op> operations(const std::vector<ContentWord>& words) {
    std::vector<Op> ops;
    ops.reserve(words.size() / 4 + 1);
    Op op;
    op.begin = 0;
    for (size_t k = 0; k < words.size(); ++k) {
        const ContentWord& w = words[k];
        if (w.kind == ContentWord::Number) {
            op.numbers.push_back(std::strtod(w.text.c_str(), nullptr));
        } else if (w.kind == ContentWord::Other) {
            op.numeric = false;
            op.other = w.text;
        } else if (w.kind == ContentWord::Operator) {
            op.name = w.text;
            op.end = k + 1;
            ops.push_back(std::move(op));
            op = Op();
            op.begin = k + 1;
        }
    }
    op.end = words.size();
    if (op.begin < op.end) ops.push_back(std::move(op));
    return ops;
}

bool isOp(const Op& op, const char* name, size_t numbers) {
    return op.name == name && op.numeric && op.numbers.size() == numbers;
}

// The words of ops, without their spaces, one space apart: a setting as a name.
std::string plainText(const std::vector<ContentWord>& words, const Op& op) {
    std::string t;
    for (size_t k = op.begin; k < op.end; ++k) {
        if (words[k].kind == ContentWord::Space) continue;
        if (!t.empty()) t += ' ';
        t += words[k].text;
    }
    return t;
}

// What a fill depends on besides its colour: the settings made from the start of the
// stream (graphics states, transformations, clips), each the child of those before
// it, so that two places share their settings when they share the node.
struct Settings {
    struct Node {
        int parent;
        std::string text;  // the words that make it
        bool transformed;  // page coordinates no longer
    };
    std::vector<Node> nodes{{-1, "", false}};
    std::map<std::pair<int, std::string>, int> children;

    int child(int parent, const std::string& text, bool transforms) {
        auto found = children.find({parent, text});
        if (found != children.end()) return found->second;
        const Node& p = nodes[(size_t)parent];
        nodes.push_back({parent, text, p.transformed || transforms});
        children[{parent, text}] = (int)nodes.size() - 1;
        return (int)nodes.size() - 1;
    }
};

// The state in force between operations.
struct Now {
    int node = 0;
    std::string colour;  // the fill colour as set ("0 0.4 0.5 rg"); empty when not known
    double width = 1, miter = 10;
    // whether nothing a graphics state also sets (width, dashes, font...) has been
    // set since the last one was applied
    bool fresh = false;
};

struct Item {
    enum Kind { Setting, Piece, Paint, Pool } kind = Setting;
    size_t from = 0, to = 0;  // the words
    size_t pathEnd = 0;       // a piece's path ends there and its fill follows
    std::string op;           // a setting's operator
    std::string text;         // a pool's words
    std::string path;         // a piece cut from another: its path, made anew
    bool convex = false;      // a piece of one convex polygon, which is its area
    bool dropped = false;
    bool plain = false;  // a setting undone by the end of its bracket
    // before it: the settings, the fill colour, and whether anything may go there
    int node = 0;
    std::string colour;
    bool open = true;
    int key = -1;  // a piece's or a pool's colour and settings
    PdfArea area;  // where it paints (a piece's subpaths each within a part)
    int prev = -1, next = -1;
    long long order = 0;
};

bool isConstruction(const std::string& n) {
    return n == "m" || n == "l" || n == "c" || n == "v" || n == "y" || n == "re" || n == "h";
}

bool isPainting(const std::string& n) {
    return n == "f" || n == "F" || n == "f*" || n == "S" || n == "s" || n == "B" || n == "B*" ||
           n == "b" || n == "b*" || n == "n";
}

bool isPlainSetting(const std::string& n) {
    static const std::set<std::string> names = {
        "q", "Q", "gs", "cm", "w",  "J",  "j",   "M",   "d",  "ri", "i",  "rg", "RG", "g",  "G",
        "k", "K", "cs", "CS", "sc", "SC", "scn", "SCN", "Tc", "Tw", "Tz", "TL", "Tf", "Tr", "Ts"};
    return names.count(n) != 0;
}

bool isOtherSetting(const std::string& n) {
    static const std::set<std::string> names = {"BT", "ET", "Td",  "TD",  "Tm",  "T*",
                                                "d0", "d1", "BMC", "BDC", "EMC", "MP",
                                                "DP", "BX", "EX",  "BI",  "ID"};
    return names.count(n) != 0;
}

class Joiner {
  public:
    Joiner(const std::vector<ContentWord>& words, const ShadingArea& area)
        : words_(words), shadingArea_(area), ops_(operations(words)) {}

    std::string run() {
        read();
        link();
        for (size_t k = 0; k < keyPieces_.size(); ++k)
            if (keyPieces_[k].size() > 1) join((int)k);
        dropEmptyBrackets();
        return write();
    }

  private:
    // --- reading the stream into items
    void read() {
        items_.reserve(ops_.size() + 2);
        items_.emplace_back();  // the start
        Now now;
        std::vector<Now> saved;
        bool inText = false, inImage = false;
        size_t path = std::string::npos;
        for (size_t i = 0; i < ops_.size(); ++i) {
            const Op& op = ops_[i];
            if (isConstruction(op.name) || op.name == "W" || op.name == "W*") {
                if (path == std::string::npos) path = i;
                continue;
            }
            Item it;
            it.from = ops_[path == std::string::npos ? i : path].begin;
            it.to = op.end;
            it.node = now.node;
            it.colour = now.colour;
            it.open = !inText && !inImage;
            it.op = op.name;
            if (isPainting(op.name)) {
                readPath(path == std::string::npos ? i : path, i, now, inText, it);
                path = std::string::npos;
                items_.push_back(std::move(it));
                continue;
            }
            path = std::string::npos;
            if (op.name.empty() || isPlainSetting(op.name) || isOtherSetting(op.name)) {
                it.plain = isPlainSetting(op.name);
                setting(op, now, saved, it);
                if (op.name == "BT") inText = true;
                if (op.name == "ET") inText = false;
                if (op.name == "BI") inImage = true;
            } else {
                // drawing: shadings where they lie (by themselves or in a form
                // the area knows), anything else (text, images, other forms, what
                // is not known) anywhere
                it.kind = Item::Paint;
                it.area.everywhere = true;
                std::vector<PdfPolygon> parts;
                if ((op.name == "sh" || op.name == "Do") && !op.numeric && op.numbers.empty() &&
                    shadingArea_ && !settings_.nodes[(size_t)now.node].transformed &&
                    shadingArea_(op.other, parts)) {
                    it.area.everywhere = false;
                    for (PdfPolygon& p : parts) it.area.add(convexHull(p));
                }
                if (op.name == "EI") inImage = false;
            }
            items_.push_back(std::move(it));
        }
        if (path != std::string::npos) {  // a path never painted
            Item rest;
            rest.from = ops_[path].begin;
            rest.to = ops_.back().end;
            rest.open = false;
            items_.push_back(rest);
        }
        Item end;  // the end
        end.from = end.to = words_.size();
        end.node = now.node;
        end.colour = now.colour;
        end.open = !inText && !inImage;
        items_.push_back(end);
    }

    void setting(const Op& op, Now& now, std::vector<Now>& saved, Item& it) {
        const std::string& n = op.name;
        if (n == "q") {
            saved.push_back(now);
        } else if (n == "Q") {
            if (saved.empty()) {
                // a restore with nothing saved: nothing is known any longer
                now = Now();
                now.node = settings_.child(0, "Q", true);
            } else {
                now = saved.back();
                saved.pop_back();
            }
        } else if (n == "gs" || n == "cm" || n == "ri" || n == "i") {
            const std::string text = plainText(words_, op);
            // a graphics state applied again at once changes nothing
            if (n == "gs" && now.fresh && settings_.nodes[(size_t)now.node].text == text)
                it.dropped = true;
            else
                now.node = settings_.child(now.node, text, n == "cm");
            now.fresh = n == "gs";
        } else if (isOp(op, "rg", 3) || isOp(op, "g", 1) || isOp(op, "k", 4)) {
            const std::string text = plainText(words_, op);
            if (text == now.colour) it.dropped = true;
            now.colour = text;
        } else if (n == "rg" || n == "g" || n == "k" || n == "cs" || n == "sc" || n == "scn") {
            now.colour.clear();
        }
        if (isOp(op, "w", 1)) now.width = op.numbers[0];
        if (isOp(op, "M", 1)) now.miter = op.numbers[0];
        if (n == "w" || n == "J" || n == "j" || n == "M" || n == "d" || n == "Tf")
            now.fresh = false;
    }

    // The path of ops first..last (its painting operator), as a piece, a paint, or a
    // clip that changes the settings.
    void readPath(size_t first, size_t last, Now& now, bool inText, Item& it) {
        const std::string& paint = ops_[last].name;
        bool clip = false, odd = false;
        std::vector<std::vector<double>> subpaths;
        std::vector<double> points;
        for (size_t k = first; k < last; ++k) {
            const Op& op = ops_[k];
            if (op.name == "W" || op.name == "W*") {
                clip = true;
                continue;
            }
            const size_t want = op.name == "m" || op.name == "l"   ? 2
                                : op.name == "c"                   ? 6
                                : op.name == "v" || op.name == "y" ? 4
                                : op.name == "re"                  ? 4
                                                                   : 0;
            if (!op.numeric || op.numbers.size() != want) odd = true;
            if (op.name == "m" || op.name == "re") {
                if (!points.empty()) subpaths.push_back(points);
                points.clear();
            }
            if (op.name == "re" && op.numbers.size() == 4) {
                const double x = op.numbers[0], y = op.numbers[1], w = op.numbers[2],
                             h = op.numbers[3];
                subpaths.push_back({x, y, x + w, y, x + w, y + h, x, y + h});
                points = {x, y};
            } else {
                points.insert(points.end(), op.numbers.begin(), op.numbers.end());
            }
        }
        if (!points.empty()) subpaths.push_back(points);
        for (auto& s : subpaths)
            for (double v : s)
                if (!std::isfinite(v)) odd = true;
        const Settings::Node& node = settings_.nodes[(size_t)now.node];
        const bool anywhere = odd || inText || node.transformed;
        if (clip) {
            std::string text;
            for (size_t k = first; k < last; ++k) text += plainText(words_, ops_[k]) + " ";
            now.node = settings_.child(now.node, text + "n", false);
        }
        if (paint == "n") {
            it.kind = Item::Setting;
            return;
        }
        it.kind = Item::Paint;
        if (anywhere) {
            it.area.everywhere = true;
            return;
        }
        // polygons ("x y m x y l ... h", each) filled in a known colour: a piece
        if (!clip && paint == "f" && !now.colour.empty()) {
            bool polygons = isOp(ops_[first], "m", 2) && isOp(ops_[last - 1], "h", 0);
            for (size_t k = first + 1; polygons && k + 1 < last; ++k)
                polygons = isOp(ops_[k], "l", 2) ||
                           (isOp(ops_[k], "m", 2) && isOp(ops_[k - 1], "h", 0)) ||
                           (isOp(ops_[k], "h", 0) && isOp(ops_[k - 1], "l", 2));
            if (polygons) {
                it.kind = Item::Piece;
                for (auto& sub : subpaths) it.area.add(convexHull(sub));
                it.convex = subpaths.size() == 1 && isConvex(subpaths[0]) &&
                            it.area.parts[0].size() == subpaths[0].size();
                it.pathEnd = ops_[last].begin;
                it.key = keyOf(now.node, now.colour);
                return;
            }
        }
        const bool stroke = paint != "f" && paint != "F" && paint != "f*";
        // the pen reaches half its width beyond the path, farther at sharp joins
        const double reach = stroke ? std::max(std::fabs(now.width), 1.0) / 2 *
                                          std::max(std::min(std::fabs(now.miter), 100.0), 1.5)
                                    : 0;
        for (auto& s : subpaths) {
            if (reach == 0) {
                it.area.add(convexHull(s));
                continue;
            }
            std::vector<double> wide;
            for (size_t k = 0; k + 1 < s.size(); k += 2)
                for (int dx = -1; dx <= 1; dx += 2)
                    for (int dy = -1; dy <= 1; dy += 2)
                        wide.push_back(s[k] + dx * reach), wide.push_back(s[k + 1] + dy * reach);
            it.area.add(convexHull(wide));
        }
    }

    int keyOf(int node, const std::string& colour) {
        auto found = keys_.find({node, colour});
        if (found != keys_.end()) return found->second;
        const int k = (int)keyPieces_.size();
        keys_[{node, colour}] = k;
        keyPieces_.emplace_back();
        return k;
    }

    void link() {
        for (size_t k = 0; k < items_.size(); ++k) {
            items_[k].prev = (int)k - 1;
            items_[k].next = k + 1 < items_.size() ? (int)k + 1 : -1;
            items_[k].order = (long long)k << 20;
            if (items_[k].kind == Item::Piece) keyPieces_[(size_t)items_[k].key].push_back((int)k);
        }
        tail_ = (int)items_.size() - 1;
        index_.build(items_);
        for (size_t k = 0; k < items_.size(); ++k)
            if (items_[k].area.everywhere && items_[k].kind != Item::Setting)
                everywhere_.push_back((int)k);
    }

    // --- joining the pieces of one key
    static bool areasMeet(const PdfArea& a, const PdfArea& b, double margin) {
        if (a.everywhere || b.everywhere) return true;
        for (size_t k = 0; k < b.parts.size(); ++k)
            if (a.meets(b.parts[k], b.boxes[k], margin)) return true;
        return false;
    }

    static bool boxesNear(const PdfBox& a, const PdfBox& b, double margin) {
        return !(a.x1 + margin <= b.x0 || b.x1 + margin <= a.x0 || a.y1 + margin <= b.y0 ||
                 b.y1 + margin <= a.y0);
    }

    static bool blocks(const Item& it, const Item& piece) {
        if (it.kind == Item::Setting || it.key == piece.key) return false;
        return areasMeet(it.area, piece.area, kNear);
    }

    struct Span {
        int piece, lo, hi;  // the piece may go just before any item from lo to hi
    };

    // Every drawing of the page that paints somewhere in particular, sorted once into
    // squares of about the size a drawing takes, so that what comes near a piece is
    // found among its neighbours and not by walking the drawings in order. Drawings
    // made later are added; those taken out are known by being dropped.
    class Index {
      public:
        void build(const std::vector<Item>& items) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            size_t n = 0;
            double extent = 0;
            for (const Item& it : items)
                for (const PdfBox& b : indexed(it) ? it.area.boxes : std::vector<PdfBox>()) {
                    if (!(std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) &&
                          std::isfinite(b.y1)))
                        continue;
                    x0 = n ? std::min(x0, b.x0) : b.x0, y0 = n ? std::min(y0, b.y0) : b.y0;
                    x1 = n ? std::max(x1, b.x1) : b.x1, y1 = n ? std::max(y1, b.y1) : b.y1;
                    ++n;
                    extent += std::max(b.x1 - b.x0, b.y1 - b.y0);
                }
            x0_ = x0, y0_ = y0;
            const double w = x1 - x0, h = y1 - y0;
            // squares as large as a drawing is on the whole, so that long slivers
            // are not listed in thousands of them each
            side_ = std::max({std::sqrt(w * h / (double)std::max<size_t>(n, 1)),
                              extent / (double)std::max<size_t>(n, 1), 1.0, w / kMostSide,
                              h / kMostSide});
            cols_ = (long)std::floor(w / side_) + 1;
            rows_ = (long)std::floor(h / side_) + 1;
            cells_.assign((size_t)(cols_ * rows_), {});
            big_.clear();
            for (size_t k = 0; k < items.size(); ++k) add(items, (int)k);
        }

        void add(const std::vector<Item>& items, int k) {
            const Item& it = items[(size_t)k];
            if (!indexed(it)) return;
            for (size_t j = 0; j < it.area.boxes.size(); ++j) {
                long c0, r0, c1, r1;
                range(it.area.boxes[j], 0, c0, r0, c1, r1);
                if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCells) {
                    big_.push_back({k, (int)j});
                    continue;
                }
                for (long r = r0; r <= r1; ++r)
                    for (long c = c0; c <= c1; ++c)
                        cells_[(size_t)(r * cols_ + c)].push_back({k, (int)j});
            }
        }

        // The parts of drawings that may come within margin of the part k of the
        // area, as (drawing, its part, k), some more than once, among others that do not.
        template <class Visit>
        void near(const PdfArea& a, double margin, Visit visit) const {
            for (size_t k = 0; k < a.boxes.size(); ++k) {
                for (const Entry& e : big_) visit(e.item, (size_t)e.part, k);
                long c0, r0, c1, r1;
                range(a.boxes[k], margin, c0, r0, c1, r1);
                for (long r = r0; r <= r1; ++r)
                    for (long c = c0; c <= c1; ++c)
                        for (const Entry& e : cells_[(size_t)(r * cols_ + c)])
                            visit(e.item, (size_t)e.part, k);
            }
        }

      private:
        static bool indexed(const Item& it) {
            return it.kind != Item::Setting && !it.area.everywhere && !it.area.parts.empty();
        }
        // the squares a box widened by margin lies in, those beyond the edges taken
        // as the edges' own
        void range(const PdfBox& b, double margin, long& c0, long& r0, long& c1, long& r1) const {
            auto at = [&](double v, double from, long count) {
                const double i = std::floor((v - from) / side_);
                return !(i > 0) ? 0L : i >= (double)count ? count - 1 : (long)i;
            };
            c0 = at(b.x0 - margin, x0_, cols_), c1 = at(b.x1 + margin, x0_, cols_);
            r0 = at(b.y0 - margin, y0_, rows_), r1 = at(b.y1 + margin, y0_, rows_);
        }

        static constexpr double kMostSide = 2048;
        static constexpr long kMostCells = 256;
        struct Entry {
            int item, part;
        };
        double x0_ = 0, y0_ = 0, side_ = 1;
        long cols_ = 1, rows_ = 1;
        std::vector<std::vector<Entry>> cells_{1};
        std::vector<Entry> big_;  // parts over too many squares, met everywhere
    };

    // The pieces of one group sorted into squares of the page, to tell quickly
    // whether a new one overlaps any.
    class Grid {
      public:
        explicit Grid(const std::vector<Item>& items) : items_(items) {}
        bool overlaps(const PdfArea& a) const {
            std::set<int> seen;
            for (size_t k = 0; k < a.parts.size(); ++k) {
                std::vector<long> near = cells(a.boxes[k]);
                if (near.back() != kAll) near.push_back(kAll);
                for (long cell : near)
                    for (int m : at(cell)) {
                        if (!seen.insert(m).second) continue;
                        const PdfArea& o = items_[(size_t)m].area;
                        for (size_t j = 0; j < o.parts.size(); ++j)
                            if (polygonsOverlap(o.parts[j], a.parts[k])) return true;
                    }
            }
            return false;
        }
        void add(int m) {
            const PdfArea& a = items_[(size_t)m].area;
            for (const PdfBox& b : a.boxes)
                for (long cell : cells(b)) {
                    std::vector<int>& in = cells_[cell];
                    if (in.empty() || in.back() != m) in.push_back(m);
                }
        }

        // The squares a box lies in; kAll alone when they are too many.
        static std::vector<long> cells(const PdfBox& b) {
            std::vector<long> out;
            auto index = [](double v) {
                return (long)std::floor(std::max(-1e6, std::min(1e6, v)) / kCell);
            };
            const long x0 = index(b.x0), x1 = index(b.x1), y0 = index(b.y0), y1 = index(b.y1);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) return {kAll};
            for (long y = y0; y <= y1; ++y)
                for (long x = x0; x <= x1; ++x) out.push_back(y * 1000003 + x);
            return out;
        }
        const std::vector<int>& at(long cell) const {
            static const std::vector<int> none;
            auto found = cells_.find(cell);
            return found == cells_.end() ? none : found->second;
        }
        // pieces too large to sort are met in every square
        static constexpr long kAll = std::numeric_limits<long>::min();

      private:
        const std::vector<Item>& items_;
        std::map<long, std::vector<int>> cells_;
    };

    // How many spans reach the place of each piece, kept as spans are taken, and the
    // spans over one place (a tree over the places, ordered as drawn): each round of
    // a join costs what it takes, not a sort of every span left.
    class Reach {
      public:
        Reach(const std::vector<Span>& spans, const std::vector<Item>& items) {
            const size_t n = spans.size();
            auto order = [&](int i) { return items[(size_t)i].order; };
            std::vector<size_t> byPlace(n);
            for (size_t k = 0; k < n; ++k) byPlace[k] = k;
            std::sort(byPlace.begin(), byPlace.end(), [&](size_t a, size_t b) {
                return order(spans[a].piece) < order(spans[b].piece);
            });
            places_.resize(n);
            spanAt_ = byPlace;
            std::vector<long long> at(n);
            for (size_t r = 0; r < n; ++r) {
                places_[byPlace[r]] = r;
                at[r] = order(spans[byPlace[r]].piece);
            }
            first_.assign(n, 0);
            last_.assign(n, -1);
            taken_.assign(n, 0);
            std::vector<int> count(n + 1, 0);
            size_ = 1;
            while (size_ < n) size_ *= 2;
            lists_.assign(2 * size_, {});
            for (size_t k = 0; k < n; ++k) {
                first_[k] = std::lower_bound(at.begin(), at.end(), order(spans[k].lo)) - at.begin();
                last_[k] =
                    (std::upper_bound(at.begin(), at.end(), order(spans[k].hi)) - at.begin()) - 1;
                if (first_[k] > last_[k]) continue;
                ++count[(size_t)first_[k]];
                --count[(size_t)last_[k] + 1];
                insert(1, 0, size_ - 1, k);
            }
            max_.assign(2 * size_, kGone);
            add_.assign(2 * size_, 0);
            int reach = 0;
            for (size_t r = 0; r < n; ++r) {
                reach += count[r];
                max_[size_ + r] = reach;
            }
            for (size_t v = size_ - 1; v >= 1; --v)
                max_[v] = std::max(max_[2 * v], max_[2 * v + 1]);
        }

        // The span whose piece's place most untaken spans reach (the first such), and
        // how many reach it.
        size_t best(int& most) const {
            most = max_[1] < 0 ? 0 : (int)max_[1];
            if (max_[1] < 0) return 0;
            size_t v = 1;
            long long pending = 0;
            while (v < size_) {
                pending += add_[v];
                v = max_[2 * v] + pending >= max_[1] ? 2 * v : 2 * v + 1;
            }
            return spanAt_[v - size_];
        }

        void take(size_t k) {
            if (taken_[k]) return;
            taken_[k] = 1;
            if (first_[k] <= last_[k]) change(1, 0, size_ - 1, first_[k], last_[k], -1);
            change(1, 0, size_ - 1, (long)places_[k], (long)places_[k], kGone);
        }

        bool taken(size_t k) const { return taken_[k] != 0; }

        // The untaken spans that reach the place of span p's piece, in order.
        std::vector<size_t> over(size_t p) {
            std::vector<size_t> out;
            const size_t leaf = places_[p];
            size_t v = 1, lo = 0, hi = size_ - 1;
            for (;;) {
                std::vector<size_t>& in = lists_[v];
                size_t kept = 0;
                for (size_t k : in)
                    if (!taken(k)) in[kept++] = k, out.push_back(k);
                in.resize(kept);
                if (lo == hi) break;
                const size_t mid = (lo + hi) / 2;
                if (leaf <= mid)
                    v = 2 * v, hi = mid;
                else
                    v = 2 * v + 1, lo = mid + 1;
            }
            std::sort(out.begin(), out.end());
            return out;
        }

      private:
        // far below any count: a place whose piece is taken is no place to go
        static constexpr long long kGone = -(1LL << 40);

        void insert(size_t v, size_t lo, size_t hi, size_t k) {
            if ((long)hi < first_[k] || (long)lo > last_[k]) return;
            if (first_[k] <= (long)lo && (long)hi <= last_[k]) {
                lists_[v].push_back(k);
                return;
            }
            const size_t mid = (lo + hi) / 2;
            insert(2 * v, lo, mid, k);
            insert(2 * v + 1, mid + 1, hi, k);
        }

        void change(size_t v, size_t lo, size_t hi, long from, long to, long long by) {
            if ((long)hi < from || (long)lo > to) return;
            if (from <= (long)lo && (long)hi <= to) {
                max_[v] += by;
                add_[v] += by;
                return;
            }
            const size_t mid = (lo + hi) / 2;
            change(2 * v, lo, mid, from, to, by);
            change(2 * v + 1, mid + 1, hi, from, to, by);
            max_[v] = std::max(max_[2 * v], max_[2 * v + 1]) + add_[v];
        }

        size_t size_ = 1;
        std::vector<size_t> places_, spanAt_;
        std::vector<long> first_, last_;
        std::vector<long long> max_, add_;
        std::vector<std::vector<size_t>> lists_;
        std::vector<char> taken_;
    };

    // The drawings in order that are no pieces of the key, which a piece may have to
    // move past, their places in the order of drawing, and for each piece of the key
    // the first of them after it.
    struct Others {
        std::vector<int> items;
        std::vector<long long> orders;
        std::map<int, size_t> after;
    };
    Others othersOf(int key) const {
        Others o;
        for (int x = items_[0].next; x != tail_; x = items_[(size_t)x].next) {
            const Item& it = items_[(size_t)x];
            if (it.kind == Item::Piece && it.key == key) {
                o.after[x] = o.items.size();
            } else if (it.kind != Item::Setting) {
                o.items.push_back(x);
                o.orders.push_back(it.order);
            }
        }
        return o;
    }

    // The places among the others of the drawings that come near the piece, some
    // more than once, each found once for every square they share with it.
    template <class Visit>
    void blockersOf(const Item& piece, const Others& o, Visit visit) const {
        auto place = [&](int x) {
            const long long at = items_[(size_t)x].order;
            const auto found = std::lower_bound(o.orders.begin(), o.orders.end(), at);
            if (found == o.orders.end() || *found != at) return;
            const size_t j = (size_t)(found - o.orders.begin());
            if (o.items[j] == x) visit(j);
        };
        auto look = [&](int x) {
            const Item& it = items_[(size_t)x];
            if (!it.dropped && blocks(it, piece)) place(x);
        };
        index_.near(piece.area, kNear, [&](int x, size_t j, size_t k) {
            const Item& it = items_[(size_t)x];
            if (it.dropped || it.kind == Item::Setting || it.key == piece.key) return;
            // what blocks() asks, of these two parts alone
            if (boxesNear(it.area.boxes[j], piece.area.boxes[k], kNear) &&
                polygonsMeet(piece.area.parts[k], it.area.parts[j], kNear))
                place(x);
        });
        // drawings that may paint anywhere block every piece: only the nearest ones
        // either way matter
        const auto after =
            std::lower_bound(everywhere_.begin(), everywhere_.end(), piece.order,
                             [this](int x, long long at) { return items_[(size_t)x].order < at; });
        if (after != everywhere_.end()) look(*after);
        if (after != everywhere_.begin()) look(*(after - 1));
    }

    // How far each piece of the key may move: up to what it comes near, or as far
    // as so many drawings either way.
    std::vector<Span> spansOf(int key, const Others& o) const {
        std::vector<Span> spans;
        const long count = (long)o.items.size();
        for (int p : keyPieces_[(size_t)key]) {
            const Item& piece = items_[(size_t)p];
            const long at = (long)o.after.at(p);
            long before = std::max(at - (long)kMostSteps - 1, -1L);
            long after = std::min(at + (long)kMostSteps, count);
            blockersOf(piece, o, [&](size_t j) {
                if ((long)j < at)
                    before = std::max(before, (long)j);
                else
                    after = std::min(after, (long)j);
            });
            const int lo =
                before >= 0 ? items_[(size_t)o.items[(size_t)before]].next : items_[0].next;
            const int hi = after < count ? o.items[(size_t)after] : tail_;
            spans.push_back({p, lo, hi});
        }
        return spans;
    }

    // The piece that most pieces can reach (as a place in spans), and how many.
    size_t mostReached(const std::vector<Span>& spans, const std::vector<char>& taken,
                       int& most) const {
        struct Event {
            long long at;
            int kind;  // a span starts, a piece is there, a span ends
            size_t span;
        };
        std::vector<Event> events;
        for (size_t k = 0; k < spans.size(); ++k) {
            if (taken[k]) continue;
            events.push_back({items_[(size_t)spans[k].lo].order, 0, k});
            events.push_back({items_[(size_t)spans[k].piece].order, 1, k});
            events.push_back({items_[(size_t)spans[k].hi].order, 2, k});
        }
        std::sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.at != b.at ? a.at < b.at : a.kind < b.kind;
        });
        int reach = 0;
        size_t best = 0;
        most = 0;
        for (const Event& e : events) {
            if (e.kind == 0) ++reach;
            if (e.kind == 2) --reach;
            if (e.kind == 1 && reach > most) most = reach, best = e.span;
        }
        return best;
    }

    // A piece that cannot reach the place most pieces reach, held back by shapes that
    // come near only part of it (a plane cut by the planes of the facets of the balls
    // and sticks that cross it comes in long slivers), is cut into the part within an
    // outline around what holds it back and the parts outside, which can go there:
    // what is left apart then lies by those shapes, not across the face. True when
    // any is.
    bool cutHeldBack(int key, const std::vector<Span>& spans, const Others& o) {
        std::vector<char> none(spans.size(), 0);
        int most = 0;
        const size_t best = mostReached(spans, none, most);
        if (most < 2) return false;
        const int point = spans[best].piece;
        const long long at = items_[(size_t)point].order;
        bool any = false;
        std::vector<int> pieces;
        for (const Span& s : spans) {
            if ((items_[(size_t)s.lo].order <= at && at <= items_[(size_t)s.hi].order) ||
                !items_[(size_t)s.piece].convex) {
                pieces.push_back(s.piece);
                continue;
            }
            const Item piece = items_[(size_t)s.piece];  // kept while parts are added
            // the corners of the parts of what lies between the piece and the point
            // that come near it, a little beyond how near that is
            const size_t from = std::min(o.after.at(s.piece), o.after.at(point)),
                         to = std::max(o.after.at(s.piece), o.after.at(point));
            bool anywhere = false;
            std::vector<double> corners;
            const double m = kNear + 0.01;
            std::vector<size_t> between;
            if (to - from <= kMostSteps)
                blockersOf(piece, o, [&](size_t j) {
                    if (from <= j && j < to) between.push_back(j);
                });
            std::sort(between.begin(), between.end());
            between.erase(std::unique(between.begin(), between.end()), between.end());
            for (size_t b : between) {
                const Item& it = items_[(size_t)o.items[b]];
                if (it.area.everywhere) anywhere = true;
                for (size_t k = 0; k < it.area.parts.size() && !anywhere; ++k) {
                    if (!polygonsMeet(it.area.parts[k], piece.area.parts[0], kNear)) continue;
                    const PdfPolygon& q = it.area.parts[k];
                    for (size_t c = 0; c + 1 < q.size(); c += 2)
                        for (double dx : {-m, m})
                            for (double dy : {-m, m})
                                corners.push_back(q[c] + dx), corners.push_back(q[c + 1] + dy);
                }
            }
            if (anywhere || corners.empty() || to - from > kMostSteps) {
                pieces.push_back(s.piece);
                continue;
            }
            const std::vector<PdfPolygon> cut = cutAround(piece.area.parts[0], convexHull(corners));
            if (cut.size() < 2) {
                pieces.push_back(s.piece);
                continue;
            }
            // the parts, in the piece's place
            int before = piece.prev;
            for (const PdfPolygon& c : cut) {
                Item part = piece;
                part.area = PdfArea();
                part.convex = true;
                part.area.add(c);
                part.path.clear();
                for (size_t k = 0; k + 1 < c.size(); k += 2)
                    part.path += (k ? " " : "\n") + pdfNumber(c[k]) + " " + pdfNumber(c[k + 1]) +
                                 (k ? " l" : " m");
                part.path += " h";
                const int n = (int)items_.size();
                items_.push_back(std::move(part));
                link(before, n, s.piece);
                index_.add(items_, n);
                before = n;
                pieces.push_back(n);
            }
            unlink(s.piece);
            any = true;
        }
        keyPieces_[(size_t)key] = pieces;
        return any;
    }

    // The item n linked in between before and next.
    void link(int before, int n, int next) {
        if (items_[(size_t)before].order + 1 >= items_[(size_t)next].order) renumber();
        items_[(size_t)n].prev = before;
        items_[(size_t)n].next = next;
        items_[(size_t)n].order = (items_[(size_t)before].order + items_[(size_t)next].order) / 2;
        items_[(size_t)before].next = n;
        items_[(size_t)next].prev = n;
    }

    void join(int key) {
        Others others = othersOf(key);
        std::vector<Span> spans = spansOf(key, others);
        if (cutHeldBack(key, spans, others)) {
            others = othersOf(key);
            spans = spansOf(key, others);
        }
        // Each fill goes where one of its pieces is, and takes every piece that can
        // go there without overlapping one taken: the place most pieces reach first,
        // so that the pieces of a face not crossed by other shapes become one fill.
        Reach reach(spans, items_);
        std::vector<std::pair<int, std::vector<int>>> groups;  // where, and the pieces
        // pieces that overlap those taken are looked at again in later rounds: a few
        // looks per piece in all, so that the rounds cost about what the pieces do
        size_t looks = 0;
        const size_t mostLooks = kLooksPerPiece * spans.size() + kMostSteps;
        for (int round = 0; round < kMostGroups && looks < mostLooks; ++round) {
            int most = 0;
            const size_t best = reach.best(most);
            if (most < 2) break;
            const int point = spans[best].piece;
            Grid grid(items_);
            std::vector<int> members;
            std::vector<size_t> firsts;
            for (size_t k : reach.over(best)) {
                if (++looks > mostLooks) break;
                const Span& s = spans[k];
                const PdfArea& a = items_[(size_t)s.piece].area;
                if (grid.overlaps(a)) continue;
                grid.add(s.piece);
                members.push_back(s.piece);
                firsts.push_back(k);
            }
            // pieces that overlap are left for another fill; the point's own among
            // them, it is left where it is
            if (members.size() < 2) {
                reach.take(best);
                if (!firsts.empty() && firsts[0] != best) reach.take(firsts[0]);
                continue;
            }
            for (size_t k : firsts) reach.take(k);
            groups.emplace_back(point, members);
        }
        for (auto& g : groups) place(g.first, g.second);
        for (auto& g : groups)
            for (int m : g.second) unlink(m);
    }

    // The pieces filled as one just before the item at, whose settings and colour
    // are theirs.
    void place(int at, const std::vector<int>& members) {
        Item pool;
        pool.kind = Item::Pool;
        pool.key = items_[(size_t)at].key;
        pool.node = items_[(size_t)at].node;
        pool.colour = items_[(size_t)at].colour;
        for (int m : members) {
            const Item& piece = items_[(size_t)m];
            append(pool.text, piece.path.empty() ? words(piece.from, piece.pathEnd) : piece.path);
            for (const PdfPolygon& part : piece.area.parts) pool.area.add(part);
        }
        const Item& last = items_[(size_t)members.back()];
        append(pool.text, words(last.pathEnd, last.to));
        const int k = (int)items_.size();
        const int before = items_[(size_t)at].prev;
        if (items_[(size_t)before].order + 1 >= items_[(size_t)at].order) renumber();
        pool.prev = before;
        pool.next = at;
        pool.order = (items_[(size_t)before].order + items_[(size_t)at].order) / 2;
        items_.push_back(std::move(pool));
        items_[(size_t)before].next = k;
        items_[(size_t)at].prev = k;
        index_.add(items_, k);
    }

    void unlink(int k) {
        Item& it = items_[(size_t)k];
        items_[(size_t)it.prev].next = it.next;
        items_[(size_t)it.next].prev = it.prev;
        it.dropped = true;
    }

    void renumber() {
        long long n = 0;
        for (int x = 0; x >= 0; x = items_[(size_t)x].next) items_[(size_t)x].order = n++ << 20;
    }

    // --- writing
    // Brackets that hold nothing but settings undo them at once.
    void dropEmptyBrackets() {
        struct Open {
            int at;
            bool draws;
        };
        std::vector<Open> open;
        for (int x = items_[0].next; x >= 0; x = items_[(size_t)x].next) {
            Item& it = items_[(size_t)x];
            if (it.dropped) continue;
            if (it.kind == Item::Setting && it.op == "q") {
                open.push_back({x, false});
            } else if (it.kind == Item::Setting && it.op == "Q") {
                if (open.empty()) continue;
                const Open o = open.back();
                open.pop_back();
                if (o.draws) {
                    if (!open.empty()) open.back().draws = true;
                    continue;
                }
                for (int y = o.at; y != x; y = items_[(size_t)y].next)
                    items_[(size_t)y].dropped = true;
                it.dropped = true;
            } else if (!open.empty() && !(it.kind == Item::Setting && it.plain)) {
                open.back().draws = true;
            }
        }
    }

    std::string write() const {
        std::string out;
        size_t lastTo = 0;
        for (int x = items_[0].next; x >= 0; x = items_[(size_t)x].next) {
            const Item& it = items_[(size_t)x];
            if (it.dropped) continue;
            if (it.kind == Item::Pool) {
                append(out, it.text);
                lastTo = std::string::npos;
            } else if (!it.path.empty()) {
                append(out, it.path + words(it.pathEnd, it.to));
                lastTo = std::string::npos;
            } else if (it.from < it.to) {
                const std::string t = words(it.from, it.to);
                if (it.from == lastTo)
                    out += t;
                else
                    append(out, t);
                lastTo = it.to;
            }
        }
        return out;
    }

    std::string words(size_t from, size_t to) const {
        std::string t;
        for (size_t k = from; k < to && k < words_.size(); ++k) t += words_[k].text;
        return t;
    }

    // Text after text, a line apart when neither ends or starts with a space.
    static void append(std::string& out, const std::string& t) {
        if (!out.empty() && !t.empty() && !std::isspace((unsigned char)out.back()) &&
            !std::isspace((unsigned char)t[0]))
            out += '\n';
        out += t;
    }

    const std::vector<ContentWord>& words_;
    const ShadingArea& shadingArea_;
    std::vector<Op> ops_;
    std::vector<Item> items_;
    int tail_ = 0;
    Settings settings_;
    std::map<std::pair<int, std::string>, int> keys_;
    std::vector<std::vector<int>> keyPieces_;
    Index index_;
    std::vector<int> everywhere_;  // drawings that may paint anywhere
};

}  // namespace

std::string joinPieces(const std::vector<ContentWord>& words, const ShadingArea& area) {
    return Joiner(words, area).run();
}
