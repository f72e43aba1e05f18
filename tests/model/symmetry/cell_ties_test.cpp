/*
 * Checks which of the six cell parameters must change together under a set of rotations. Each case
 * lists plain rotation matrices, which the loop turns into operations for FindCellTies. The result
 * gives every parameter the index of the first member of its group, and a sign telling whether it
 * changes with that member or against it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "model/symmetry/cell_ties.h"

namespace {

struct Rotation {
    double W[3][3];
};
const Rotation kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Rotation kInversion = {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
const Rotation kTwoFoldB = {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}};         // -x, y, -z
const Rotation kThreeFoldC = {{{0, -1, 0}, {1, -1, 0}, {0, 0, 1}}};       // -y, x-y, z
const Rotation kFourFoldC = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};         // -y, x, z
const Rotation kThreeFoldDiagonal = {{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}};  // z, x, y
// This rotation takes b to a and c to -c, so the angle between b and c becomes the one between a
// and -c, 180 - beta. If alpha is 91, beta must be 89.
const Rotation kTwoFoldAB = {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}};         // y, x, -z

// Groups and signs over a, b, c, alpha, beta, gamma.
TEST(CellTies, AxesTheOperationsExchangeAreOneParameter) {
    struct Case {
        const char* name;
        std::vector<Rotation> ops;
        int group[6], sign[6];
    } cases[] = {
        {"triclinic", {kIdentity, kInversion}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}},
        {"monoclinic", {kIdentity, kTwoFoldB, kInversion}, {0, 1, 2, 3, 4, 5}, {1, 1, 1, 1, 1, 1}},
        {"trigonal", {kIdentity, kThreeFoldC}, {0, 0, 2, 3, 3, 5}, {1, 1, 1, 1, 1, 1}},
        {"tetragonal", {kIdentity, kFourFoldC}, {0, 0, 2, 3, 3, 5}, {1, 1, 1, 1, 1, 1}},
        {"cubic or rhombohedral",
         {kIdentity, kThreeFoldDiagonal},
         {0, 0, 0, 3, 3, 3},
         {1, 1, 1, 1, 1, 1}},
        // alpha = 180 - beta: their errors are opposite.
        {"two-fold along a+b", {kIdentity, kTwoFoldAB}, {0, 0, 2, 3, 3, 5}, {1, 1, 1, 1, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        objVector<Matrix4d> ops;
        for (const Rotation& r : c.ops) {
            double W[3][3];
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) W[i][j] = r.W[i][j];
            ops.push_back(new Matrix4d);
            ops.back()->Initialize(W);
        }
        CellTies t = FindCellTies(ops);
        // A parameter tied to no earlier one carries its own index, as c does with 2 in the
        // tetragonal case.
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(t.group[k], c.group[k]) << k;
            EXPECT_EQ(t.sign[k], c.sign[k]) << k;
        }
    }
}

}  // namespace
