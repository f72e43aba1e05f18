#include "model/symmetry/cell_metric.h"

#include <gtest/gtest.h>

#include <vector>

#include "symmetry/rotation_op.h"

namespace {

_CELLPARAM cellOf(std::initializer_list<float> params, std::initializer_list<float> esds = {}) {
    _CELLPARAM c{};
    int i = 0;
    for (float v : params) c.params()[i++] = v;
    i = 0;
    for (float e : esds) c.esd[i++] = e;
    return c;
}

TEST(CellMetric, RotationsMustKeepTheCell) {
    const _SYMMPOS identity = rotation({1, 0, 0, 0, 1, 0, 0, 0, 1});
    const _SYMMPOS threeFold = rotation({0, -1, 0, 1, -1, 0, 0, 0, 1});  // -y, x-y, z
    const _SYMMPOS fourFold = rotation({0, -1, 0, 1, 0, 0, 0, 0, 1});    // -y, x, z
    const _SYMMPOS twoFoldB = rotation({-1, 0, 0, 0, 1, 0, 0, 0, -1});   // -x, y, -z
    const _SYMMPOS diagonal = rotation({0, 0, 1, 1, 0, 0, 0, 1, 0});     // z, x, y
    const _SYMMPOS twoFoldA = rotation({1, 0, 0, 0, -1, 0, 0, 0, -1});   // x, -y, -z
    const struct {
        const char* name;
        std::vector<_SYMMPOS> ops;
        _CELLPARAM cell;
        bool fits;
        int op;
    } cases[] = {
        {"hexagonal", {identity, threeFold}, cellOf({3.25f, 3.25f, 5.2f, 90, 90, 120}), true, -1},
        {"hexagonal at right angles",
         {identity, threeFold},
         cellOf({3.25f, 3.25f, 5.2f, 90, 90, 90}),
         false,
         1},
        // 0.3 % between a and b is more than rounding ...
        {"tetragonal, b off", {identity, fourFold}, cellOf({4, 4.012f, 6, 90, 90, 90}), false, 1},
        // ... unless the esds allow it.
        {"tetragonal within esds",
         {identity, fourFold},
         cellOf({4, 4.012f, 6, 90, 90, 90}, {0.005f, 0.005f}),
         true,
         -1},
        {"rounded tetragonal",
         {identity, fourFold},
         cellOf({4, 4.002f, 6, 90, 90, 90.04f}),
         true,
         -1},
        {"monoclinic", {identity, twoFoldB}, cellOf({5, 6, 7, 90, 103, 90}), true, -1},
        {"monoclinic with gamma", {identity, twoFoldB}, cellOf({5, 6, 7, 90, 103, 92}), false, 1},
        {"rhombohedral", {identity, diagonal}, cellOf({5, 5, 5, 80, 80, 80}), true, -1},
        {"rhombohedral, one angle off",
         {identity, diagonal},
         cellOf({5, 5, 5, 80, 80, 81}),
         false,
         1},
        {"no operations", {}, cellOf({5, 6, 7, 70, 80, 100}), true, -1},
        // Each pair is weighed with the esds of its own two values: a large esd of c
        // does not let a and b part ...
        {"tetragonal, esd of c",
         {identity, fourFold},
         cellOf({4, 4.5f, 10, 90, 90, 90}, {0.001f, 0.001f, 0.5f}),
         false,
         1},
        // ... nor one of beta a gamma of 93 degrees in a cubic cell ...
        {"cubic, esd of beta",
         {identity, diagonal, fourFold},
         cellOf({5, 5, 5, 90, 90, 93}, {0, 0, 0, 0, 2, 0}),
         false,
         1},
        // ... while a right angle written 90.05 is within the rounding of one value, and
        // hexagonal edges within their esds turn gamma by less than those esds allow.
        {"orthorhombic, beta rounded",
         {identity, twoFoldA},
         cellOf({5, 6, 7, 90, 90.05f, 90}),
         true,
         -1},
        {"hexagonal edges within esds",
         {identity, threeFold},
         cellOf({3.25f, 3.27f, 5.2f, 90, 90, 120}, {0.02f, 0.02f, 0.02f}),
         true,
         -1},
        {"hexagonal edges beyond esds",
         {identity, threeFold},
         cellOf({3.25f, 3.27f, 5.2f, 90, 90, 120}, {0.002f, 0.002f, 0.002f}),
         false,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CellMisfit m = cellMisfit(c.cell, c.ops.data(), (int)c.ops.size());
        EXPECT_EQ(m.fits, c.fits);
        EXPECT_EQ(m.op, c.op);
    }
    // What the operation makes of the cell, for the log: the three-fold axis turns a right
    // angle between a and b into its supplement's neighbour, 135 degrees.
    const _CELLPARAM square = cellOf({3, 3, 5, 90, 90, 90});
    const std::vector<_SYMMPOS> hex = {identity, threeFold};
    const CellMisfit m = cellMisfit(square, hex.data(), 2);
    EXPECT_NEAR(m.turned[0], 3, 1e-5);
    EXPECT_NEAR(m.turned[1], 3 * std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(m.turned[5], 135, 1e-4);
}

}  // namespace
