// The origin shift of every group with two origin choices, proved by orbits: a
// general point's orbit under origin 1, moved to origin 2, is its orbit under the
// operations of origin 2, and both agree with gemmi's ":1" and ":2" settings
// (tests/fixtures/model/origin_orbits.txt, scripts/gen_origin_orbits.py).
#include "model/symmetry/origin_shifts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "model/symmetry/cell_setting.h"
#include "model/symmetry/setting_numbers.h"
#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

// One record of the fixture: a point and its orbit under each origin choice, both orbits with the
// same number of points.
struct GemmiOrbits {
    int number;
    Point p;
    std::vector<Point> orbit1, orbit2;
};

// A record is a leading word, the group number, the orbit size m, the point, then m points for
// origin 1 and m for origin 2. A file that cannot be opened gives an empty list, which the size
// check in the first test catches.
std::vector<GemmiOrbits> readOrbits() {
    std::ifstream in(std::string(ZELK_TEST_DIR) + "/fixtures/model/origin_orbits.txt");
    std::vector<GemmiOrbits> out;
    std::string word;
    while (in >> word) {
        GemmiOrbits g;
        int m = 0;
        in >> g.number >> m >> g.p[0] >> g.p[1] >> g.p[2];
        for (auto* orbit : {&g.orbit1, &g.orbit2})
            for (int i = 0; i < m; ++i) {
                Point q;
                in >> q[0] >> q[1] >> q[2];
                orbit->push_back(q);
            }
        out.push_back(g);
    }
    return out;
}

const float kCell[6] = {7, 8, 9, 90, 90, 90};

// The groups with six axis settings number them 1 to 6 at origin 1 and 7 to 12 at origin 2, so
// group 48 gives 7; the other two-origin groups have their second origin at setting 2.
int secondOriginSetting(int number) {
    return has_second_origin_setting(number) ? 7 : 2;
}

TEST(OriginShifts, TheTableHoldsExactlyTheGroupsWithTwoOrigins) {
    std::vector<GemmiOrbits> all = readOrbits();
    // Has to stop the test on a mismatch, because the loop below indexes the records by table row.
    // It also expects both in the same order.
    ASSERT_EQ(all.size(), (size_t)N_TWO_ORIGIN_GROUPS);
    for (int k = 0; k < N_TWO_ORIGIN_GROUPS; ++k)
        EXPECT_EQ(two_origin_groups[k].number, all[k].number);
    for (int n = 1; n <= 230; ++n) {
        bool listed = find_origin_shift(n) != nullptr;
        bool five = n == 48 || n == 50 || n == 59 || n == 68 || n == 70;
        EXPECT_EQ(has_second_origin_setting(n), five) << n;
        // A group without a second origin reports choice 1 even when asked about setting 7.
        if (!listed) {
            EXPECT_EQ(origin_choice_of(n, 7), 1) << n;
        }
    }
    // the orthorhombic ones carry the texts of the origin choice
    for (const OriginShift& row : two_origin_groups)
        EXPECT_EQ(row.text1 != nullptr, row.number <= 74) << row.number;
}

TEST(OriginShifts, OrbitAtOrigin1ShiftedIsOrbitAtOrigin2AndGemmis) {
    ProgramDir dir(shippedDataDir());
    for (const GemmiOrbits& g : readOrbits()) {
        SCOPED_TRACE(g.number);
        const OriginShift* row = find_origin_shift(g.number);
        ASSERT_NE(row, nullptr);
        auto one = makePhase(g.number, 1, kCell);
        auto two = makePhase(g.number, secondOriginSetting(g.number), kCell);
        ASSERT_GT(generate_operations(*one), 0);
        ASSERT_GT(generate_operations(*two), 0);

        // Both settings are held against gemmi before the shift is tried, so a failure further
        // down points to the shift and not to the operations.
        std::vector<Point> o1 = orbitOf(*one, g.p);
        EXPECT_TRUE(sameModLattice(o1, g.orbit1)) << "origin 1 differs from gemmi";
        EXPECT_TRUE(sameModLattice(orbitOf(*two, g.p), g.orbit2)) << "origin 2 differs from gemmi";

        // Coordinates at origin 2 are those at origin 1 minus v. The starting point has to move
        // along with its orbit, since g.p itself would start a different orbit there. For example,
        // -x+1/2 with v = 1/4 becomes -x: the new translation is 1/2 - 1/4 - 1/4 = 0.
        Point moved = g.p;
        for (int i = 0; i < 3; ++i) moved[i] -= row->v[i];
        std::vector<Point> shifted = o1;
        for (Point& q : shifted)
            for (int i = 0; i < 3; ++i) q[i] -= row->v[i];
        EXPECT_TRUE(sameModLattice(shifted, orbitOf(*two, moved))) << "wrong shift";
    }
}

// In every axis setting of the five orthorhombic groups the shift, carried into
// the phase's axes, maps the orbit at one origin onto the orbit at the other.
TEST(OriginShifts, HoldInEveryOrthorhombicAxisSetting) {
    ProgramDir dir(shippedDataDir());
    const Point p = {0.1234, 0.3141, 0.0417};
    for (const OriginShift& row : two_origin_groups) {
        if (!has_second_origin_setting(row.number)) continue;
        // The same axes at the other origin are six settings further on, so axes 2 is paired with
        // 8.
        for (int axes = 1; axes <= 6; ++axes) {
            SCOPED_TRACE(testing::Message() << row.number << " axes " << axes);
            auto one = makePhase(row.number, axes, kCell);
            auto two = makePhase(row.number, axes + 6, kCell);
            ASSERT_GT(generate_operations(*one), 0);
            ASSERT_GT(generate_operations(*two), 0);
            Matrix4d from = setting_frame(row.number, axes, one->cell.P);
            Matrix4d to = setting_frame(row.number, axes + 6, two->cell.P);
            // The inverse must be taken before the product: from leads out of the first setting
            // into the common frame, and the inverse of to leads from there into the second.
            to.Inverse();
            to.MultR(from);  // coordinates at origin 1 -> origin 2
            std::vector<Point> mapped;
            for (Point q : orbitOf(*one, p)) {
                Point r;
                Matrix4d::Transform(to.m, q.data(), r.data());
                mapped.push_back(r);
            }
            // The starting point goes through the same map as the orbit, so both sides describe
            // one physical point.
            Point pm;
            Matrix4d::Transform(to.m, p.data(), pm.data());
            EXPECT_TRUE(sameModLattice(mapped, orbitOf(*two, pm)));
        }
    }
}

}  // namespace
