#include "model/symmetry/group_number.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/symmetry/hall_symbol.h"
#include "model/symmetry/spacegroup_hall_names.h"

namespace {

using Key = std::array<int, 12>;  // W column by column, t in 24ths

int in24(double t) {
    long v = std::lround(t * 24.0) % 24;
    return (int)(v < 0 ? v + 24 : v);
}

std::vector<Key> keys_of(const _SYMMPOS* pos, int n) {
    std::set<Key> s;
    for (int i = 0; i < n; ++i) {
        Key k;
        std::copy(pos[i].W, pos[i].W + 9, k.begin());
        for (int r = 0; r < 3; ++r) k[9 + r] = in24(pos[i].t[r]);
        s.insert(k);
    }
    return std::vector<Key>(s.begin(), s.end());
}

std::vector<std::array<int, 9>> rotations(const std::vector<Key>& keys) {
    std::set<std::array<int, 9>> s;
    for (const Key& k : keys) {
        std::array<int, 9> w;
        std::copy(k.begin(), k.begin() + 9, w.begin());
        s.insert(w);
    }
    return std::vector<std::array<int, 9>>(s.begin(), s.end());
}

// The operations with the origin moved to s (24ths): t' = t + s - W s.
std::vector<Key> shifted(const std::vector<Key>& keys, const int s[3]) {
    std::vector<Key> out;
    out.reserve(keys.size());
    for (Key k : keys) {
        for (int r = 0; r < 3; ++r) {
            int ws = 0;
            for (int c = 0; c < 3; ++c) ws += k[r + 3 * c] * s[c];
            k[9 + r] = (((k[9 + r] + s[r] - ws) % 24) + 24) % 24;
        }
        out.push_back(k);
    }
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int international_number(const _SYMMPOS* pos, int n) {
    if (!pos || n <= 0 || n > 192) return 0;
    std::vector<Key> want = keys_of(pos, n);
    std::vector<std::array<int, 9>> wantRot = rotations(want);
    std::set<std::string> tried;
    for (int i = 0; i < kHallNameCount; ++i) {
        if (!tried.insert(kHallNames[i].hall).second) continue;
        std::vector<_SYMMPOS> ops;
        if (!hall_to_positions(kHallNames[i].hall, ops)) continue;
        if (ops.size() != want.size()) continue;
        std::vector<Key> have = keys_of(ops.data(), (int)ops.size());
        if (rotations(have) != wantRot) continue;
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 24; ++y)
                for (int z = 0; z < 24; ++z) {
                    const int s[3] = {x, y, z};
                    if (shifted(have, s) == want) return kHallNames[i].number;
                }
    }
    return 0;
}
