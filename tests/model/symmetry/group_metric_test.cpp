/*
 * Runs groupMetric on the rotations of six point groups and checks which cell edges and angles
 * those rotations tie together or fix. Each table row names only generators; groupOf multiplies
 * them out, so the function under test is given a whole group. Rows cover unusual axes as well as
 * standard ones, since the ties have to come from the matrices and not from a crystal system's
 * name.
 */
#include "model/symmetry/group_metric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "symmetry/rotation_op.h"

namespace {

// The closure of the generators under products: the rotations of their group.
std::vector<_SYMMPOS> groupOf(std::vector<_SYMMPOS> ops) {
    // The list grows while it is walked and its size is read again on each pass, so products are
    // multiplied in turn, in both orders. The loop ends once no product is new, which needs
    // generators of finite order: the six-fold one stops at six matrices.
    for (size_t i = 0; i < ops.size(); ++i)
        for (size_t j = 0; j <= i; ++j)
            for (int order = 0; order < 2; ++order) {
                const _SYMMPOS& a = order ? ops[i] : ops[j];
                const _SYMMPOS& b = order ? ops[j] : ops[i];
                _SYMMPOS p{};
                for (int r = 0; r < 3; ++r)
                    for (int c = 0; c < 3; ++c)
                        for (int k = 0; k < 3; ++k)
                            p.W[r + 3 * c] += a.W[r + 3 * k] * b.W[k + 3 * c];
                bool known = false;
                for (const _SYMMPOS& q : ops) known = known || std::equal(q.W, q.W + 9, p.W);
                if (!known) ops.push_back(p);
            }
    return ops;
}

TEST(GroupMetric, TiesComeFromTheRotations) {
    const _SYMMPOS identity = rotation({1, 0, 0, 0, 1, 0, 0, 0, 1});
    const struct {
        const char* name;
        std::vector<_SYMMPOS> generators;
        // Index of the edge this one is tied to, -1 for a free edge; lengthRatio is this edge over
        // that one. In the diagonal basis a is the diagonal of a square of side b, so b / a =
        // sqrt(0.5).
        int lengthFollows[3];
        double lengthRatio[3];
        double fixed[3];  // the fixed angle, 0 for a free one
        int angleFollows[3];
    } cases[] = {
        {"triclinic", {identity}, {-1, -1, -1}, {1, 1, 1}, {0, 0, 0}, {-1, -1, -1}},
        {"monoclinic, unique axis a",
         {rotation({1, 0, 0, 0, -1, 0, 0, 0, -1})},
         {-1, -1, -1},
         {1, 1, 1},
         {0, 90, 90},
         {-1, -1, -1}},
        {"six-fold axis",
         {rotation({1, -1, 0, 1, 0, 0, 0, 0, 1})},  // x-y, x, z
         {-1, 0, -1},
         {1, 1, 1},
         {90, 90, 120},
         {-1, -1, -1}},
        {"rhombohedral axes",
         {rotation({0, 0, 1, 1, 0, 0, 0, 1, 0})},  // z, x, y
         {-1, 0, 0},
         {1, 1, 1},
         {0, 0, 0},
         {-1, 0, 0}},
        {"cubic",
         {rotation({0, 0, 1, 1, 0, 0, 0, 1, 0}), rotation({0, -1, 0, 1, 0, 0, 0, 0, 1})},
         {-1, 0, 0},
         {1, 1, 1},
         {90, 90, 90},
         {-1, -1, -1}},
        // A four-fold axis in the axes a + b, b: the first edge is the diagonal of the
        // square the second spans.
        {"four-fold axis, diagonal basis",
         {rotation({-1, -1, 0, 2, 1, 0, 0, 0, 1})},
         {-1, 0, -1},
         {1, std::sqrt(0.5), 1},
         {90, 90, 45},
         {-1, -1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<_SYMMPOS> ops = groupOf(c.generators);
        const GroupMetric m = groupMetric(ops.data(), (int)ops.size());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(m.lengthFollows[i], c.lengthFollows[i]) << i;
            if (m.lengthFollows[i] >= 0) {
                EXPECT_NEAR(m.lengthRatio[i], c.lengthRatio[i], 1e-9);
            }
            EXPECT_EQ(m.angleFixed[i], c.fixed[i] != 0) << i;
            if (m.angleFixed[i]) {
                EXPECT_NEAR(m.fixedAngle[i], c.fixed[i], 1e-9) << i;
            }
            EXPECT_EQ(m.angleFollows[i], c.angleFollows[i]) << i;
        }
    }
}

}  // namespace
