// Triangle shadings cut into strips and runs that one parameter writes.
#include "formats/pdf_lined_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

const size_t kStep = 1 + 8 + 3;  // flag, x, y, rgb
// How far (in steps of 255, in any component) a corner may lie off the line it is put on;
// the rest of a step is left to the parameter's own steps (three quarters of a line's span
// of 1024 steps or more for a line of at most 442, the black to white diagonal: 0.29).
const double kOff = 0.7;
// The narrowest strip cut, in points: the colours across a fifth of a point are what a
// reader mixes into one pixel at 360 dots an inch (a small ball's highlight was cut into
// strips finer than anyone's pixels, and its file took three times the bytes).
const double kNarrowest = 0.2;

struct Corner {
    double x, y, c[3];
};

Corner between(const Corner& a, const Corner& b, double t) {
    Corner m;
    m.x = a.x + (b.x - a.x) * t;
    m.y = a.y + (b.y - a.y) * t;
    for (int k = 0; k < 3; ++k) m.c[k] = a.c[k] + (b.c[k] - a.c[k]) * t;
    return m;
}

// A straight line of colours: a point on it, its direction (of unit length, or none for
// a line of one colour) and how far along it what is put on it reaches either way.
struct Line {
    double at[3], dir[3];
    double lo = 0, hi = 0;

    double along(const double c[3]) const {
        double t = 0;
        for (int k = 0; k < 3; ++k) t += (c[k] - at[k]) * dir[k];
        return t;
    }
    bool holds(const double c[3]) const {
        const double t = along(c);
        for (int k = 0; k < 3; ++k)
            if (std::fabs(c[k] - at[k] - t * dir[k]) > kOff) return false;
        return true;
    }
};

// A triangle of the run and the line it is put on.
struct Piece {
    Corner corner[3];
    Line line;
};

// The triangle's pieces: itself where its colours lie near one line, else its strips
// parallel to its edge of most different colours (see pdf_lined_runs.h), each with the
// line through its middle.
template <class Out>
void strips(const Corner t[3], const double scale[2], Out out) {
    size_t u = 0, v = 1;
    double far = -1;
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j) {
            double d = 0;
            for (int k = 0; k < 3; ++k) d += (t[i].c[k] - t[j].c[k]) * (t[i].c[k] - t[j].c[k]);
            if (d > far) far = d, u = i, v = j;
        }
    const size_t w = 3 - u - v;
    double dir[3] = {0, 0, 0};
    const double length = std::sqrt(far);
    if (length > 0)
        for (int k = 0; k < 3; ++k) dir[k] = (t[v].c[k] - t[u].c[k]) / length;
    // the third corner's colour off the line through the other two: a strip of a share of
    // the triangle lies within half that share of it off its middle line
    double off = 0, across[3];
    double along = 0;
    for (int k = 0; k < 3; ++k) along += (t[w].c[k] - t[u].c[k]) * dir[k];
    for (int k = 0; k < 3; ++k) {
        across[k] = t[w].c[k] - t[u].c[k] - along * dir[k];
        off = std::max(off, std::fabs(across[k]));
    }
    // the third corner's distance from the edge, in points
    const double ex = (t[v].x - t[u].x) * scale[0], ey = (t[v].y - t[u].y) * scale[1];
    const double wx = (t[w].x - t[u].x) * scale[0], wy = (t[w].y - t[u].y) * scale[1];
    const double edge = std::hypot(ex, ey);
    const double wide = edge > 0 ? std::fabs(ex * wy - ey * wx) / edge : std::hypot(wx, wy);
    const int n = std::max(
        1, std::min((int)std::ceil(off / (2 * kOff) - 1e-9), (int)std::ceil(wide / kNarrowest)));
    auto piece = [&](const Corner& a, const Corner& b, const Corner& c, double middle) {
        Piece p;
        p.corner[0] = a, p.corner[1] = b, p.corner[2] = c;
        const Corner m = between(t[u], t[w], middle);
        for (int k = 0; k < 3; ++k) p.line.at[k] = m.c[k], p.line.dir[k] = dir[k];
        out(p);
    };
    if (n == 1) {
        piece(t[0], t[1], t[2], 0.5);
        return;
    }
    for (int s = 0; s < n; ++s) {
        const double a = (double)s / n, b = (double)(s + 1) / n, middle = (a + b) / 2;
        const Corner ua = between(t[u], t[w], a), va = between(t[v], t[w], a);
        if (s + 1 == n) {
            piece(ua, va, t[w], middle);
            continue;
        }
        const Corner ub = between(t[u], t[w], b), vb = between(t[v], t[w], b);
        piece(ua, va, vb, middle);
        piece(ua, vb, ub, middle);
    }
}

uint32_t coordinate(double x) {
    return (uint32_t)std::min(4294967295.0, std::max(0.0, std::round(x)));
}

// A run's pieces written by their corners' places along their lines, and by their places
// in the run's box in 16 bits (a hundredth of a point on a page of a thousand points).
LinedRun written(const std::vector<Piece>& pieces, const std::vector<size_t>& on,
                 const std::vector<Line>& lines, const std::vector<double>& decode) {
    LinedRun run;
    double lo[2] = {4294967295.0, 4294967295.0}, hi[2] = {0, 0};
    for (const Piece& p : pieces)
        for (const Corner& c : p.corner)
            for (int axis = 0; axis < 2; ++axis) {
                const double raw = coordinate(axis ? c.y : c.x);
                lo[axis] = std::min(lo[axis], raw), hi[axis] = std::max(hi[axis], raw);
            }
    run.data.reserve(pieces.size() * 3 * (1 + 4 + 2));
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Line& l = lines[on[i]];
        for (const Corner& c : pieces[i].corner) {
            const double share = l.hi > l.lo ? (l.along(c.c) - l.lo) / (l.hi - l.lo) : 0;
            const unsigned q = colourLineStep(lines.size(), on[i], share);
            run.data.push_back(0);
            for (int axis = 0; axis < 2; ++axis) {
                const double raw = coordinate(axis ? c.y : c.x);
                const unsigned at =
                    hi[axis] > lo[axis]
                        ? (unsigned)std::lround((raw - lo[axis]) / (hi[axis] - lo[axis]) * 65535)
                        : 0;
                run.data.push_back((char)(at >> 8));
                run.data.push_back((char)(at & 0xff));
            }
            run.data.push_back((char)(q >> 8));
            run.data.push_back((char)(q & 0xff));
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        const double from = decode[2 * axis], to = decode[2 * axis + 1];
        run.box[axis] = from + (to - from) * lo[axis] / 4294967295.0;
        run.box[2 + axis] = from + (to - from) * hi[axis] / 4294967295.0;
    }
    for (const Line& l : lines) {
        ColourLine out;
        for (int k = 0; k < 3; ++k) {
            const double lo = decode[4 + 2 * k], hi = decode[5 + 2 * k];
            out.from[k] = lo + (hi - lo) * (l.at[k] + l.lo * l.dir[k]) / 255;
            out.to[k] = lo + (hi - lo) * (l.at[k] + l.hi * l.dir[k]) / 255;
        }
        run.lines.push_back(out);
    }
    return run;
}

}  // namespace

std::vector<LinedRun> linedRuns(const TriangleShading& s, size_t most) {
    std::vector<LinedRun> runs;
    most = std::min<size_t>(64, most);
    if (s.components != 3 || s.decode.size() != 10 || s.data.empty() ||
        s.data.size() % (3 * kStep) != 0 || most == 0)
        return runs;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    const size_t n = s.data.size() / kStep;
    for (size_t i = 0; i < n; ++i)
        if (p[i * kStep] != 0) return runs;
    auto corner = [&](size_t i) {
        const unsigned char* v = p + i * kStep;
        Corner c;
        c.x = (double)((uint32_t)v[1] << 24 | (uint32_t)v[2] << 16 | (uint32_t)v[3] << 8 | v[4]);
        c.y = (double)((uint32_t)v[5] << 24 | (uint32_t)v[6] << 16 | (uint32_t)v[7] << 8 | v[8]);
        for (int k = 0; k < 3; ++k) c.c[k] = v[9 + k];
        return c;
    };
    std::vector<Piece> pieces;
    std::vector<size_t> on;
    std::vector<Line> lines;
    size_t last = 0;
    auto put = [&](const Piece& piece) {
        auto holds = [&](const Line& l) {
            return l.holds(piece.corner[0].c) && l.holds(piece.corner[1].c) &&
                   l.holds(piece.corner[2].c);
        };
        // the line of the piece before first: neighbours mostly share one
        size_t j = lines.size();
        if (last < lines.size() && holds(lines[last])) j = last;
        for (size_t k = 0; j == lines.size() && k < lines.size(); ++k)
            if (holds(lines[k])) j = k;
        if (j == lines.size()) {
            if (lines.size() == most) {
                runs.push_back(written(pieces, on, lines, s.decode));
                pieces.clear(), on.clear(), lines.clear();
                j = 0;
            }
            lines.push_back(piece.line);
            lines.back().lo = lines.back().hi = lines.back().along(piece.corner[0].c);
        }
        Line& l = lines[j];
        for (const Corner& c : piece.corner) {
            const double t = l.along(c.c);
            l.lo = std::min(l.lo, t), l.hi = std::max(l.hi, t);
        }
        pieces.push_back(piece);
        on.push_back(j);
        last = j;
    };
    const double scale[2] = {std::fabs(s.decode[1] - s.decode[0]) / 4294967295.0,
                             std::fabs(s.decode[3] - s.decode[2]) / 4294967295.0};
    for (size_t t = 0; t < n / 3; ++t) {
        const Corner triangle[3] = {corner(3 * t), corner(3 * t + 1), corner(3 * t + 2)};
        strips(triangle, scale, put);
    }
    if (!pieces.empty()) runs.push_back(written(pieces, on, lines, s.decode));
    return runs;
}

size_t cornerPieces(const TriangleShading& s) {
    if (s.components != 3 || s.data.size() % (3 * kStep) != 0) return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    size_t pieces = 0;
    for (size_t t = 0; t < s.data.size() / (3 * kStep); ++t) {
        int spread = 0;
        for (int k = 0; k < 3; ++k) {
            int lo = 255, hi = 0;
            for (size_t i = 0; i < 3; ++i) {
                const int c = p[(3 * t + i) * kStep + 9 + k];
                lo = std::min(lo, c), hi = std::max(hi, c);
            }
            spread = std::max(spread, hi - lo);
        }
        // (a step of 256 in the reader's colours is about one of 255)
        size_t depth = 0;
        for (double left = spread; left > 3 && depth < 6; left /= 2) ++depth;
        pieces += (size_t)1 << (2 * depth);
    }
    return pieces;
}
