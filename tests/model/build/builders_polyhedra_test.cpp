/*
 * Checks the polyhedra made from coordination shells that are put together by hand, with no bond
 * search involved. The fixture writes each centre's neighbours and its site's max_bonds directly,
 * then MakePolyhedra turns them into faces that the tests compare with known solids. Shells add up
 * in the shared vectors, so a test that wants a fresh round clears the atoms and resets max_bonds
 * before it adds the next centre. The ordering of polygon vertices is tested apart on bare points,
 * and the last test compares a build of several shells with builds of one shell each.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "builders_fixtures.h"
#include "model/build/polyhedra.h"
#include "model/core/log_capture.h"

using namespace builders_test;

namespace {

// A phase of hand-made atoms: centres with ligand lists set directly.
class Shells : public ::testing::Test {
  protected:
    // The sixth argument of NewRule, 1 here, lets the rule make polyhedra; with 0 it suppresses
    // them.
    void SetUp() override {
        sites.push_back(NewSite("Ti", 0, 0, 0));
        sites.push_back(NewSite("O", 0, 0, 0));
        rules.push_back(NewRule("Ti", "O", 0, 2.5f, 0, 1, 0));
    }
    // A centre of site 0 at c with ligands at c + L[k]; returns its index.
    size_t Centre(const float c[3], const std::vector<std::array<float, 3>>& L) {
        size_t index = atoms.size();
        ATOMX* centre = NewAtom(c[0], c[1], c[2], 0);
        atoms.push_back(centre);
        for (const auto& l : L) {
            ATOMX* o = NewAtom(c[0] + l[0], c[1] + l[1], c[2] + l[2], 1);
            atoms.push_back(o);
            // The link goes one way: the ligand's own list stays empty, so it has no shell of its
            // own.
            centre->neighbours.push_back(o);
        }
        // A shell counts as complete when it reaches the site's maximum, so this keeps the largest
        // shell added. The value never falls here; a test that starts again must reset it.
        sites[0]->max_bonds = std::max(sites[0]->max_bonds, (int)L.size());
        return index;
    }
    void Make() { MakePolyhedra(sites, atoms, rules, polyhedra); }

    // Every face runs counter-clockwise seen from outside and lies in its plane.
    void ExpectOutwardCounterClockwise(const POLYHEDRON* p) {
        for (const PolyFace* f : p->faces) {
            const size_t n = f->vertices.size();
            ASSERT_GE(n, 3u);
            for (size_t k = 0; k < n; ++k) {
                const float* a = f->vertices[k];
                // The modulo closes the ring, so the corners at the last and first vertices are
                // tested too.
                const float* b = f->vertices[(k + 1) % n];
                const float* c = f->vertices[(k + 2) % n];
                double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
                double w[3] = {c[0] - b[0], c[1] - b[1], c[2] - b[2]};
                // The cross product of two successive edges points along the normal for a left
                // turn. A reversed ring gives a negative product and a repeated vertex gives zero,
                // and both fail.
                double x[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                               u[0] * w[1] - u[1] * w[0]};
                EXPECT_GT(x[0] * f->normal[0] + x[1] * f->normal[1] + x[2] * f->normal[2], 0);
            }
            // Vertices are relative to the centre, so this product is the signed distance of the
            // face's plane from it. A plane through the centre would give 0, so flat shells can't
            // use this check.
            double out = f->vertices[0][0] * f->normal[0] + f->vertices[0][1] * f->normal[1] +
                         f->vertices[0][2] * f->normal[2];
            EXPECT_GT(out, 0);  // the normal points away from the centre
        }
    }

    objVector<ATOMTYPE> sites;
    objVector<ATOMX> atoms;
    objVector<_BONDSINI> rules;
    objVector<POLYHEDRON> polyhedra;
};

const std::vector<std::array<float, 3>> kOctahedron = {{2, 0, 0},  {-2, 0, 0}, {0, 2, 0},
                                                       {0, -2, 0}, {0, 0, 2},  {0, 0, -2}};

TEST_F(Shells, OctahedronHasEightOutwardTriangles) {
    // Off the origin, so that mixing up absolute and relative vertices shows. With absolute ones
    // the face towards (-1, -1, -1) would hold (-1, 2, 3), and its product with the normal would
    // be negative.
    const float c[3] = {1, 2, 3};
    Centre(c, kOctahedron);
    Make();
    ASSERT_EQ(polyhedra.size(), 1u);
    const POLYHEDRON* p = polyhedra[0];
    EXPECT_EQ(p->center_atom, 0);
    EXPECT_EQ(p->flags, 0x01);
    EXPECT_EQ(p->center[2], 3.0f);
    ASSERT_EQ(p->faces.size(), 8u);
    ASSERT_EQ(p->face_sort.size(), 8u);
    std::set<std::array<int, 3>> signs;
    for (const PolyFace* f : p->faces) {
        EXPECT_EQ(f->vertices.size(), 3u);
        for (float v : f->normal) EXPECT_NEAR(std::fabs(v), 1 / std::sqrt(3.0), 1e-6);
        // The three signs name the octant a normal points into; eight different triples mean one
        // face in each octant.
        signs.insert({f->normal[0] > 0, f->normal[1] > 0, f->normal[2] > 0});
    }
    EXPECT_EQ(signs.size(), 8u);
    ExpectOutwardCounterClockwise(p);
}

TEST_F(Shells, SquarePyramidHasASquareBase) {
    const float c[3] = {0, 0, 0};
    // The four ligands at z = -0.5 share a plane and must merge into one square facing down, not
    // two triangles. With four sides that makes 5 faces.
    Centre(c, {{2, 0, -0.5f}, {-2, 0, -0.5f}, {0, 2, -0.5f}, {0, -2, -0.5f}, {0, 0, 2}});
    Make();
    ASSERT_EQ(polyhedra.size(), 1u);
    const POLYHEDRON* p = polyhedra[0];
    ASSERT_EQ(p->faces.size(), 5u);
    int squares = 0;
    for (const PolyFace* f : p->faces) {
        if (f->vertices.size() == 4) {
            ++squares;
            EXPECT_NEAR(f->normal[2], -1, 1e-6);
        } else {
            EXPECT_EQ(f->vertices.size(), 3u);
        }
    }
    EXPECT_EQ(squares, 1);
    ExpectOutwardCounterClockwise(p);
}

TEST_F(Shells, IncompleteShellGetsNone) {
    const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    std::vector<std::array<float, 3>> tetra = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    Centre(a, tetra);
    // Three ligands are left, but the site's maximum stays 4 from the first centre, so this shell
    // is incomplete.
    tetra.pop_back();  // cut by the range edge
    Centre(b, tetra);
    Make();
    ASSERT_EQ(polyhedra.size(), 1u);
    EXPECT_EQ(polyhedra[0]->center_atom, 0);
    EXPECT_EQ(polyhedra[0]->faces.size(), 4u);
}

TEST_F(Shells, LastCentreComesFirst) {
    const float a[3] = {0, 0, 0}, b[3] = {10, 0, 0};
    size_t first = Centre(a, kOctahedron);
    // Index 7, after the first centre and its six ligands. The polyhedra come in descending order
    // of centre.
    size_t second = Centre(b, kOctahedron);
    Make();
    ASSERT_EQ(polyhedra.size(), 2u);
    EXPECT_EQ(polyhedra[0]->center_atom, (int)second);
    EXPECT_EQ(polyhedra[1]->center_atom, (int)first);
}

TEST_F(Shells, RuleWithPolyhedraOffSuppressesThem) {
    rules.clear();
    // Both rules name the same pair and differ only in the polyhedra switch; the one that is off
    // stands first and decides.
    rules.push_back(NewRule("Ti", "O", 0, 2.5f, 0, 0, 0));
    rules.push_back(NewRule("Ti", "O", 0, 2.5f, 0, 1, 0));
    const float c[3] = {0, 0, 0};
    Centre(c, kOctahedron);
    Make();
    EXPECT_TRUE(polyhedra.empty());
}

TEST_F(Shells, TwoLigandsAreNoPolyhedron) {
    const float c[3] = {0, 0, 0};
    Centre(c, {{2, 0, 0}, {-2, 0, 0}});
    Make();
    EXPECT_TRUE(polyhedra.empty());
}

TEST_F(Shells, PlanarAndCollinearLigandsGiveFiniteFaces) {
    const float c[3] = {0, 0, 0};
    // Square-planar: one flat face holding all four.
    Centre(c, {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, -2, 0}});
    Make();
    ASSERT_EQ(polyhedra.size(), 1u);
    // The flat shell could be seen from either side, yet it must give one face and not two back to
    // back.
    ASSERT_EQ(polyhedra[0]->faces.size(), 1u);
    EXPECT_EQ(polyhedra[0]->faces[0]->vertices.size(), 4u);
    // Three collinear ligands among five: no face from the collinear triple.
    atoms.clear();
    sites[0]->max_bonds = 0;
    // The first three ligands lie on the x axis, in line with the centre. Their cross product is
    // zero, and dividing by its length would give NaN. The number of faces is left open; only
    // finite values are required.
    Centre(c, {{2, 0, 0}, {-2, 0, 0}, {1, 0, 0}, {0, 2, 1}, {0, -2, 1}});
    Make();
    for (const POLYHEDRON* p : polyhedra)
        for (const PolyFace* f : p->faces) {
            for (float v : f->normal) EXPECT_TRUE(std::isfinite(v));
            for (const float* v : f->vertices)
                for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(v[k]));
        }
}

TEST(OrderPolygonVertices, SortsCounterClockwiseAroundTheNormal) {
    float pts[5][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0.7071f, -0.7071f, 0}, {0, -1, 0}};
    // Only these pointers are reordered, the coordinates stay where they are, so the checks below
    // compare addresses.
    float* p[5] = {pts[0], pts[1], pts[2], pts[3], pts[4]};
    const float normal[3] = {0, 0, 1};
    float out[3] = {0, 0, 0};
    OrderPolygonVertices(p, 5, normal, out);
    // Seen from +z: (1, 0), (0, 1), (-1, 0), (0, -1), (0.71, -0.71).
    EXPECT_EQ(p[0], pts[0]);
    EXPECT_EQ(p[1], pts[2]);
    EXPECT_EQ(p[2], pts[1]);
    EXPECT_EQ(p[3], pts[4]);
    EXPECT_EQ(p[4], pts[3]);
    // The normal comes back in out, which held zeros before the call.
    EXPECT_EQ(out[2], 1.0f);
}

TEST(OrderPolygonVertices, CollinearPointsGiveNoNaN) {
    // w . u rounds just beyond 1 for nearly parallel directions.
    float pts[4][3] = {{0, 0, 0}, {1e-3f, 1, 0}, {2e-3f, 2, 0}, {3e-3f, 3.0000001f, 0}};
    // An arc cosine of a value beyond 1 is NaN, and sorting by NaN has no valid order.
    float* p[4] = {pts[0], pts[1], pts[2], pts[3]};
    const float normal[3] = {0, 0, 1};
    float out[3];
    OrderPolygonVertices(p, 4, normal, out);
    EXPECT_EQ(p[0], pts[0]);
    // The order of the other points isn't fixed; the set shows that none was lost or doubled.
    std::set<float*> all(p, p + 4);
    EXPECT_EQ(all.size(), 4u);
}

}  // namespace

// Shells of points on a sphere: up to the limit each gets its hull; beyond it (atoms
// packed far too densely) none, and the log says so.
TEST_F(Shells, ShellsBeyondTheVertexLimitGetNone) {
    // Declared before the scope that points to it, so it is destroyed after that scope has ended.
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped(&log);
    // The limit itself must still work and one more must not, which pins the comparison to the
    // exact number.
    for (size_t n : {kMaxPolyhedronVertices, kMaxPolyhedronVertices + 1}) {
        SCOPED_TRACE(n);
        atoms.clear();
        sites[0]->max_bonds = 0;
        log.log.clear();
        std::vector<std::array<float, 3>> L;
        for (size_t k = 0; k < n; ++k) {  // a spiral over the sphere of radius 2
            // Takes the middle of n equal slices in z: n = 4 gives 0.75, 0.25, -0.25, -0.75. The
            // poles are never hit, so r stays above 0 and no two points coincide.
            const double z = 1 - (2 * k + 1.0) / (double)n, r = std::sqrt(1 - z * z);
            const double phi = 2.399963 * (double)k;
            L.push_back(
                {(float)(2 * r * std::cos(phi)), (float)(2 * r * std::sin(phi)), (float)(2 * z)});
        }
        const float c[3] = {0, 0, 0};
        Centre(c, L);
        Make();
        const bool within = n <= kMaxPolyhedronVertices;
        EXPECT_EQ(polyhedra.size(), within ? 1u : 0u);
        // The message must appear exactly when the polyhedron is missing; a warning at the limit
        // would fail as well.
        EXPECT_EQ(log.log.find("without a polyhedron") == std::string::npos, within) << log.log;
    }
}

// A build makes its shells one after the other; what one leaves behind must not
// reach the next: every polyhedron as if its centre were built alone.
TEST(PolyhedraOfManyShells, EachAsIfBuiltAlone) {
    const double g = (1 + std::sqrt(5.0)) / 2;
    std::vector<std::array<float, 3>> icosahedron;
    // The cyclic permutations of (0, a, b) with a = ±1 and b = ±g give the 12 vertices of an
    // icosahedron.
    for (float a : {-1.f, 1.f})
        for (float b : {(float)-g, (float)g}) {
            icosahedron.push_back({0, a, b});
            icosahedron.push_back({a, b, 0});
            icosahedron.push_back({b, 0, a});
        }
    const std::vector<std::array<float, 3>> tetrahedron = {
        {1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    const std::vector<std::array<float, 3>> pyramid = {
        {2, 0, -0.5f}, {-2, 0, -0.5f}, {0, 2, -0.5f}, {0, -2, -0.5f}, {0, 0, 2}};
    // Sizes run 6, 12, 4, 5, 12, 6, 4, so small shells follow large ones and the reverse;
    // leftovers of either kind would show.
    const std::vector<std::vector<std::array<float, 3>>> shells = {
        kOctahedron, icosahedron, tetrahedron, pyramid, icosahedron, kOctahedron, tetrahedron};

    // One centre of each shell, or of the given one only, 10 A apart.
    auto build = [&](objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms,
                     objVector<_BONDSINI>& rules, objVector<POLYHEDRON>& polyhedra, int only) {
        rules.push_back(NewRule("Ti", "O", 0, 2.5f, 0, 1, 0));
        for (size_t s = 0; s < shells.size(); ++s) {
            if (only >= 0 && (size_t)only != s) continue;
            // Each centre has a site of its own. With a shared one the maximum would be 12, and
            // the smaller shells would count as incomplete.
            sites.push_back(NewSite("Ti", 0, 0, 0));
            sites.back()->max_bonds = (int)shells[s].size();
            // x depends on s even when only one shell is built, so both builds round the
            // coordinates alike and can be compared exactly.
            ATOMX* centre = NewAtom(10.f * s, 0.5f, -0.25f, (uint32_t)sites.size() - 1);
            atoms.push_back(centre);
            for (const auto& l : shells[s]) {
                ATOMX* o = NewAtom(centre->x + l[0], centre->y + l[1], centre->z + l[2], 0);
                atoms.push_back(o);
                centre->neighbours.push_back(o);
            }
        }
        MakePolyhedra(sites, atoms, rules, polyhedra);
    };
    objVector<ATOMTYPE> sites;
    objVector<ATOMX> atoms;
    objVector<_BONDSINI> rules;
    objVector<POLYHEDRON> all;
    build(sites, atoms, rules, all, -1);
    ASSERT_EQ(all.size(), shells.size());
    for (size_t s = 0; s < shells.size(); ++s) {
        SCOPED_TRACE("shell " + std::to_string(s));
        objVector<ATOMTYPE> aloneSites;
        objVector<ATOMX> aloneAtoms;
        objVector<_BONDSINI> aloneRules;
        objVector<POLYHEDRON> alone;
        build(aloneSites, aloneAtoms, aloneRules, alone, (int)s);
        ASSERT_EQ(alone.size(), 1u);
        // With seven shells, s = 0 is found at index 6.
        const POLYHEDRON* got = all[shells.size() - 1 - s];  // last centre first
        const POLYHEDRON* want = alone[0];
        EXPECT_EQ(got->center[0], want->center[0]);
        ASSERT_EQ(got->faces.size(), want->faces.size());
        ASSERT_EQ(got->face_sort.size(), want->faces.size());
        for (size_t f = 0; f < want->faces.size(); ++f) {
            const PolyFace* a = got->faces[f];
            const PolyFace* b = want->faces[f];
            // face_sort holds the same face objects, still in the order of faces after the build.
            EXPECT_EQ(got->face_sort[f], a);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(a->normal[k], b->normal[k]);
            ASSERT_EQ(a->vertices.size(), b->vertices.size());
            for (size_t v = 0; v < b->vertices.size(); ++v)
                for (int k = 0; k < 3; ++k)
                    EXPECT_EQ(a->vertices[v][k], b->vertices[v][k]) << "face " << f;
        }
    }
}
