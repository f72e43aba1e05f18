// The group number of operations at any origin, the shift solved for, against the
// search of every origin shift in 24ths over the whole table.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "model/core/crystal.h"
#include "model/symmetry/group_number.h"
#include "model/symmetry/hall_symbol.h"
#include "model/symmetry/spacegroup_hall_names.h"

namespace {

using Key = std::array<int, 12>;  // W column by column, t in 24ths

int in24(double t) {
    long v = std::lround(t * 24.0) % 24;
    return (int)(v < 0 ? v + 24 : v);
}

std::set<Key> keysOf(const std::vector<_SYMMPOS>& ops) {
    std::set<Key> s;
    for (const _SYMMPOS& p : ops) {
        Key k;
        std::copy(p.W, p.W + 9, k.begin());
        for (int r = 0; r < 3; ++r) k[9 + r] = in24(p.t[r]);
        s.insert(k);
    }
    return s;
}

template <class Keys>
std::set<std::array<int, 9>> rotationsOf(const Keys& keys) {
    std::set<std::array<int, 9>> s;
    for (const Key& k : keys) s.insert({k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8]});
    return s;
}

struct Setting {
    int number;
    std::vector<Key> keys;
    std::set<std::array<int, 9>> rotations;
};

std::vector<Setting> tableSettings() {
    std::vector<Setting> out;
    std::set<std::string> seen;
    for (int i = 0; i < kHallNameCount; ++i) {
        if (!seen.insert(kHallNames[i].hall).second) continue;
        std::vector<_SYMMPOS> ops;
        if (!hall_to_positions(kHallNames[i].hall, ops)) continue;
        std::set<Key> k = keysOf(ops);
        if (k.size() != ops.size()) continue;
        out.push_back({kHallNames[i].number, std::vector<Key>(k.begin(), k.end()), rotationsOf(k)});
    }
    return out;
}

// Every shift of the origin by 24ths tried for every setting of the table, in table
// order: the first setting that some shift makes these operations. The operations
// are looked up in a table of flags by rotation and translation.
int searchedNumber(const std::vector<Setting>& table, const std::vector<_SYMMPOS>& ops) {
    std::set<Key> want = keysOf(ops);
    const std::set<std::array<int, 9>> wantRotations = rotationsOf(want);
    std::vector<std::array<int, 9>> rots(wantRotations.begin(), wantRotations.end());
    auto rotIndex = [&](const Key& k) {
        std::array<int, 9> w = {k[0], k[1], k[2], k[3], k[4], k[5], k[6], k[7], k[8]};
        return (int)(std::lower_bound(rots.begin(), rots.end(), w) - rots.begin());
    };
    std::vector<bool> present(rots.size() * 13824, false);
    for (const Key& k : want)
        present[rotIndex(k) * 13824 + (k[9] * 24 + k[10]) * 24 + k[11]] = true;
    for (const Setting& e : table) {
        if (e.keys.size() != want.size() || e.rotations != wantRotations) continue;
        std::vector<int> index;
        for (const Key& k : e.keys) index.push_back(rotIndex(k));
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 24; ++y)
                for (int z = 0; z < 24; ++z) {
                    const int s[3] = {x, y, z};
                    bool all = true;
                    for (size_t i = 0; all && i < e.keys.size(); ++i) {
                        const Key& k = e.keys[i];
                        int t[3];
                        for (int r = 0; r < 3; ++r) {
                            int ws = 0;
                            for (int c = 0; c < 3; ++c) ws += k[r + 3 * c] * s[c];
                            t[r] = ((k[9 + r] + s[r] - ws) % 24 + 24) % 24;
                        }
                        all = present[index[i] * 13824 + (t[0] * 24 + t[1]) * 24 + t[2]];
                    }
                    if (all) return e.number;
                }
    }
    return 0;
}

std::vector<_SYMMPOS> movedOrigin(const std::vector<Key>& keys, const int s[3]) {
    std::vector<_SYMMPOS> out;
    for (const Key& k : keys) {
        _SYMMPOS p;
        std::copy(k.begin(), k.begin() + 9, p.W);
        for (int r = 0; r < 3; ++r) {
            int ws = 0;
            for (int c = 0; c < 3; ++c) ws += k[r + 3 * c] * s[c];
            p.t[r] = (k[9 + r] + s[r] - ws) / 24.0;
        }
        out.push_back(p);
    }
    return out;
}

// A setting of each of the 230 groups at an origin of its own, and the same operations
// with one translation moved by 1/24 (mostly no group at all, sometimes another one).
TEST(GroupNumber, SolvedShiftAgreesWithTheSearchOfEveryShift) {
    const std::vector<Setting> table = tableSettings();
    ASSERT_GT(table.size(), 500u);
    std::set<int> numbers;
    int found = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const Setting& e = table[i];
        // The first setting of each group: the search of every shift is slow under the
        // sanitizers.
        if (!numbers.insert(e.number).second) continue;
        const int s[3] = {(int)(i * 5 % 24), (int)(i * 7 % 24), (int)(i * 11 % 24)};
        std::vector<_SYMMPOS> ops = movedOrigin(e.keys, s);
        SCOPED_TRACE(std::to_string(e.number) + " shifted");
        int want = searchedNumber(table, ops);
        EXPECT_EQ(want, e.number);
        EXPECT_EQ(international_number(ops.data(), (int)ops.size()), want);
        found += want != 0;
        if (ops.size() < 2) continue;
        std::vector<_SYMMPOS> odd = ops;
        odd.back().t[i % 3] += 1.0 / 24;
        SCOPED_TRACE("one translation moved");
        EXPECT_EQ(international_number(odd.data(), (int)odd.size()), searchedNumber(table, odd));
    }
    EXPECT_EQ(numbers.size(), 230u);
    EXPECT_EQ(found, 230);
}

// The same settings at origins off the 24ths (as a file writes -y+0.3,x+0.1,z): each is
// known as its group, and the shift found moves the table's operations onto them.
TEST(GroupNumber, AnyOriginIsFound) {
    const std::vector<Setting> table = tableSettings();
    std::set<int> numbers;
    for (size_t i = 0; i < table.size(); ++i) {
        const Setting& e = table[i];
        if (!numbers.insert(e.number).second) continue;
        const int grid[3] = {(int)(i * 5 % 24), (int)(i * 7 % 24), (int)(i * 11 % 24)};
        const double off[3] = {0.0137, 0.0291, 0.0073};
        std::vector<_SYMMPOS> ops = movedOrigin(e.keys, grid);
        for (_SYMMPOS& p : ops)
            for (int r = 0; r < 3; ++r) {
                p.t[r] += off[r];
                for (int c = 0; c < 3; ++c) p.t[r] -= p.W[r + 3 * c] * off[c];
            }
        SCOPED_TRACE(e.number);
        double shift[3];
        ASSERT_EQ(internationalNumberAtAnyOrigin(ops.data(), (int)ops.size(), shift), e.number);
        // Moved back by the shift, the translations lie on the 24ths again.
        for (const _SYMMPOS& p : ops)
            for (int r = 0; r < 3; ++r) {
                double t = p.t[r] - shift[r];
                for (int c = 0; c < 3; ++c) t += p.W[r + 3 * c] * shift[c];
                EXPECT_NEAR(t * 24, std::round(t * 24), 1e-6);
            }
    }
    EXPECT_EQ(numbers.size(), 230u);
}

}  // namespace
