/*
 * Checks the polygon that CreateLatticePlane cuts from a box around the drawing range, for a plane
 * given by h, k, l and a distance from the origin along its normal. The fixture holds the cell
 * matrix, the range and one plane. A test may change the cell or range first, and build() then
 * cuts the polygon with them and returns its corners in Cartesian coordinates. The expected
 * corners put the box 0.1 of a cell beyond the range on each side, so 0 to 1 in the 10 A cube runs
 * from -1 to 11.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/build/lattice_planes.h"
#include "model/math/matrix3d.h"

namespace {

struct P3 {
    double x, y, z;
};

class LatticePlane : public ::testing::Test {
  protected:
    double R[3][3];
    float range[6] = {0, 1, 0, 1, 0, 1};
    _LATTICEPL plane;

    void cell(float a, float b, float c, float al, float be, float ga) {
        float p[6] = {a, b, c, al, be, ga};
        Matrix3d::SetR_to_XYZ(R, p);
    }
    void SetUp() override { cell(10, 10, 10, 90, 90, 90); }
    void setRange(float lo, float hi) {
        for (int k = 0; k < 3; ++k) {
            range[2 * k] = lo;
            range[2 * k + 1] = hi;
        }
    }
    // Reuses the fixture's plane, so a second call also shows whether the earlier polygon is
    // replaced. The corners are copied out and stay valid after the next build.
    std::vector<P3> build(int h, int k, int l, float distance) {
        plane.h = h;
        plane.k = k;
        plane.l = l;
        plane.distance = distance;
        CreateLatticePlane(plane, range, R);
        std::vector<P3> v;
        for (float* p : plane.vertices) v.push_back({p[0], p[1], p[2]});
        return v;
    }
    // The polygon equals the expected corners in this cyclic order.
    static void expectCycle(const std::vector<P3>& got, const std::vector<P3>& want) {
        // A failed ASSERT leaves only this helper, and the calling test goes on.
        ASSERT_EQ(got.size(), want.size());
        size_t n = want.size(), start = n;
        // Finds the expected corner that matches got[0], and the comparison then runs forward from
        // it with wrap-around. Any starting corner passes, but a reversed polygon fails. An empty
        // `want` fails too, since start then equals n.
        for (size_t s = 0; s < n; ++s)
            if (std::fabs(got[0].x - want[s].x) + std::fabs(got[0].y - want[s].y) +
                    std::fabs(got[0].z - want[s].z) <
                1e-4)
                start = s;
        ASSERT_LT(start, n) << "first corner not expected";
        for (size_t i = 0; i < n; ++i) {
            const P3& w = want[(start + i) % n];
            EXPECT_NEAR(got[i].x, w.x, 1e-4) << i;
            EXPECT_NEAR(got[i].y, w.y, 1e-4) << i;
            EXPECT_NEAR(got[i].z, w.z, 1e-4) << i;
        }
    }
};

TEST_F(LatticePlane, CubeSectionInItsOrder) {
    auto v = build(0, 0, 1, 5);
    ASSERT_EQ(v.size(), 4u);
    // Compared index by index, so the first corner and the direction are fixed here, unlike in
    // expectCycle.
    const P3 want[4] = {{-1, -1, 5}, {11, -1, 5}, {11, 11, 5}, {-1, 11, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, want[i].x, 1e-4) << i;
        EXPECT_NEAR(v[i].y, want[i].y, 1e-4) << i;
        EXPECT_NEAR(v[i].z, want[i].z, 1e-4) << i;
    }
    EXPECT_NEAR(plane.normal[0], 0, 1e-6);
    EXPECT_NEAR(plane.normal[1], 0, 1e-6);
    EXPECT_NEAR(plane.normal[2], 1, 1e-6);
}

// The box ends at z = 11, so a plane at 12 misses it.
TEST_F(LatticePlane, PlaneBeyondTheBoxHasNoCorners) {
    build(0, 0, 1, 5);
    EXPECT_TRUE(build(0, 0, 1, 12).empty());  // the old polygon is dropped too
    EXPECT_TRUE(build(0, 0, 0, 5).empty());   // (0 0 0) defines no plane
}

TEST_F(LatticePlane, TriangleThroughTheOrigin) {
    // The plane is x + y + z = 0. With two coordinates at the box's low side, -1, the third is 2.
    expectCycle(build(1, 1, 1, 0), {{2, -1, -1}, {-1, 2, -1}, {-1, -1, 2}});
}

TEST_F(LatticePlane, BoxFollowsTheRangeOnBothSides) {
    // 0.2 .. 0.8 gives a box of 0.1 .. 0.9 of the cell.
    setRange(0.2f, 0.8f);
    expectCycle(build(0, 0, 1, 5), {{1, 1, 5}, {9, 1, 5}, {9, 9, 5}, {1, 9, 5}});
    // A range wholly below zero keeps its box there: -1.6 .. -0.4.
    setRange(-1.5f, -0.5f);
    expectCycle(build(0, 0, 1, -10),
                {{-16, -16, -10}, {-4, -16, -10}, {-4, -4, -10}, {-16, -4, -10}});
    // The range is still the negative one, whose box ends at z = -4.
    EXPECT_TRUE(build(0, 0, 1, 5).empty());
}

TEST_F(LatticePlane, PlaneInABoxFaceGivesOnePolygon) {
    // The plane coincides with the top of the box, where several edges meet at each corner; the
    // size check in expectCycle rejects repeated corners.
    expectCycle(build(0, 0, 1, 11), {{-1, -1, 11}, {11, -1, 11}, {11, 11, 11}, {-1, 11, 11}});
}

// In a triclinic cell every corner lies on the plane and on the box, and the
// polygon turns counter-clockwise about the plane normal.
TEST_F(LatticePlane, TriclinicCornersLieOnPlaneAndBox) {
    cell(5.2f, 6.1f, 7.3f, 78, 95, 104);
    float cellp[6] = {5.2f, 6.1f, 7.3f, 78, 95, 104};
    double C[3][3], F[3][3];
    Matrix3d::SetC_to_XYZ(C, cellp);
    Matrix3d::SetC_to_XYZ(F, cellp);
    // Inverted in place, F turns Cartesian corners into cell fractions, which can be compared with
    // the box limits -0.6 and 1.6.
    Matrix3d::Inverse(F);
    setRange(-0.5f, 1.5f);
    const int hkl[][3] = {{1, 0, 0}, {1, 1, 0}, {1, -1, 2}, {2, 1, 3}, {0, 1, -1}};
    for (const auto& m : hkl) {
        auto v = build(m[0], m[1], m[2], 1.0f);
        ASSERT_GE(v.size(), 3u);
        double n[3] = {plane.normal[0], plane.normal[1], plane.normal[2]};
        for (const P3& p : v) {
            EXPECT_NEAR(n[0] * p.x + n[1] * p.y + n[2] * p.z, 1.0, 1e-4);
            double r[3] = {p.x, p.y, p.z}, f[3];
            Matrix3d::Transform(F, r, f);
            for (int k = 0; k < 3; ++k) {
                EXPECT_GE(f[k], -0.6 - 1e-4);
                EXPECT_LE(f[k], 1.6 + 1e-4);
            }
        }
        // Splits the polygon into a fan of triangles from corner 0. Each cross product must point
        // along the normal; the strict comparison also rejects triangles without area.
        for (size_t i = 0; i + 2 < v.size(); ++i) {
            const P3 &a = v[0], &b = v[i + 1], &c = v[i + 2];
            double u[3] = {b.x - a.x, b.y - a.y, b.z - a.z},
                   w[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
            double cr[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                            u[0] * w[1] - u[1] * w[0]};
            EXPECT_GT(cr[0] * n[0] + cr[1] * n[1] + cr[2] * n[2], 0) << m[0] << m[1] << m[2];
        }
    }
}

TEST_F(LatticePlane, AllPlanesInListOrder) {
    objVector<_LATTICEPL> planes;
    for (int d : {2, 5, 30}) {
        _LATTICEPL* p = new _LATTICEPL;
        // Only l is set: the expected corners rely on h and k being zero in a new _LATTICEPL.
        p->l = 1;
        p->distance = (float)d;
        planes.push_back(p);
    }
    CreateAllPlane(planes, range, R);
    EXPECT_EQ(planes[0]->vertices.size(), 4u);
    EXPECT_EQ(planes[1]->vertices.size(), 4u);
    // The plane at 30 lies beyond the box, yet keeps its place in the list with an empty polygon.
    EXPECT_EQ(planes[2]->vertices.size(), 0u);
    EXPECT_NEAR(planes[0]->vertices[0][2], 2, 1e-5);
}

}  // namespace
