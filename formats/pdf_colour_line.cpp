// Triangle shadings of colours on one line, written by a parameter along it.
#include "formats/pdf_colour_line.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

bool onOneColourLine(const TriangleShading& s, std::string& data, double from[3], double to[3]) {
    const size_t step = 1 + 8 + 3;
    if (s.components != 3 || s.decode.size() != 10 || s.data.empty() ||
        s.data.size() % (3 * step) != 0)
        return false;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data.data());
    const size_t n = s.data.size() / step;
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
    if (!(length > 0)) return false;
    data.clear();
    data.reserve(n * (1 + 8 + 2));
    for (size_t i = 0; i < n; ++i) {
        if (p[i * step] != 0) return false;
        double t = 0;
        for (int k = 0; k < 3; ++k)
            t += (colour(i, k) - colour(a, k)) * (colour(b, k) - colour(a, k));
        t = std::min(1.0, std::max(0.0, t / length));
        const unsigned q = (unsigned)std::lround(t * 65535);
        // the colour the parameter gives, within a step of the corner's own
        for (int k = 0; k < 3; ++k) {
            const double back = colour(a, k) + (colour(b, k) - colour(a, k)) * (q / 65535.0);
            if (std::fabs(back - colour(i, k)) > 1) return false;
        }
        data.append(reinterpret_cast<const char*>(p + i * step), 9);
        data.push_back((char)(q >> 8));
        data.push_back((char)(q & 0xff));
    }
    for (int k = 0; k < 3; ++k) {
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
    auto key = [](int r, int g, int b) {
        return (uint32_t)r << 16 | (uint32_t)g << 8 | (uint32_t)b;
    };
    std::unordered_map<uint32_t, uint32_t> texel;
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
        const unsigned q = (unsigned)std::lround(65535.0 * (double)found / (double)(texels - 1));
        data.append(reinterpret_cast<const char*>(v), 9);
        data.push_back((char)(q >> 8));
        data.push_back((char)(q & 0xff));
    }
    return true;
}
