// Joining the fills of a split face into one path.
#include "formats/pdf_fill_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Overlaps thinner than this (in points, a fortieth of a pixel at 72 dpi) are the
// rounding of a shared edge.
const double kSliver = 0.025;
// Every new piece is tried against the run's pieces: beyond this many, a new run
// starts, so that a page of many thousands of pieces stays quick to finish.
const size_t kMostPieces = 4096;

struct Op {
    size_t begin, end;  // the words, with the spaces before them
    std::string name;   // the operator; empty for words after the last one
    std::vector<double> numbers;
    std::string other;  // the last operand that is no number (a name, say)
    bool numeric = true;
};

std::vector<Op> operations(const std::vector<ContentWord>& words) {
    std::vector<Op> ops;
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
            ops.push_back(op);
            op = Op();
            op.begin = k + 1;
        }
    }
    op.end = words.size();
    if (op.begin < op.end) ops.push_back(op);
    return ops;
}

bool isOp(const Op& op, const char* name, size_t numbers) {
    return op.name == name && op.numeric && op.numbers.size() == numbers;
}

// A closed polygon drawn as "x y m (x y l)* h" from ops[i] and filled by "f": the
// index of the fill, or 0 when there is none.
size_t polygonFill(const std::vector<Op>& ops, size_t i, std::vector<double>& points) {
    points.clear();
    if (!isOp(ops[i], "m", 2)) return 0;
    points = ops[i].numbers;
    size_t k = i + 1;
    for (; k < ops.size() && isOp(ops[k], "l", 2); ++k)
        points.insert(points.end(), ops[k].numbers.begin(), ops[k].numbers.end());
    if (k + 1 >= ops.size() || !isOp(ops[k], "h", 0) || !isOp(ops[k + 1], "f", 0)) return 0;
    return k + 1;
}

double cross(const std::vector<double>& p, size_t a, size_t b, size_t c) {
    return (p[2 * b] - p[2 * a]) * (p[2 * c + 1] - p[2 * a + 1]) -
           (p[2 * b + 1] - p[2 * a + 1]) * (p[2 * c] - p[2 * a]);
}

// Convex, of some area, and of finite corners: what the overlap test can judge.
bool convex(const std::vector<double>& p) {
    const size_t n = p.size() / 2;
    if (n < 3) return false;
    for (double v : p)
        if (!std::isfinite(v)) return false;
    int sign = 0;
    double area = 0;
    for (size_t k = 0; k < n; ++k) {
        const double c = cross(p, k, (k + 1) % n, (k + 2) % n);
        area += p[2 * k] * p[2 * ((k + 1) % n) + 1] - p[2 * ((k + 1) % n)] * p[2 * k + 1];
        if (std::fabs(c) < 1e-12) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return sign != 0 && std::fabs(area) > 1e-9;
}

struct Box {
    double x0, y0, x1, y1;
};

Box boxOf(const std::vector<double>& p) {
    Box b{p[0], p[1], p[0], p[1]};
    for (size_t k = 0; k + 1 < p.size(); k += 2) {
        b.x0 = std::min(b.x0, p[k]), b.x1 = std::max(b.x1, p[k]);
        b.y0 = std::min(b.y0, p[k + 1]), b.y1 = std::max(b.y1, p[k + 1]);
    }
    return b;
}

// Whether the polygons' shadows on the normal of one of a's edges part.
bool separatedByEdgesOf(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = a.size() / 2;
    for (size_t k = 0; k < n; ++k) {
        const size_t j = (k + 1) % n;
        double nx = a[2 * j + 1] - a[2 * k + 1], ny = a[2 * k] - a[2 * j];
        const double length = std::hypot(nx, ny);
        if (length == 0) continue;
        nx /= length, ny /= length;
        double a0 = INFINITY, a1 = -INFINITY, b0 = INFINITY, b1 = -INFINITY;
        for (size_t q = 0; q + 1 < a.size(); q += 2) {
            const double d = a[q] * nx + a[q + 1] * ny;
            a0 = std::min(a0, d), a1 = std::max(a1, d);
        }
        for (size_t q = 0; q + 1 < b.size(); q += 2) {
            const double d = b[q] * nx + b[q + 1] * ny;
            b0 = std::min(b0, d), b1 = std::max(b1, d);
        }
        if (a1 <= b0 + kSliver || b1 <= a0 + kSliver) return true;
    }
    return false;
}

struct Run {
    bool open = false;
    std::vector<std::vector<double>> pieces;
    std::vector<Box> boxes;
    std::string fill;  // the "f" that closes the run, held back

    bool takes(const std::vector<double>& p, const Box& b) const {
        if (!open || pieces.size() >= kMostPieces) return false;
        for (size_t k = 0; k < pieces.size(); ++k) {
            const Box& o = boxes[k];
            if (b.x1 <= o.x0 + kSliver || o.x1 <= b.x0 + kSliver || b.y1 <= o.y0 + kSliver ||
                o.y1 <= b.y0 + kSliver)
                continue;
            if (polygonsOverlap(p, pieces[k])) return false;
        }
        return true;
    }
};

// The fill colour and graphics state in force, as far as they are known.
struct State {
    bool colourKnown = false, stateKnown = true;
    std::vector<double> colour;
    std::string state;  // the name given to gs last; none at first
};

}  // namespace

bool polygonsOverlap(const std::vector<double>& a, const std::vector<double>& b) {
    return !separatedByEdgesOf(a, b) && !separatedByEdgesOf(b, a);
}

std::string joinPieces(const std::vector<ContentWord>& words) {
    const std::vector<Op> ops = operations(words);
    std::string out;
    auto text = [&](size_t from, size_t to) {  // the ops from..to, as written
        for (size_t k = ops[from].begin; k < ops[to].end; ++k) out += words[k].text;
    };
    Run run;
    State now;
    auto close = [&]() {
        if (run.open) out += run.fill;
        run = Run();
    };
    std::vector<double> points;
    for (size_t i = 0; i < ops.size(); ++i) {
        const Op& op = ops[i];
        const size_t fill = polygonFill(ops, i, points);
        if (fill) {
            const bool shape = convex(points);
            const Box box = shape ? boxOf(points) : Box{0, 0, 0, 0};
            if (!shape || !run.takes(points, box)) {
                close();
                run.open = shape && now.colourKnown && now.stateKnown;
            }
            if (!run.open) {
                text(i, fill);
            } else {
                text(i, fill - 1);
                run.fill.clear();
                for (size_t k = ops[fill].begin; k < ops[fill].end; ++k) run.fill += words[k].text;
                run.pieces.push_back(points);
                run.boxes.push_back(box);
            }
            i = fill;
            continue;
        }
        // "Q q" between two pieces that set the same state again, as gl2ps brackets
        // each piece, need not end the run either
        if (run.open && op.name == "Q" && i + 4 < ops.size() && ops[i + 1].name == "q") {
            const size_t k = i + 2;
            const bool same = (isOp(ops[k], "rg", 3) && ops[k].numbers == now.colour &&
                               ops[k + 1].name == "gs" && ops[k + 1].other == now.state) ||
                              (ops[k].name == "gs" && ops[k].other == now.state &&
                               isOp(ops[k + 1], "rg", 3) && ops[k + 1].numbers == now.colour);
            std::vector<double> next;
            if (same && polygonFill(ops, k + 2, next) && convex(next) &&
                run.takes(next, boxOf(next))) {
                i = k + 1;
                continue;
            }
        }
        const bool colour = isOp(op, "rg", 3);
        const bool state = op.name == "gs" && op.numbers.empty() && !op.other.empty();
        // setting again what is set changes nothing and need not end the run
        if (run.open && ((colour && now.colour == op.numbers) || (state && now.state == op.other)))
            continue;
        close();
        text(i, i);
        if (colour) {
            now.colourKnown = true;
            now.colour = op.numbers;
        } else if (state) {
            now.stateKnown = true;
            now.state = op.other;
        } else if (op.name == "Q") {
            now = State();
            now.stateKnown = false;
        } else if (op.name == "g" || op.name == "k" || op.name == "sc" || op.name == "scn" ||
                   op.name == "cs" || op.name == "rg") {
            now.colourKnown = false;
        }
    }
    close();
    return out;
}
