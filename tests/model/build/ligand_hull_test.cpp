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

void expectSameFaces(const Set& L, const std::string& name) {
    SCOPED_TRACE(name);
    LigandFaces want, got;
    ligandFacesByTriples(L, want);
    ligandFacesByHull(L, got);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(got.end, want.end);
    EXPECT_EQ(got.ligands, want.ligands);
    for (size_t f = 0; f < want.size(); ++f) {
        EXPECT_EQ(got.normals[f].x, want.normals[f].x) << "face " << f;
        EXPECT_EQ(got.normals[f].y, want.normals[f].y) << "face " << f;
        EXPECT_EQ(got.normals[f].z, want.normals[f].z) << "face " << f;
    }
}

// The ligand sets as the builder makes them: float positions relative to a centre.
Set rounded(const Set& in, const Vector3d& centre = {0.37, -1.21, 2.05}) {
    Set out;
    for (const Vector3d& p : in) {
        const float a[3] = {(float)(centre.x + p.x), (float)(centre.y + p.y),
                            (float)(centre.z + p.z)};
        const float c[3] = {(float)centre.x, (float)centre.y, (float)centre.z};
        out.push_back({(double)a[0] - c[0], (double)a[1] - c[1], (double)a[2] - c[2]});
    }
    return out;
}

Set scaled(Set s, double k) {
    for (Vector3d& p : s) p = k * p;
    return s;
}

// The points of the cubic lattice within sqrt(r2) of the origin, the origin left out.
Set latticeShell(int r2) {
    Set s;
    for (int x = -2; x <= 2; ++x)
        for (int y = -2; y <= 2; ++y)
            for (int z = -2; z <= 2; ++z) {
                const int d = x * x + y * y + z * z;
                if (d > 0 && d <= r2) s.push_back({(double)x, (double)y, (double)z});
            }
    return s;
}

Set shuffled(Set s, unsigned seed) {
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
        expectSameFaces(rounded(scaled(k.L, 2.1)), k.name);
        for (unsigned seed = 1; seed <= 5; ++seed)
            expectSameFaces(rounded(shuffled(scaled(k.L, 2.1), seed)),
                            std::string(k.name) + " shuffled " + std::to_string(seed));
    }
    // the cuboctahedron: the twelve (+-1, +-1, 0) points, squares and triangles
    Set cubo;
    for (const Vector3d& p : latticeShell(2))
        if (p.x * p.x + p.y * p.y + p.z * p.z == 2) cubo.push_back(p);
    ASSERT_EQ(cubo.size(), 12u);
    expectSameFaces(rounded(scaled(cubo, 1.4)), "cuboctahedron");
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
            expectSameFaces(rounded(L),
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
        {"lattice shell of 26", latticeShell(3)},
        {"lattice shell of 32", latticeShell(4)},  // 26 and the six (+-2, 0, 0)
        {"lattice shell at 0.01 A", scaled(latticeShell(4), 0.01)},
        {"octahedron at 0.01 A", scaled(oct, 0.005)},
    };
    for (const auto& k : cases) {
        expectSameFaces(rounded(k.L), k.name);
        for (unsigned seed = 1; seed <= 5; ++seed)
            expectSameFaces(rounded(shuffled(k.L, seed)),
                            std::string(k.name) + " shuffled " + std::to_string(seed));
    }
}

namespace {
// Points spread evenly over a sphere of the given radius (a Fibonacci spiral).
Set Sphere(size_t n, double r) {
    Set s;
    const double turn = M_PI * (3 - std::sqrt(5.0));
    for (size_t k = 0; k < n; ++k) {
        const double z = 1 - (2 * k + 1.0) / (double)n, rho = std::sqrt(1 - z * z);
        s.push_back({r * rho * std::cos(turn * k), r * rho * std::sin(turn * k), r * z});
    }
    return s;
}

// Each point moved by up to `amount` along each axis.
Set Jittered(Set s, double amount, std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-amount, amount);
    for (Vector3d& p : s) p = p + Vector3d(u(rng), u(rng), u(rng));
    return s;
}
}  // namespace

// Ligands a little off a common plane, as split sites and positions written with
// few decimals give them: the faces that the test of every triple finds among them
// depend on how the ligands lean, and the hull must propose each of them.
TEST(LigandHull, NearlyCoplanarLigandsAsByEveryTriple) {
    std::mt19937 rng(2026);
    std::uniform_real_distribution<double> u(-1, 1);
    auto onCubeFaces = [&](int perFace) {
        Set s;
        for (int axis = 0; axis < 3; ++axis)
            for (double side : {-1.6, 1.6})
                for (int k = 0; k < perFace; ++k) {
                    double p[3] = {1.4 * u(rng), 1.4 * u(rng), 1.4 * u(rng)};
                    p[axis] = side;
                    s.push_back({p[0], p[1], p[2]});
                }
        return s;
    };
    auto twoPlanes = [&](int perPlane) {
        Set s;
        for (double z : {-1.2, 1.2})
            for (int k = 0; k < perPlane; ++k) s.push_back({2.2 * u(rng), 2.2 * u(rng), z});
        return s;
    };
    auto withNearDuplicates = [&](size_t n, size_t twins) {
        Set s = Sphere(n, 2.1);
        for (size_t k = 0; k < twins; ++k) s.push_back(s[(k * 7) % n]);
        return s;
    };
    Set cubo;
    for (const Vector3d& p : latticeShell(2))
        if (p.x * p.x + p.y * p.y + p.z * p.z == 2) cubo.push_back(p);
    Set cappedAntiprism;
    for (int k = 0; k < 4; ++k) {
        const double t = k * M_PI / 2, w = t + M_PI / 4;
        cappedAntiprism.push_back({2 * std::cos(t), 2 * std::sin(t), 1});
        cappedAntiprism.push_back({2 * std::cos(w), 2 * std::sin(w), -1});
    }
    cappedAntiprism.push_back({0, 0, 2.2});
    const struct {
        std::string name;
        Set L;
    } shapes[] = {
        {"lattice shell of 18", scaled(latticeShell(2), 1.5)},
        {"lattice shell of 26", scaled(latticeShell(3), 1.2)},
        {"cuboctahedron", scaled(cubo, 1.5)},
        {"capped square antiprism", cappedAntiprism},
        {"two points on each cube face", onCubeFaces(2)},
        {"three points on each cube face", onCubeFaces(3)},
        {"two parallel planes of five", twoPlanes(5)},
        {"two parallel planes of eight", twoPlanes(8)},
        {"sphere of 12 with 3 near-duplicates", withNearDuplicates(12, 3)},
        {"sphere of 24 with 6 near-duplicates", withNearDuplicates(24, 6)},
    };
    for (const auto& shape : shapes)
        for (double amount : {1e-6, 1e-5, 5e-5, 1e-4, 3e-4, 1e-3})
            for (int round = 0; round < 12; ++round)
                expectSameFaces(rounded(Jittered(shape.L, amount, rng)),
                                shape.name + ", moved by " + std::to_string(amount) + ", round " +
                                    std::to_string(round));
}

// Where no ligand comes near the plane of another face, the hull puts only the
// faces themselves to the triple test: shells beyond a few ligands go through it.
TEST(LigandHull, ShellsOfManyLigandsTestOnlyTheirFaces) {
    std::mt19937 rng(7);
    for (size_t n : {kTriplesUpTo + 1, (size_t)12, (size_t)20, (size_t)32}) {
        const Set L = rounded(Jittered(Sphere(n, 2.1), 0.02, rng));
        SCOPED_TRACE(std::to_string(n) + " ligands");
        size_t tested = 0;
        LigandFaces faces;
        ligandFaces(L, faces, &tested);
        EXPECT_EQ(tested, faces.size());
        EXPECT_EQ(faces.size(), 2 * n - 4);  // all triangles: every ligand a vertex
        expectSameFaces(L, std::to_string(n) + " ligands");
    }
}
