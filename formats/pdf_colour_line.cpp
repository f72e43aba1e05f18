// Triangle shadings of colours on one line, written by a parameter along it.
#include "formats/pdf_colour_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

// Rewrites rgb triangle shadings so that each corner carries a 16-bit parameter in place of its
// three colour bytes. The writers share one path: check the layout of 12-byte corners, turn each
// colour into a place along a line or a ramp, then copy flag and coordinates unchanged into an
// 11-byte corner. With several lines, all share one parameter range, divided by colourLineStep and
// read back by colourLinePlace. A writer can return false after it has begun to fill data, so data
// is of use only when the result is true.
bool onOneColourLine(const TriangleShading& s, std::string& data, double from[3], double to[3]) {
    const size_t step = 1 + 8 + 3;
    if (s.components != 3 || s.decode.size() != 10 || s.data.empty() ||
        s.data.size() % (3 * step) != 0)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    const size_t n = s.data.size() / step;
    // The colour bytes follow one flag byte and eight bytes of coordinates, hence the 9.
    auto colour = [&](size_t i, int k) { return (double)p[i * step + 9 + k]; };
    auto apart = [&](size_t a, size_t b) {
        double d = 0;
        for (int k = 0; k < 3; ++k)
            d += (colour(a, k) - colour(b, k)) * (colour(a, k) - colour(b, k));
        return d;
    };
    // the line's ends: the colour farthest from the first, and the one farthest from that
    size_t a = 0, b = 0;
    for (size_t i = 1; i < n; ++i)
        if (apart(0, i) > apart(0, b)) b = i;
    for (size_t i = 0; i < n; ++i)
        if (apart(b, i) > apart(b, a)) a = i;
    const double length = apart(a, b);
    // All corners have one colour: there is no line, and the division by length below would fail.
    if (!(length > 0)) return false;
    data.clear();
    data.reserve(n * (1 + 8 + 2));
    for (size_t i = 0; i < n; ++i) {
        // Only flag 0 starts a new triangle; other flags reuse an edge of the one before, and the
        // corners could not be taken three by three.
        if (p[i * step] != 0) return false;
        double t = 0;
        for (int k = 0; k < 3; ++k)
            t += (colour(i, k) - colour(a, k)) * (colour(b, k) - colour(a, k));
        // length is already squared, so the quotient is the share itself. From (0,0,0) to
        // (200,100,0) the colour (100,50,0) gives 25000 / 50000 = 0.5, written as 32768.
        t = std::min(1.0, std::max(0.0, t / length));
        const unsigned q = (unsigned)std::lround(t * 65535);
        // the colour the parameter gives, within a step of the corner's own
        for (int k = 0; k < 3; ++k) {
            // Computed from the rounded q, so the test covers the rounding as well. On the line
            // from (0,0,0) to (200,100,0), the colour (100,60,0) comes back as about (104,52,0)
            // and is refused.
            const double back = colour(a, k) + (colour(b, k) - colour(a, k)) * (q / 65535.0);
            if (std::fabs(back - colour(i, k)) > 1) return false;
        }
        data.append(reinterpret_cast<const char*>(p + i * step), 9);
        // The high byte goes first, the order in which PDF reads its numbers.
        data.push_back((char)(q >> 8));
        data.push_back((char)(q & 0xff));
    }
    for (int k = 0; k < 3; ++k) {
        // The first four decode numbers are the coordinates' ranges; each colour component's low
        // and high follow. With 0 and 1, byte 51 becomes 0.2.
        const double lo = s.decode[4 + 2 * k], hi = s.decode[5 + 2 * k];
        from[k] = lo + (hi - lo) * colour(a, k) / 255;
        to[k] = lo + (hi - lo) * colour(b, k) / 255;
    }
    return true;
}

bool onRamp(const TriangleShading& s, const std::vector<unsigned char>& ramp, std::string& data) {
    const size_t step = 1 + 8 + 3, texels = ramp.size() / 3;
    if (s.components != 3 || s.decode.size() != 10 || s.data.empty() ||
        s.data.size() % (3 * step) != 0 || texels < 2)
        return false;
    for (int k = 0; k < 3; ++k)
        if (s.decode[4 + 2 * k] != 0 || s.decode[5 + 2 * k] != 1) return false;
    // most shadings are none of the ramp's (balls): their first corner tells, before the
    // ramp is indexed
    const unsigned char* first = reinterpret_cast<const unsigned char*>(s.data.data()) + 9;
    bool near = false;
    for (size_t i = 0; i < texels && !near; ++i)
        near = std::abs(ramp[3 * i] - first[0]) <= 1 && std::abs(ramp[3 * i + 1] - first[1]) <= 1 &&
               std::abs(ramp[3 * i + 2] - first[2]) <= 1;
    if (!near) return false;
    auto key = [](int r, int g, int b) {
        return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
    };
    std::unordered_map<uint32_t, uint32_t> texel;
    // Going from the last texel down lets the first of equal texels overwrite the later ones.
    for (size_t i = texels; i-- > 0;)
        texel[key(ramp[3 * i], ramp[3 * i + 1], ramp[3 * i + 2])] = (uint32_t)i;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    const size_t n = s.data.size() / step;
    data.clear();
    data.reserve(n * (1 + 8 + 2));
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* v = p + i * step;
        if (v[0] != 0) return false;
        long found = -1;
        for (int dr = 0; dr < 3 && found < 0; ++dr)
            for (int dg = 0; dg < 3 && found < 0; ++dg)
                for (int db = 0; db < 3 && found < 0; ++db) {
                    // the colour itself first, then a step either way
                    const int r = v[9] + (dr == 2 ? -1 : dr), g = v[10] + (dg == 2 ? -1 : dg),
                              b = v[11] + (db == 2 ? -1 : db);
                    auto at = texel.find(key(r, g, b));
                    if (r >= 0 && g >= 0 && b >= 0 && at != texel.end()) found = at->second;
                }
        if (found < 0) return false;
        // Texel 128 of 257 lies at 128 / 256 = 0.5 and is written as 32768. The early test for two
        // texels keeps the divisor above zero.
        const unsigned q = (unsigned)std::lround(65535.0 * (double)found / (double)(texels - 1));
        data.append(reinterpret_cast<const char*>(v), 9);
        data.push_back((char)(q >> 8));
        data.push_back((char)(q & 0xff));
    }
    return true;
}

size_t colourLineSamples(size_t lines) {
    // No lines count as one, so the sample count minus one used as a divisor stays positive.
    return 6 * std::max<size_t>(lines, 1);
}

namespace {

double stepsPerSample(size_t lines) {
    // Two lines have 12 samples with 11 gaps between them, each about 5957.7 steps wide.
    return 65535.0 / (double)(colourLineSamples(lines) - 1);
}

}  // namespace

unsigned colourLineStep(size_t lines, size_t line, double share) {
    share = std::min(1.0, std::max(0.0, share));
    return (unsigned)std::lround((6.0 * (double)line + 1 + 3 * share) * stepsPerSample(lines));
}

double colourLinePlace(size_t lines, unsigned step, size_t& line) {
    const double x = step / stepsPerSample(lines);
    // The line is held to the last one, but the place is not clamped: step 0 lies before the first
    // line's start and gives -1/3.
    line = std::min(std::max<size_t>(lines, 1) - 1, (size_t)(x / 6));
    return (x - 6.0 * (double)line - 1) / 3;
}

namespace {

// A line through two colours (0-255), kept at the farthest two of those put on it.
struct Fit {
    double a[3], b[3];

    double length2() const {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += (b[k] - a[k]) * (b[k] - a[k]);
        return d;
    }
    // the place of c along a -> b, a share of its length (0 where it has none)
    double along(const double c[3]) const {
        // The share is left unclamped: extend needs values below 0 or above 1 to know which end to
        // move.
        const double l = length2();
        if (!(l > 0)) return 0;
        double t = 0;
        for (int k = 0; k < 3; ++k) t += (c[k] - a[k]) * (b[k] - a[k]);
        return t / l;
    }
    // how far c lies from the line
    double off(const double c[3]) const {
        const double t = along(c);
        double d = 0;
        for (int k = 0; k < 3; ++k) {
            const double e = c[k] - (a[k] + t * (b[k] - a[k]));
            d += e * e;
        }
        return std::sqrt(d);
    }
    void extend(const double c[3]) {
        const double t = along(c);
        if (length2() > 0 && t >= 0 && t <= 1) return;
        double* end = t < 0 ? a : b;
        // a line of no length yet grows from a to c
        if (!(length2() > 0)) end = b;
        // The end moves to c itself and not to its foot on the line, so the line can tilt a
        // little. Colours that joined earlier may then lie farther off, which is why place tests
        // them again.
        for (int k = 0; k < 3; ++k) end[k] = c[k];
    }
};

}  // namespace

bool onColourLines(const TriangleShading& s, size_t most, std::string& data,
                   std::vector<ColourLine>& lines) {
    const size_t step = 1 + 8 + 3;
    // With 64 lines the 384 samples lie about 171 steps apart, so a line still has some 513 steps
    // for colours of 255.
    most = std::min<size_t>(64, most);
    if (s.components != 3 || s.decode.size() != 10 || s.data.empty() ||
        s.data.size() % (3 * step) != 0 || most == 0)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    const size_t n = s.data.size() / step, triangles = n / 3;
    std::vector<double> colours(3 * n);
    for (size_t i = 0; i < n; ++i) {
        if (p[i * step] != 0) return false;
        for (int k = 0; k < 3; ++k) colours[3 * i + k] = p[i * step + 9 + k];
    }
    auto colour = [&](size_t i) { return &colours[3 * i]; };
    // the lines, found greedily: a triangle joins the first line its corners lie near,
    // else starts one through its two farthest corners; triangles of about one colour
    // (which lie on any line through it) join after the others
    const double near = 1.5;
    std::vector<Fit> fits;
    std::vector<size_t> of(triangles, 0);
    auto spread = [&](size_t t, size_t& u, size_t& v) {
        // Starting below zero makes the first pair count even when all three corners are equal, so
        // u and v are set in every case.
        double far = -1;
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = i + 1; j < 3; ++j) {
                double d = 0;
                for (int k = 0; k < 3; ++k) {
                    const double e = colour(3 * t + i)[k] - colour(3 * t + j)[k];
                    d += e * e;
                }
                if (d > far) far = d, u = 3 * t + i, v = 3 * t + j;
            }
        return std::sqrt(far);
    };
    for (int pass = 0; pass < 2; ++pass)
        for (size_t t = 0; t < triangles; ++t) {
            size_t u = 0, v = 0;
            // The first pass takes triangles whose spread exceeds near, the second those left
            // over.
            if ((spread(t, u, v) <= near) != (pass == 1)) continue;
            size_t j = 0;
            for (; j < fits.size(); ++j)
                if (fits[j].off(colour(3 * t)) <= near && fits[j].off(colour(3 * t + 1)) <= near &&
                    fits[j].off(colour(3 * t + 2)) <= near)
                    break;
            if (j == fits.size()) {
                // The search is greedy, so it can run out of lines where another grouping would
                // have needed fewer.
                if (fits.size() == most) return false;
                Fit f;
                for (int k = 0; k < 3; ++k) f.a[k] = colour(u)[k], f.b[k] = colour(v)[k];
                // The third corner decides: (0,0,0), (200,0,0) and (100,20,0) leave it 20 off the
                // line, and the whole shading is refused.
                if (f.off(colour(3 * t)) > near || f.off(colour(3 * t + 1)) > near ||
                    f.off(colour(3 * t + 2)) > near)
                    return false;
                fits.push_back(f);
            }
            for (size_t i = 0; i < 3; ++i) fits[j].extend(colour(3 * t + i));
            of[t] = j;
        }
    // each triangle by its corners' steps along its line, each corner's colour given back
    // within a step; where its own line has since grown away, another may hold it
    auto place = [&](size_t line, size_t t, unsigned q[3]) {
        const Fit& f = fits[line];
        for (size_t i = 0; i < 3; ++i) {
            const double* c = colour(3 * t + i);
            // The step depends on the final number of lines, so no corner can be placed before the
            // search has ended.
            q[i] = colourLineStep(fits.size(), line, f.along(c));
            size_t on = 0;
            const double back = colourLinePlace(fits.size(), q[i], on);
            for (int k = 0; k < 3; ++k)
                if (std::fabs(f.a[k] + (f.b[k] - f.a[k]) * back - c[k]) > 1) return false;
        }
        return true;
    };
    data.clear();
    data.reserve(n * (1 + 8 + 2));
    for (size_t t = 0; t < triangles; ++t) {
        unsigned q[3];
        bool placed = place(of[t], t, q);
        // The other lines are tried in order, and the first to give back all three corners takes
        // the triangle; its corners must share one line for the inside to mix rightly.
        for (size_t j = 0; !placed && j < fits.size(); ++j) placed = j != of[t] && place(j, t, q);
        if (!placed) return false;
        for (size_t i = 0; i < 3; ++i) {
            data.append(reinterpret_cast<const char*>(p + (3 * t + i) * step), 9);
            data.push_back((char)(q[i] >> 8));
            data.push_back((char)(q[i] & 0xff));
        }
    }
    lines.clear();
    // The order of fits must be kept, since the steps in data already name each line by its index.
    // On false, lines keeps its former contents.
    for (const Fit& f : fits) {
        ColourLine l;
        for (int k = 0; k < 3; ++k) {
            const double lo = s.decode[4 + 2 * k], hi = s.decode[5 + 2 * k];
            l.from[k] = lo + (hi - lo) * f.a[k] / 255;
            l.to[k] = lo + (hi - lo) * f.b[k] / 255;
        }
        lines.push_back(l);
    }
    return true;
}
