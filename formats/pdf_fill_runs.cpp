// Joining the fills of a split face into one path, moving its pieces in the order of
// drawing past what they do not come near.
#include "formats/pdf_fill_runs.h"

#include "formats/pdf_finish.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <memory>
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

// An operation: its words (the spaces before them included) as places in the page's
// text, and what they say.
struct Op {
    size_t begin = 0, end = 0;
    std::string name;  // the operator; empty for words after the last one
    std::vector<double> numbers;
    std::string other;  // the last operand that is no number (a name, say)
    std::string plain;  // the words without their spaces, one space apart
    bool numeric = true;

    void clear(size_t at) {
        begin = end = at;
        name.clear();
        numbers.clear();
        other.clear();
        plain.clear();
        numeric = true;
    }
};

bool isOp(const Op& op, const char* name, size_t numbers) {
    return op.name == name && op.numeric && op.numbers.size() == numbers;
}

double numberOf(const char* text, size_t size) {
    char buf[64];
    if (size < sizeof buf) {
        std::copy(text, text + size, buf);
        buf[size] = 0;
        return std::strtod(buf, nullptr);
    }
    return std::strtod(std::string(text, size).c_str(), nullptr);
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

// A convex part of what a drawing may paint: its corners among all the page's, and
// the box around them.
struct Part {
    const double* xy;
    uint32_t size;
    PdfBox box;
};

// A stretch of the page's text, in operations: a setting, a piece of a face, a
// drawing of anything else, or pieces joined into one fill. Kept small, for pages of
// millions: where it paints lies among the page's parts, the words of a pool or a
// cut piece beside.
struct Item {
    enum Kind : uint8_t { Setting, Piece, Paint, Pool } kind = Setting;
    bool dropped = false;
    bool plain = false;       // a setting undone by the end of its bracket
    bool convex = false;      // a piece of one convex polygon, which is its area
    bool everywhere = false;  // it may paint anywhere
    char op = 0;              // a setting's operator when it is q or Q
    size_t from = 0, to = 0;  // its text
    size_t pathEnd = 0;       // a piece's path ends there and its fill follows
    int words = -1;           // a pool's pieces, or a cut piece's path, held beside
    int key = -1;             // a piece's or a pool's colour and settings
    uint32_t part0 = 0, parts = 0;
    int prev = -1, next = -1;
    long long order = 0;
};

// A growing array kept in blocks that never move: it is not copied as it grows, and
// takes about what it holds however many drawings a page has.
template <class T>
class Blocks {
  public:
    T& operator[](size_t k) { return blocks_[k >> kShift][k & kMask]; }
    const T& operator[](size_t k) const { return blocks_[k >> kShift][k & kMask]; }
    size_t size() const { return size_; }
    void push_back(const T& v) {
        if ((size_ >> kShift) == blocks_.size()) blocks_.emplace_back(new T[kBlock]);
        (*this)[size_++] = v;
    }

  private:
    static constexpr size_t kShift = 12, kBlock = size_t(1) << kShift, kMask = kBlock - 1;
    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t size_ = 0;
};

// The corners of the page's polygons, each kept whole in blocks that never move.
class CornerStore {
  public:
    const double* add(const PdfPolygon& p) {
        if (left_ < p.size()) {
            const size_t n = std::max(kBlock, p.size());
            blocks_.emplace_back(new double[n]);
            next_ = blocks_.back().get();
            left_ = n;
        }
        double* at = next_;
        std::copy(p.begin(), p.end(), at);
        next_ += p.size();
        left_ -= p.size();
        return at;
    }

  private:
    static constexpr size_t kBlock = 1 << 16;
    std::vector<std::unique_ptr<double[]>> blocks_;
    double* next_ = nullptr;
    size_t left_ = 0;
};

bool isConstruction(const std::string& n) {
    return n == "m" || n == "l" || n == "c" || n == "v" || n == "y" || n == "re" || n == "h";
}

bool isPainting(const std::string& n) {
    return n == "f" || n == "F" || n == "f*" || n == "S" || n == "s" || n == "B" || n == "B*" ||
           n == "b" || n == "b*" || n == "n";
}

bool among(const std::string& n, const char* const* names, size_t count) {
    if (n.size() > 3) return false;
    for (size_t k = 0; k < count; ++k)
        if (n == names[k]) return true;
    return false;
}

bool isPlainSetting(const std::string& n) {
    static const char* const names[] = {
        "q", "Q", "gs", "cm", "w",  "J",  "j",   "M",   "d",  "ri", "i",  "rg", "RG", "g",  "G",
        "k", "K", "cs", "CS", "sc", "SC", "scn", "SCN", "Tc", "Tw", "Tz", "TL", "Tf", "Tr", "Ts"};
    return among(n, names, sizeof names / sizeof names[0]);
}

bool isOtherSetting(const std::string& n) {
    static const char* const names[] = {"BT",  "ET",  "Td", "TD", "Tm", "T*", "d0", "d1", "BMC",
                                        "BDC", "EMC", "MP", "DP", "BX", "EX", "BI", "ID"};
    return among(n, names, sizeof names / sizeof names[0]);
}

bool boxesNear(const PdfBox& a, const PdfBox& b, double margin) {
    return !(a.x1 + margin <= b.x0 || b.x1 + margin <= a.x0 || a.y1 + margin <= b.y0 ||
             b.y1 + margin <= a.y0);
}

}  // namespace

class JoinedPage::Joiner {
  public:
    explicit Joiner(const ShadingArea& area) : shadingArea_(area) {
        items_.push_back(Item());  // the start
        op_.clear(0);
    }

    // --- the page's text: stretches where they lie, in order
    const std::string& hold(std::string text) {
        held_.push_back(std::move(text));
        return held_.back();
    }

    void word(ContentWord::Kind kind, const char* text, size_t size) {
        const size_t begin = size_;
        if (size > 0) {
            if (!stretches_.empty() && stretches_.back().text + stretches_.back().size == text)
                stretches_.back().size += size;
            else
                stretches_.push_back({size_, text, size});
            size_ += size;
        }
        if (kind == ContentWord::Number) {
            op_.numbers.push_back(numberOf(text, size));
        } else if (kind == ContentWord::Other) {
            op_.numeric = false;
            op_.other.assign(text, size);
        }
        if (kind != ContentWord::Space) {
            if (!op_.plain.empty()) op_.plain += ' ';
            op_.plain.append(text, size);
        }
        if (kind == ContentWord::Operator) {
            op_.name.assign(text, size);
            op_.end = size_;
            operation(op_);
            op_.clear(size_);
        }
        (void)begin;
    }

    bool run(const std::function<bool()>& go) {
        // words after the last operator
        op_.end = size_;
        if (op_.begin < op_.end) operation(op_);
        endRead();
        link();
        for (size_t k = 0; k < keyPieces_.size(); ++k) {
            if (go && !go()) return false;
            if (keyPieces_[k].size() > 1) join((int)k);
        }
        dropEmptyBrackets();
        return true;
    }

    void write(const TextSink& sink) const {
        Writer out{*this, sink};
        size_t lastTo = std::string::npos;
        for (int x = items_[0].next; x >= 0; x = items_[(size_t)x].next) {
            const Item& it = items_[(size_t)x];
            if (it.dropped) continue;
            if (it.kind == Item::Pool) {
                for (int m : pools_[(size_t)it.words]) {
                    const Item& piece = items_[(size_t)m];
                    if (piece.words >= 0)
                        out.append(paths_[(size_t)piece.words]);
                    else
                        out.append(piece.from, piece.pathEnd);
                }
                const Item& last = items_[(size_t)pools_[(size_t)it.words].back()];
                out.append(last.pathEnd, last.to);
                lastTo = std::string::npos;
            } else if (it.words >= 0) {
                out.append(paths_[(size_t)it.words]);
                out.raw(it.pathEnd, it.to);
                lastTo = std::string::npos;
            } else if (it.from < it.to) {
                if (it.from == lastTo)
                    out.raw(it.from, it.to);
                else
                    out.append(it.from, it.to);
                lastTo = it.to;
            }
        }
    }

  private:
    struct Stretch {
        size_t at;
        const char* text;
        size_t size;
    };

    // Text written a stretch at a time: text after text a line apart when neither
    // ends or starts with a space.
    struct Writer {
        const Joiner& page;
        const TextSink& sink;
        char last = 0;
        bool any = false;

        void put(const char* t, size_t n) {
            if (n == 0) return;
            sink(t, n);
            last = t[n - 1];
            any = true;
        }
        void raw(size_t from, size_t to) {
            page.stretchesOf(from, to, [&](const char* t, size_t n) { put(t, n); });
        }
        void apart(char first) {
            if (any && !std::isspace((unsigned char)last) && !std::isspace((unsigned char)first))
                put("\n", 1);
        }
        void append(size_t from, size_t to) {
            if (from >= to) return;
            apart(page.charAt(from));
            raw(from, to);
        }
        void append(const std::string& t) {
            if (t.empty()) return;
            apart(t[0]);
            put(t.data(), t.size());
        }
    };

    template <class Visit>
    void stretchesOf(size_t from, size_t to, Visit visit) const {
        to = std::min(to, size_);
        if (from >= to) return;
        auto s = std::upper_bound(stretches_.begin(), stretches_.end(), from,
                                  [](size_t at, const Stretch& x) { return at < x.at; });
        --s;
        for (; s != stretches_.end() && s->at < to; ++s) {
            const size_t a = std::max(from, s->at), b = std::min(to, s->at + s->size);
            if (a < b) visit(s->text + (a - s->at), b - a);
        }
    }

    char charAt(size_t at) const {
        char c = 0;
        stretchesOf(at, at + 1, [&](const char* t, size_t) { c = t[0]; });
        return c;
    }

    // --- where drawings paint
    PdfCorners corners(uint32_t part) const {
        const Part& p = parts_[part];
        return PdfCorners{p.xy, p.size};
    }

    // a convex polygon added to the area of the item being read or made, the last
    void addPart(Item& it, const PdfPolygon& convex) {
        if (convex.size() < 2) return;
        if (it.parts == 0) it.part0 = (uint32_t)parts_.size();
        parts_.push_back({coords_.add(convex), (uint32_t)convex.size(), boxOf(convex)});
        ++it.parts;
    }

    // Whether the area of a comes nearer than margin to the part p of box b.
    bool meets(const Item& a, uint32_t p, double margin) const {
        if (a.everywhere) return true;
        const PdfBox& b = parts_[p].box;
        for (uint32_t k = a.part0; k < a.part0 + a.parts; ++k)
            if (boxesNear(parts_[k].box, b, margin) && polygonsMeet(corners(p), corners(k), margin))
                return true;
        return false;
    }

    bool areasMeet(const Item& a, const Item& b, double margin) const {
        if (a.everywhere || b.everywhere) return true;
        for (uint32_t k = b.part0; k < b.part0 + b.parts; ++k)
            if (meets(a, k, margin)) return true;
        return false;
    }

    bool blocks(const Item& it, const Item& piece) const {
        if (it.kind == Item::Setting || it.key == piece.key) return false;
        return areasMeet(it, piece, kNear);
    }

    // --- reading the stream into items
    // The operation read, op; a part of a path is kept (op then takes the buffers of
    // one kept before).
    void operation(Op& op) {
        if (isConstruction(op.name) || op.name == "W" || op.name == "W*") {
            if (pathCount_ == pathOps_.size()) pathOps_.emplace_back();
            std::swap(pathOps_[pathCount_++], op);
            lastEnd_ = pathOps_[pathCount_ - 1].end;
            return;
        }
        lastEnd_ = op.end;
        Item it;
        it.from = pathCount_ > 0 ? pathOps_[0].begin : op.begin;
        it.to = op.end;
        if (op.name == "q") it.op = 'q';
        if (op.name == "Q") it.op = 'Q';
        if (isPainting(op.name)) {
            readPath(op, it);
            pathCount_ = 0;
            items_.push_back(it);
            return;
        }
        pathCount_ = 0;
        if (op.name.empty() || isPlainSetting(op.name) || isOtherSetting(op.name)) {
            it.plain = isPlainSetting(op.name);
            setting(op, it);
            if (op.name == "BT") inText_ = true;
            if (op.name == "ET") inText_ = false;
            if (op.name == "BI") inImage_ = true;
        } else {
            // drawing: shadings where they lie (by themselves or in a form
            // the area knows), anything else (text, images, other forms, what
            // is not known) anywhere
            it.kind = Item::Paint;
            it.everywhere = true;
            std::vector<PdfPolygon> parts;
            if ((op.name == "sh" || op.name == "Do") && !op.numeric && op.numbers.empty() &&
                shadingArea_ && !settings_.nodes[(size_t)now_.node].transformed &&
                shadingArea_(op.other, parts)) {
                it.everywhere = false;
                for (PdfPolygon& p : parts) addPart(it, convexHull(p));
            }
            if (op.name == "EI") inImage_ = false;
        }
        items_.push_back(it);
    }

    void endRead() {
        if (pathCount_ > 0) {  // a path never painted
            Item rest;
            rest.from = pathOps_[0].begin;
            rest.to = lastEnd_;
            items_.push_back(rest);
            pathCount_ = 0;
        }
        Item end;  // the end
        end.from = end.to = size_;
        items_.push_back(end);
        pathOps_.clear();
        pathOps_.shrink_to_fit();
    }

    void setting(const Op& op, Item& it) {
        Now& now = now_;
        const std::string& n = op.name;
        if (n == "q") {
            saved_.push_back(now);
        } else if (n == "Q") {
            if (saved_.empty()) {
                // a restore with nothing saved: nothing is known any longer
                now = Now();
                now.node = settings_.child(0, "Q", true);
            } else {
                now = saved_.back();
                saved_.pop_back();
            }
        } else if (n == "gs" || n == "cm" || n == "ri" || n == "i") {
            const std::string& text = op.plain;
            // a graphics state applied again at once changes nothing
            if (n == "gs" && now.fresh && settings_.nodes[(size_t)now.node].text == text)
                it.dropped = true;
            else
                now.node = settings_.child(now.node, text, n == "cm");
            now.fresh = n == "gs";
        } else if (isOp(op, "rg", 3) || isOp(op, "g", 1) || isOp(op, "k", 4)) {
            const std::string& text = op.plain;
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

    // The path read so far and its painting operator, as a piece, a paint, or a clip
    // that changes the settings.
    void readPath(const Op& paintOp, Item& it) {
        Now& now = now_;
        const size_t last = pathCount_;
        auto opAt = [&](size_t k) -> const Op& { return k < last ? pathOps_[k] : paintOp; };
        const std::string& paint = paintOp.name;
        bool clip = false, odd = false;
        std::vector<std::vector<double>> subpaths;
        std::vector<double> points;
        for (size_t k = 0; k < last; ++k) {
            const Op& op = opAt(k);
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
        const bool anywhere = odd || inText_ || node.transformed;
        if (clip) {
            std::string text;
            for (size_t k = 0; k < last; ++k) text += opAt(k).plain + " ";
            now.node = settings_.child(now.node, text + "n", false);
        }
        if (paint == "n") {
            it.kind = Item::Setting;
            return;
        }
        it.kind = Item::Paint;
        if (anywhere) {
            it.everywhere = true;
            return;
        }
        // polygons ("x y m x y l ... h", each) filled in a known colour: a piece
        if (!clip && paint == "f" && !now.colour.empty()) {
            bool polygons = isOp(opAt(0), "m", 2) && last > 0 && isOp(opAt(last - 1), "h", 0);
            for (size_t k = 1; polygons && k + 1 < last; ++k)
                polygons = isOp(opAt(k), "l", 2) ||
                           (isOp(opAt(k), "m", 2) && isOp(opAt(k - 1), "h", 0)) ||
                           (isOp(opAt(k), "h", 0) && isOp(opAt(k - 1), "l", 2));
            if (polygons) {
                it.kind = Item::Piece;
                PdfPolygon first;
                for (auto& sub : subpaths) {
                    PdfPolygon hull = convexHull(sub);
                    if (it.parts == 0) first = hull;
                    addPart(it, hull);
                }
                it.convex = subpaths.size() == 1 && isConvex(subpaths[0]) &&
                            first.size() == subpaths[0].size();
                it.pathEnd = paintOp.begin;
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
                addPart(it, convexHull(s));
                continue;
            }
            std::vector<double> wide;
            for (size_t k = 0; k + 1 < s.size(); k += 2)
                for (int dx = -1; dx <= 1; dx += 2)
                    for (int dy = -1; dy <= 1; dy += 2)
                        wide.push_back(s[k] + dx * reach), wide.push_back(s[k + 1] + dy * reach);
            addPart(it, convexHull(wide));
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
        index_.build(*this);
        for (size_t k = 0; k < items_.size(); ++k)
            if (items_[k].everywhere && items_[k].kind != Item::Setting)
                everywhere_.push_back((int)k);
    }

    // --- joining the pieces of one key
    struct Span {
        int piece, lo, hi;   // the piece may go just before any item from lo to hi
        long before, after;  // the places among the others that hold it back
    };

    // Every drawing of the page that paints somewhere in particular, sorted once into
    // squares of about the size a drawing takes, so that what comes near a piece is
    // found among its neighbours and not by walking the drawings in order. Drawings
    // made later are added; those taken out are known by being dropped.
    class Index {
      public:
        void build(const Joiner& page) {
            double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            size_t n = 0;
            double extent = 0;
            for (size_t x = 0; x < page.items_.size(); ++x) {
                const Item& it = page.items_[x];
                if (!indexed(it)) continue;
                for (uint32_t p = it.part0; p < it.part0 + it.parts; ++p) {
                    const PdfBox& b = page.parts_[p].box;
                    if (!(std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) &&
                          std::isfinite(b.y1)))
                        continue;
                    x0 = n ? std::min(x0, b.x0) : b.x0, y0 = n ? std::min(y0, b.y0) : b.y0;
                    x1 = n ? std::max(x1, b.x1) : b.x1, y1 = n ? std::max(y1, b.y1) : b.y1;
                    ++n;
                    extent += std::max(b.x1 - b.x0, b.y1 - b.y0);
                }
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
            for (size_t k = 0; k < page.items_.size(); ++k) add(page, (int)k);
        }

        void add(const Joiner& page, int k) {
            const Item& it = page.items_[(size_t)k];
            // a pool paints where its pieces did
            if (it.kind == Item::Pool) {
                for (int m : page.pools_[(size_t)it.words])
                    addParts(page, k, page.items_[(size_t)m]);
                return;
            }
            if (indexed(it)) addParts(page, k, it);
        }

        // The parts of drawings that may come within margin of the part k of the
        // item, as (drawing, its part, k), some more than once, among others that do
        // not. False, having visited only some, where the item's squares hold far more
        // than a drawing meets on a page (thousands of pieces laid on one another):
        // what comes near it is then not looked for one by one, so that such a page
        // costs about what its pieces do, not their square.
        template <class Visit>
        bool near(const Joiner& page, const Item& a, double margin, Visit visit) const {
            size_t most = kMostNear;
            for (uint32_t k = a.part0; k < a.part0 + a.parts; ++k) {
                long c0, r0, c1, r1;
                range(page.parts_[k].box, margin, c0, r0, c1, r1);
                most += kMostNearPerSquare * (size_t)((c1 - c0 + 1) * (r1 - r0 + 1));
            }
            size_t seen = 0;
            for (uint32_t k = a.part0; k < a.part0 + a.parts; ++k) {
                for (const Entry& e : big_) visit(e.item, e.part, k);
                long c0, r0, c1, r1;
                range(page.parts_[k].box, margin, c0, r0, c1, r1);
                for (long r = r0; r <= r1; ++r)
                    for (long c = c0; c <= c1; ++c) {
                        const std::vector<Entry>& in = cells_[(size_t)(r * cols_ + c)];
                        seen += in.size();
                        if (seen > most) return false;
                        for (const Entry& e : in) visit(e.item, e.part, k);
                    }
            }
            return true;
        }

        // the side of its squares
        double side() const { return side_; }

      private:
        void addParts(const Joiner& page, int k, const Item& it) {
            for (uint32_t p = it.part0; p < it.part0 + it.parts; ++p) {
                long c0, r0, c1, r1;
                range(page.parts_[p].box, 0, c0, r0, c1, r1);
                if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMostCells) {
                    big_.push_back({k, p});
                    continue;
                }
                for (long r = r0; r <= r1; ++r)
                    for (long c = c0; c <= c1; ++c)
                        cells_[(size_t)(r * cols_ + c)].push_back({k, p});
            }
        }

        static bool indexed(const Item& it) {
            return it.kind != Item::Setting && !it.everywhere && it.parts > 0;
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
        // how many parts the squares of a drawing hold at most, beyond which what
        // comes near it is not looked for: a few thousand, and some hundreds a square
        static constexpr size_t kMostNear = 4096, kMostNearPerSquare = 256;
        struct Entry {
            int item;
            uint32_t part;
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
        Grid(const Joiner& page, std::vector<unsigned>& seen, unsigned& stamp)
            : page_(page), seen_(seen), stamp_(stamp), cell_(page.index_.side()) {}
        bool overlaps(const Item& a) {
            if (seen_.size() < page_.items_.size()) seen_.resize(page_.items_.size(), 0);
            if (++stamp_ == 0) {
                std::fill(seen_.begin(), seen_.end(), 0);
                stamp_ = 1;
            }
            std::vector<long>& near = near_;
            for (uint32_t k = a.part0; k < a.part0 + a.parts; ++k) {
                cells(page_.parts_[k].box, near);
                if (near.empty() || near.back() != kAll) near.push_back(kAll);
                for (long cell : near) {
                    auto found = cells_.find(cell);
                    if (found == cells_.end()) continue;
                    for (int m : found->second) {
                        if (seen_[(size_t)m] == stamp_) continue;
                        seen_[(size_t)m] = stamp_;
                        const Item& o = page_.items_[(size_t)m];
                        for (uint32_t j = o.part0; j < o.part0 + o.parts; ++j)
                            if (polygonsOverlap(page_.corners(j), page_.corners(k))) return true;
                    }
                }
            }
            return false;
        }
        void add(int m) {
            const Item& a = page_.items_[(size_t)m];
            for (uint32_t p = a.part0; p < a.part0 + a.parts; ++p) {
                cells(page_.parts_[p].box, near_);
                for (long cell : near_) {
                    std::vector<int>& in = cells_[cell];
                    if (in.empty() || in.back() != m) in.push_back(m);
                }
            }
        }

        // The squares a box lies in; kAll alone when they are too many.
        void cells(const PdfBox& b, std::vector<long>& out) const {
            out.clear();
            auto index = [this](double v) {
                return (long)std::floor(std::max(-1e6, std::min(1e6, v)) / cell_);
            };
            const long x0 = index(b.x0), x1 = index(b.x1), y0 = index(b.y0), y1 = index(b.y1);
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
                out.push_back(kAll);
                return;
            }
            for (long y = y0; y <= y1; ++y)
                for (long x = x0; x <= x1; ++x) out.push_back(y * 4000037 + x);
        }
        // pieces too large to sort are met in every square
        static constexpr long kAll = std::numeric_limits<long>::min();

      private:
        const Joiner& page_;
        std::vector<unsigned>& seen_;
        unsigned& stamp_;
        // squares of the size the page's drawings have on the whole, so that they
        // hold a few pieces each however finely a face is cut
        double cell_;
        std::vector<long> near_;
        std::unordered_map<long, std::vector<int>> cells_;
    };

    // How many spans reach the place of each piece, kept as spans are taken, and the
    // spans over one place (a tree over the places, ordered as drawn): each round of
    // a join costs what it takes, not a sort of every span left.
    class Reach {
      public:
        Reach(const std::vector<Span>& spans, const Blocks<Item>& items) {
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
            for (size_t k = 0; k < n; ++k) {
                first_[k] = std::lower_bound(at.begin(), at.end(), order(spans[k].lo)) - at.begin();
                last_[k] =
                    (std::upper_bound(at.begin(), at.end(), order(spans[k].hi)) - at.begin()) - 1;
                if (first_[k] > last_[k]) continue;
                ++count[(size_t)first_[k]];
                --count[(size_t)last_[k] + 1];
            }
            // the spans by where they start, with the farthest any of them reaches
            // over each range of them
            byFirst_.resize(n);
            for (size_t k = 0; k < n; ++k) byFirst_[k] = (int)k;
            std::stable_sort(byFirst_.begin(), byFirst_.end(),
                             [&](int a, int b) { return first_[(size_t)a] < first_[(size_t)b]; });
            firsts_.resize(n);
            rankOf_.resize(n);
            farthest_.assign(2 * size_, -1);
            for (size_t r = 0; r < n; ++r) {
                const size_t k = (size_t)byFirst_[r];
                firsts_[r] = first_[k];
                rankOf_[k] = (int)r;
                if (first_[k] <= last_[k]) farthest_[size_ + r] = last_[k];
            }
            for (size_t v = size_ - 1; v >= 1; --v)
                farthest_[v] = std::max(farthest_[2 * v], farthest_[2 * v + 1]);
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
            size_t v = size_ + (size_t)rankOf_[k];
            farthest_[v] = -1;
            for (v /= 2; v >= 1; v /= 2)
                farthest_[v] = std::max(farthest_[2 * v], farthest_[2 * v + 1]);
        }

        bool taken(size_t k) const { return taken_[k] != 0; }

        // The untaken spans that reach the place of span p's piece, in order.
        std::vector<size_t> over(size_t p) const {
            std::vector<size_t> out;
            const long leaf = (long)places_[p];
            // among the spans that start there or before, those that reach it
            const size_t starting =
                (size_t)(std::upper_bound(firsts_.begin(), firsts_.end(), leaf) - firsts_.begin());
            reaching(1, 0, size_ - 1, starting, leaf, out);
            std::sort(out.begin(), out.end());
            return out;
        }

      private:
        // far below any count: a place whose piece is taken is no place to go
        static constexpr long long kGone = -(1LL << 40);

        void reaching(size_t v, size_t lo, size_t hi, size_t starting, long leaf,
                      std::vector<size_t>& out) const {
            if (lo >= starting || farthest_[v] < leaf) return;
            if (lo == hi) {
                out.push_back((size_t)byFirst_[lo]);
                return;
            }
            const size_t mid = (lo + hi) / 2;
            reaching(2 * v, lo, mid, starting, leaf, out);
            reaching(2 * v + 1, mid + 1, hi, starting, leaf, out);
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
        std::vector<int> byFirst_, rankOf_;  // the spans by where they start, and back
        std::vector<long> firsts_, farthest_;
        std::vector<char> taken_;
    };

    // The drawings in order that are no pieces of the key, which a piece may have to
    // move past, and for each item its place among them (placeOf_), and for each
    // piece of the key the first of them after it (afterOf_).
    struct Others {
        std::vector<int> items;
    };
    Others othersOf(int key) {
        Others o;
        placeOf_.assign(items_.size(), -1);
        afterOf_.assign(items_.size(), 0);
        for (int x = items_[0].next; x != tail_; x = items_[(size_t)x].next) {
            const Item& it = items_[(size_t)x];
            if (it.kind == Item::Piece && it.key == key) {
                afterOf_[(size_t)x] = (uint32_t)o.items.size();
            } else if (it.kind != Item::Setting) {
                placeOf_[(size_t)x] = (int32_t)o.items.size();
                o.items.push_back(x);
            }
        }
        return o;
    }

    // The places among the others of the drawings that come near the piece, some
    // more than once, each found once for every square they share with it; only
    // those at places wanted are looked at closely.
    // False when what lies near the piece is too much to look through (see Index::near).
    template <class Wanted, class Visit>
    bool blockersOf(const Item& piece, Wanted wanted, Visit visit) const {
        auto look = [&](int x) {
            const long j = placeOf_[(size_t)x];
            const Item& it = items_[(size_t)x];
            if (j >= 0 && wanted((size_t)j) && !it.dropped && blocks(it, piece)) visit((size_t)j);
        };
        const bool looked = index_.near(*this, piece, kNear, [&](int x, uint32_t j, uint32_t k) {
            const long place = placeOf_[(size_t)x];
            if (place < 0 || !wanted((size_t)place)) return;
            const Item& it = items_[(size_t)x];
            if (it.dropped || it.kind == Item::Setting || it.key == piece.key) return;
            // what blocks() asks, of these two parts alone
            if (boxesNear(parts_[j].box, parts_[k].box, kNear) &&
                polygonsMeet(corners(k), corners(j), kNear))
                visit((size_t)place);
        });
        // drawings that may paint anywhere block every piece: only the nearest ones
        // either way matter
        const auto after =
            std::lower_bound(everywhere_.begin(), everywhere_.end(), piece.order,
                             [this](int x, long long at) { return items_[(size_t)x].order < at; });
        if (after != everywhere_.end()) look(*after);
        if (after != everywhere_.begin()) look(*(after - 1));
        return looked;
    }

    // How far a piece of the key may move: up to what it comes near, or as far as so
    // many drawings either way.
    Span spanOf(int p, const Others& o) const {
        const Item& piece = items_[(size_t)p];
        const long count = (long)o.items.size();
        const long at = (long)afterOf_[(size_t)p];
        long before = std::max(at - (long)kMostSteps - 1, -1L);
        long after = std::min(at + (long)kMostSteps, count);
        // only the nearest either way matter: those beyond them are not looked at
        const bool looked = blockersOf(
            piece, [&](size_t j) { return (long)j > before && (long)j < after; },
            [&](size_t j) {
                if ((long)j < at)
                    before = std::max(before, (long)j);
                else
                    after = std::min(after, (long)j);
            });
        // what was not looked through may be next to it either way: it stays where it is
        if (!looked) before = at - 1, after = at;
        Span s{p, 0, 0, before, after};
        bounds(s, o);
        return s;
    }

    // The items a span reaches, from the drawings that hold it back.
    void bounds(Span& s, const Others& o) const {
        const long count = (long)o.items.size();
        s.lo = s.before >= 0 ? items_[(size_t)o.items[(size_t)s.before]].next : items_[0].next;
        s.hi = s.after < count ? o.items[(size_t)s.after] : tail_;
    }

    std::vector<Span> spansOf(int key, const Others& o) const {
        std::vector<Span> spans;
        spans.reserve(keyPieces_[(size_t)key].size());
        for (int p : keyPieces_[(size_t)key]) spans.push_back(spanOf(p, o));
        return spans;
    }

    // The piece that most pieces can reach (as a place in spans), and how many.
    size_t mostReached(const std::vector<Span>& spans, int& most) const {
        struct Event {
            long long at;
            int kind;  // a span starts, a piece is there, a span ends
            size_t span;
        };
        std::vector<Event> events;
        events.reserve(3 * spans.size());
        for (size_t k = 0; k < spans.size(); ++k) {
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
    bool cutHeldBack(int key, std::vector<Span>& spans, const Others& o) {
        int most = 0;
        const size_t best = mostReached(spans, most);
        if (most < 2) return false;
        const int point = spans[best].piece;
        bool any = false;
        std::vector<int> pieces;
        pieces.reserve(spans.size());
        std::vector<Span> kept;
        kept.reserve(spans.size());
        std::vector<double> corners;
        std::vector<uint32_t> near;
        for (const Span& s : spans) {
            const long long at = items_[(size_t)point].order;
            if ((items_[(size_t)s.lo].order <= at && at <= items_[(size_t)s.hi].order) ||
                !items_[(size_t)s.piece].convex) {
                pieces.push_back(s.piece);
                kept.push_back(s);
                continue;
            }
            const Item piece = items_[(size_t)s.piece];  // kept while parts are added
            // the corners of the parts of what lies between the piece and the point
            // that come near it, a little beyond how near that is
            const size_t from = std::min(afterOf_[(size_t)s.piece], afterOf_[(size_t)point]),
                         to = std::max(afterOf_[(size_t)s.piece], afterOf_[(size_t)point]);
            bool anywhere = false;
            corners.clear();
            near.clear();
            const double m = kNear + 0.01;
            // what may paint anywhere holds it back wholly (only the nearest such
            // drawings either way matter, as in blockersOf); else the parts of the
            // drawings between that come near, found by where they lie and not by
            // walking every part of each (a fill already joined holds thousands)
            if (to - from <= kMostSteps) {
                const auto after = std::lower_bound(
                    everywhere_.begin(), everywhere_.end(), piece.order,
                    [this](int x, long long at) { return items_[(size_t)x].order < at; });
                auto between = [&](int x) {
                    const long j = placeOf_[(size_t)x];
                    const Item& it = items_[(size_t)x];
                    return j >= (long)from && j < (long)to && !it.dropped && blocks(it, piece);
                };
                anywhere = (after != everywhere_.end() && between(*after)) ||
                           (after != everywhere_.begin() && between(*(after - 1)));
            }
            if (!anywhere && to - from <= kMostSteps) {
                // too much to look through: it stays whole
                anywhere = !index_.near(*this, piece, kNear, [&](int x, uint32_t j, uint32_t k) {
                    const long place = placeOf_[(size_t)x];
                    if (place < (long)from || place >= (long)to) return;
                    const Item& it = items_[(size_t)x];
                    if (it.dropped || it.kind == Item::Setting || it.key == piece.key) return;
                    if (polygonsMeet(this->corners(j), this->corners(k), kNear)) near.push_back(j);
                });
                std::sort(near.begin(), near.end());
                near.erase(std::unique(near.begin(), near.end()), near.end());
                for (uint32_t j : near) {
                    const PdfCorners q = this->corners(j);
                    for (size_t c = 0; c + 1 < q.size; c += 2)
                        for (double dx : {-m, m})
                            for (double dy : {-m, m})
                                corners.push_back(q.xy[c] + dx),
                                    corners.push_back(q.xy[c + 1] + dy);
                }
            }
            if (anywhere || corners.empty() || to - from > kMostSteps) {
                pieces.push_back(s.piece);
                kept.push_back(s);
                continue;
            }
            const PdfCorners own = this->corners(piece.part0);
            const std::vector<PdfPolygon> cut =
                cutAround(PdfPolygon(own.xy, own.xy + own.size), convexHull(corners));
            if (cut.size() < 2) {
                pieces.push_back(s.piece);
                kept.push_back(s);
                continue;
            }
            // the parts, in the piece's place, spread evenly between what lies
            // before it and the piece
            const int before = piece.prev;
            const int first = (int)items_.size();
            for (const PdfPolygon& c : cut) {
                Item part = piece;
                part.parts = 0;
                part.convex = true;
                addPart(part, c);
                std::string path;
                for (size_t k = 0; k + 1 < c.size(); k += 2)
                    path += (k ? " " : "\n") + pdfNumber(c[k]) + " " + pdfNumber(c[k + 1]) +
                            (k ? " l" : " m");
                path += " h";
                part.words = (int)paths_.size();
                paths_.push_back(std::move(path));
                const int n = (int)items_.size();
                items_.push_back(part);
                index_.add(*this, n);
                placeOf_.push_back(-1);
                afterOf_.push_back(afterOf_[(size_t)s.piece]);
                pieces.push_back(n);
                kept.push_back(Span{n, -1, -1, -1, -1});
            }
            insertBefore(before, first, (int)items_.size() - first, s.piece);
            unlink(s.piece);
            any = true;
        }
        keyPieces_[(size_t)key] = pieces;
        if (!any) return false;
        // The others are as they were (the parts are the key's); the spans of the
        // pieces left whole end where they did, though what lies next to the
        // drawings that hold them back may now be a part. The parts' are found anew.
        for (Span& s : kept) {
            if (s.lo < 0)
                s = spanOf(s.piece, o);
            else
                bounds(s, o);
        }
        spans.swap(kept);
        return true;
    }

    // The count items from first on, linked in turn between before and next.
    void insertBefore(int before, int first, int count, int next) {
        if (items_[(size_t)next].order - items_[(size_t)before].order <= count) renumber();
        const long long lo = items_[(size_t)before].order, hi = items_[(size_t)next].order;
        int prev = before;
        for (int k = 0; k < count; ++k) {
            Item& it = items_[(size_t)(first + k)];
            it.prev = prev;
            it.next = k + 1 < count ? first + k + 1 : next;
            it.order = lo + (hi - lo) * (k + 1) / (count + 1);
            prev = first + k;
        }
        items_[(size_t)before].next = first;
        items_[(size_t)next].prev = first + count - 1;
    }

    void join(int key) {
        const Others others = othersOf(key);
        std::vector<Span> spans = spansOf(key, others);
        cutHeldBack(key, spans, others);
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
            Grid grid(*this, seen_, stamp_);
            std::vector<int> members;
            std::vector<size_t> firsts;
            for (size_t k : reach.over(best)) {
                if (++looks > mostLooks) break;
                const Span& s = spans[k];
                if (grid.overlaps(items_[(size_t)s.piece])) continue;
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
            groups.emplace_back(point, std::move(members));
        }
        for (auto& g : groups) place(g.first, std::move(g.second));
    }

    // The pieces filled as one just before the item at, whose settings and colour
    // are theirs, and taken from where they were.
    void place(int at, std::vector<int> members) {
        Item pool;
        pool.kind = Item::Pool;
        pool.key = items_[(size_t)at].key;
        // where it paints is where its pieces did (see Index::add)
        pool.words = (int)pools_.size();
        pools_.push_back(std::move(members));
        const int k = (int)items_.size();
        items_.push_back(pool);
        insertBefore(items_[(size_t)at].prev, k, 1, at);
        index_.add(*this, k);
        for (int m : pools_.back()) unlink(m);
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
            if (it.kind == Item::Setting && it.op == 'q') {
                open.push_back({x, false});
            } else if (it.kind == Item::Setting && it.op == 'Q') {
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

    ShadingArea shadingArea_;
    // the text
    std::vector<Stretch> stretches_;
    size_t size_ = 0;
    std::deque<std::string> held_;
    // reading
    Op op_;
    std::vector<Op> pathOps_;
    size_t pathCount_ = 0, lastEnd_ = 0;
    Now now_;
    std::vector<Now> saved_;
    bool inText_ = false, inImage_ = false;
    // the drawings
    Blocks<Item> items_;
    Blocks<Part> parts_;
    CornerStore coords_;
    std::vector<std::string> paths_;       // the paths of cut pieces
    std::vector<std::vector<int>> pools_;  // the pieces of each pool
    int tail_ = 0;
    Settings settings_;
    std::map<std::pair<int, std::string>, int> keys_;
    std::vector<std::vector<int>> keyPieces_;
    Index index_;
    std::vector<int> everywhere_;    // drawings that may paint anywhere
    std::vector<int32_t> placeOf_;   // while a key is joined: each item's place among the others
    std::vector<uint32_t> afterOf_;  // and the first of them after each of its pieces
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;
};

JoinedPage::JoinedPage(const ShadingArea& area) : joiner_(new Joiner(area)) {}

JoinedPage::~JoinedPage() = default;

void JoinedPage::keep(const ContentWord& w) {
    joiner_->word(w.kind, w.text, w.size);
}

void JoinedPage::put(ContentWord::Kind kind, const std::string& text) {
    const std::string& held = joiner_->hold(text);
    joiner_->word(kind, held.data(), held.size());
}

const std::string& JoinedPage::hold(std::string text) {
    return joiner_->hold(std::move(text));
}

bool JoinedPage::join(const std::function<bool()>& go) {
    return joiner_->run(go);
}

void JoinedPage::write(const TextSink& out) const {
    joiner_->write(out);
}
