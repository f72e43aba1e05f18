// The faces that the hull proposes against the test of every triple: the same
// faces, in the same order, with the same ligands and normals, for regular
// polyhedra, random shells and degenerate ligand sets.
#include "model/build/ligand_hull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {
using Set = std::vector<Vector3d>;

void ExpectSameFaces(const Set& L, const std::string& name) {
    SCOPED_TRACE(name);
    const std::vector<LigandFace> want = LigandFacesByTriples(L);
    const std::vector<LigandFace> got = LigandFaces(L);
    ASSERT_EQ(got.size(), want.size());
    for (size_t f = 0; f < want.size(); ++f) {
        EXPECT_EQ(got[f].ligands, want[f].ligands) << "face " << f;
        EXPECT_EQ(got[f].normal.x, want[f].normal.x) << "face " << f;
        EXPECT_EQ(got[f].normal.y, want[f].normal.y) << "face " << f;
        EXPECT_EQ(got[f].normal.z, want[f].normal.z) << "face " << f;
    }
}

// The ligand sets as the builder makes them: float positions relative to a centre.
Set Rounded(const Set& in, const Vector3d& centre = {0.37, -1.21, 2.05}) {
    Set out;
    for (const Vector3d& p : in) {
        const float a[3] = {(float)(centre.x + p.x), (float)(centre.y + p.y),
                            (float)(centre.z + p.z)};
        const float c[3] = {(float)centre.x, (float)centre.y, (float)centre.z};
        out.push_back({(double)a[0] - c[0], (double)a[1] - c[1], (double)a[2] - c[2]});
    }
    return out;
}

Set Scaled(Set s, double k) {
    for (Vector3d& p : s) p = k * p;
    return s;
}

// The points of the cubic lattice within sqrt(r2) of the origin, the origin left out.
Set LatticeShell(int r2) {
    Set s;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -2; z <= 2; ++z) {
                const int d = x * x + y * y + z * z;
                if (d > 0 && d <= r2) s.push_back({(double)x, (double)y, (double)z});
            }
    return s;
}

Set Shuffled(Set s, unsigned seed) {
    std::mt19937 rng(seed);
    std::shuffle(s.begin(), s.end(), rng);
    return s;
}
}  // namespace

TEST(LigandHull, RegularPolyhedraAsByEveryTriple) {
    const double g = (1 + std::sqrt(5.0)) / 2;
    Set icosahedron;
    for (double a : {-1.0, 1.0})
        for (double b : {-g, g}) {
            icosahedron.push_back({0, a, b});
            icosahedron.push_back({a, b, 0});
            icosahedron.push_back({b, 0, a});
        }
    Set antiprism;
    for (int k = 0; k < 4; ++k) {
        const double t = k * M_PI / 2, u = t + M_PI / 4;
        antiprism.push_back({2 * std::cos(t), 2 * std::sin(t), 1});
        antiprism.push_back({2 * std::cos(u), 2 * std::sin(u), -1});
    }
    const struct {
        const char* name;
        Set L;
    } cases[] = {
        {"tetrahedron", {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}}},
        {"octahedron", {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}}},
        {"square pyramid", {{2, 0, -0.5}, {-2, 0, -0.5}, {0, 2, -0.5}, {0, -2, -0.5}, {0, 0, 2}}},
        {"cube",
         {{1, 1, 1},
          {1, 1, -1},
          {1, -1, 1},
          {1, -1, -1},
          {-1, 1, 1},
          {-1, 1, -1},
          {-1, -1, 1},
          {-1, -1, -1}}},
        {"icosahedron", icosahedron},
        {"square antiprism", antiprism},
        {"trigonal prism",
         {{1, 0, 1},
          {-0.5, 0.866, 1},
          {-0.5, -0.866, 1},
          {1, 0, -1},
          {-0.5, 0.866, -1},
          {-0.5, -0.866, -1}}},
    };
    for (const auto& k : cases) {
        ExpectSameFaces(Rounded(Scaled(k.L, 2.1)), k.name);
        for (unsigned seed = 1; seed <= 5; ++seed)
            ExpectSameFaces(Rounded(Shuffled(Scaled(k.L, 2.1), seed)),
                            std::string(k.name) + " shuffled " + std::to_string(seed));
    }
    // the cuboctahedron: the twelve (+-1, +-1, 0) points, squares and triangles
    Set cubo;
    for (const Vector3d& p : LatticeShell(2))
        if (p.x * p.x + p.y * p.y + p.z * p.z == 2) cubo.push_back(p);
    ASSERT_EQ(cubo.size(), 12u);
    ExpectSameFaces(Rounded(Scaled(cubo, 1.4)), "cuboctahedron");
}

TEST(LigandHull, RandomShellsAsByEveryTriple) {
    std::mt19937 rng(44);
    std::normal_distribution<double> normal(0, 1);
    std::uniform_real_distribution<double> radius(1.8, 2.4);
    for (size_t n : {3u, 4u, 5u, 6u, 8u, 12u, 20u, 32u})
        for (int round = 0; round < 40; ++round) {
            Set L;
            for (size_t i = 0; i < n; ++i) {
                Vector3d v(normal(rng), normal(rng), normal(rng));
                v.Normalize();
                L.push_back(radius(rng) * v);
            }
            ExpectSameFaces(Rounded(L),
                            std::to_string(n) + " ligands, round " + std::to_string(round));
        }
}

// Ligands in one plane, repeated, in a line, on a lattice: what rounding makes of
// such sets is the same either way.
TEST(LigandHull, DegenerateSetsAsByEveryTriple) {
    Set hexagon, grid, line, dup;
    for (int k = 0; k < 6; ++k)
        hexagon.push_back({2 * std::cos(k * M_PI / 3), 2 * std::sin(k * M_PI / 3), 0});
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            if (x || y) grid.push_back({1.5 * x, 1.5 * y, 0});
    for (int k = 1; k <= 5; ++k) line.push_back({0.5 * k, 0.25 * k, 0});
    const Set oct = {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}};
    dup = oct;
    dup.push_back(oct[0]);
    dup.push_back(oct[4]);
    dup.push_back(oct[4]);
    Set allSame(5, Vector3d(1, 1, 1));
    Set offCentre = {{3, 0, 0}, {4, 1, 0}, {4, -1, 0}, {4, 0, 1}, {4, 0, -1}};
    const struct {
        const char* name;
        Set L;
    } cases[] = {
        {"planar hexagon", hexagon},
        {"planar grid with the centre's own point missing", grid},
        {"collinear", line},
        {"duplicated vertices", dup},
        {"all at one point", allSame},
        {"centre outside its ligands", offCentre},
        {"lattice shell of 26", LatticeShell(3)},
        {"lattice shell of 32", LatticeShell(4)},  // 26 and the six (+-2, 0, 0)
        {"lattice shell at 0.01 A", Scaled(LatticeShell(4), 0.01)},
        {"octahedron at 0.01 A", Scaled(oct, 0.005)},
    };
    for (const auto& k : cases) {
        ExpectSameFaces(Rounded(k.L), k.name);
        for (unsigned seed = 1; seed <= 5; ++seed)
            ExpectSameFaces(Rounded(Shuffled(k.L, seed)),
                            std::string(k.name) + " shuffled " + std::to_string(seed));
    }
}
