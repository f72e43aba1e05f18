/*
 * Builds small coordination polyhedra of known geometry and checks their volume, elongation and
 * bond angle variance against closed-form values. The fixture puts a central atom, its ligands and
 * the faces into a one-phase scene; the shape tests compute the volume first, because the
 * elongation and variance calls take it as an argument. A solid without these shape measures gives
 * -1 for both, and so does an index outside the list, for which the volume is 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/measure/polyhedron_measures.h"
#include "model/core/scene.h"

namespace {

const double kDeg = 180.0 / 3.141592653589793;

// A Scene whose first phase holds one polyhedron: a central atom at the origin
// bonded to the given ligands, with the given faces (lists of ligand indices).
class OnePolyhedron {
  public:
    Scene scene{1};
    // Kept in double precision, so the reference variance does not carry the rounding of the float
    // coordinates stored in the atoms.
    std::vector<std::vector<double>> ligands;

    // Face indices count the ligands from 0, not the atom list: the centre is pushed there first,
    // so ligand i becomes atom i + 1.
    OnePolyhedron(std::vector<std::vector<double>> lig, std::vector<std::vector<int>> faces)
        : ligands(lig) {
        Crystal& c = *scene.crystals[0];
        ATOMX* centre = new ATOMX;
        c.atoms.push_back(centre);
        for (auto& p : lig) {
            ATOMX* a = new ATOMX;
            a->x = (float)p[0];
            a->y = (float)p[1];
            a->z = (float)p[2];
            c.atoms.push_back(a);
            centre->neighbours.push_back(a);
        }
        POLYHEDRON* poly = new POLYHEDRON;
        poly->center_atom = 0;
        for (auto& f : faces) {
            PolyFace* face = new PolyFace;
            for (int i : f) {
                // Vertices are separate copies of the ligand positions, so moving an atom
                // afterwards would not move the faces.
                float* v = new float[3];
                for (int k = 0; k < 3; ++k) v[k] = (float)lig[i][k];
                face->vertices.push_back(v);
            }
            poly->faces.push_back(face);
            poly->face_sort.push_back(face);
        }
        c.polyhedra.push_back(poly);
        // The same pointer goes into the phase's list and the scene's, so index 0 means this
        // polyhedron in either.
        scene.poly_sort.push_back(poly);
    }

    // Bond angle variance from an explicit edge list, for comparison.
    double varianceOverEdges(const std::vector<std::pair<int, int>>& edges, double ideal) const {
        double sum = 0;
        for (auto& e : edges) {
            const auto& a = ligands[e.first];
            const auto& b = ligands[e.second];
            double c = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) /
                       std::sqrt((a[0] * a[0] + a[1] * a[1] + a[2] * a[2]) *
                                 (b[0] * b[0] + b[1] * b[1] + b[2] * b[2]));
            // The angle at the centre between two ligands; no centre position is subtracted
            // because it lies at the origin.
            double d = std::acos(c) * kDeg - ideal;
            sum += d * d;
        }
        // Divides by one less than the number of edges, 11 for the octahedron, so the list needs
        // at least two entries.
        return sum / (edges.size() - 1);
    }
};

// Octahedron: ligands 0,1 on +-x, 2,3 on +-y, 4,5 on +-z.
const std::vector<std::vector<int>> kOctaFaces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                                  {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
// The 8 triangles have 24 sides and two faces share an edge, which leaves these 12 pairs. Opposite
// ligands such as 0 and 1 are not joined.
const std::vector<std::pair<int, int>> kOctaEdges = {
    {0, 2}, {2, 1}, {1, 3}, {3, 0}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {0, 5}, {1, 5}, {2, 5}, {3, 5}};

std::vector<std::vector<double>> octahedron(double dx, double dy, double dz) {
    return {{dx, 0, 0}, {-dx, 0, 0}, {0, dy, 0}, {0, -dy, 0}, {0, 0, dz}, {0, 0, -dz}};
}

TEST(PolyhedronMeasures, RegularOctahedron) {
    OnePolyhedron p(octahedron(2, 2, 2), kOctaFaces);
    float V = _calc_Poly_Vol(0, p.scene);
    EXPECT_NEAR(V, 32.0 / 3.0, 1e-4);  // 4 d^3 / 3
    EXPECT_NEAR(_calc_Poly_elong(0, V, p.scene), 1.0, 1e-5);
    EXPECT_NEAR(_calc_Poly_var(0, V, p.scene), 0.0, 1e-6);
}

TEST(PolyhedronMeasures, ElongatedOctahedron) {
    OnePolyhedron p(octahedron(2, 2, 2.5), kOctaFaces);
    float V = _calc_Poly_Vol(0, p.scene);
    EXPECT_NEAR(V, 40.0 / 3.0, 1e-4);
    // Edge of the regular octahedron of equal volume, from V = sqrt(2) a^3 / 3, about 3.047. Its
    // squared centre-to-vertex distance is a^2 / 2 = 4.642, and the mean squared bond length here
    // is 28.5 / 6 = 4.75, so the expected elongation is about 1.023.
    double a = std::cbrt(3 * (40.0 / 3.0) / std::sqrt(2.0));
    double expect = (4 * 4.0 + 2 * 6.25) / 6 / (a * a / 2);
    EXPECT_NEAR(_calc_Poly_elong(0, V, p.scene), expect, 1e-5);
    EXPECT_NEAR(_calc_Poly_var(0, V, p.scene), 0.0, 1e-6);  // every edge angle still 90
}

TEST(PolyhedronMeasures, TiltedOctahedronVarianceCountsEachEdgeOnce) {
    auto lig = octahedron(2, 2, 2);
    lig[4] = {0.6, 0.3, 1.9};
    OnePolyhedron p(lig, kOctaFaces);
    float V = _calc_Poly_Vol(0, p.scene);
    // The four edges at the moved ligand are off 90 by about 17.3 degrees (x) and 8.6 degrees (y),
    // giving 747 / 11 = 67.9. Counting shared edges twice would give 1494 / 23 = 64.9, far outside
    // the tolerance.
    double expect = p.varianceOverEdges(kOctaEdges, 90.0);
    EXPECT_GT(expect, 10.0);
    EXPECT_NEAR(_calc_Poly_var(0, V, p.scene), expect, expect * 1e-5);
}

TEST(PolyhedronMeasures, RegularTetrahedron) {
    double s = 1.0;  // ligands at (+-1, +-1, +-1) with an even number of minus signs
    OnePolyhedron p({{s, s, s}, {s, -s, -s}, {-s, s, -s}, {-s, -s, s}},
                    {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
    float V = _calc_Poly_Vol(0, p.scene);
    EXPECT_NEAR(V, 8.0 / 3.0, 1e-5);  // a third of the enclosing cube of edge 2
    EXPECT_NEAR(_calc_Poly_elong(0, V, p.scene), 1.0, 1e-5);
    // The exact angle is 109.47122, so the six edges are each off by about 0.00022 degrees and the
    // variance is near 6e-8, not zero.
    float var = _calc_Poly_var(0, V, p.scene);
    EXPECT_GT(var, 0.0f);  // the ideal angle is taken as 109.471
    EXPECT_LT(var, 1e-6f);
}

TEST(PolyhedronMeasures, CubeHasNoAngleVariance) {
    std::vector<std::vector<double>> lig;
    // Bits 0, 1 and 2 of i choose the signs of x, y and z, so two corners share an edge when their
    // indices differ in one bit. The faces below list their corners in that order around the rim.
    for (int i = 0; i < 8; ++i)
        lig.push_back({i & 1 ? 1.0 : -1.0, i & 2 ? 1.0 : -1.0, i & 4 ? 1.0 : -1.0});
    OnePolyhedron p(
        lig, {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}});
    float V = _calc_Poly_Vol(0, p.scene);
    EXPECT_NEAR(V, 8.0, 1e-5);
    EXPECT_NEAR(_calc_Poly_elong(0, V, p.scene), 1.0, 1e-5);
    // Only the 12 edges count, not the face diagonals of the fans.
    EXPECT_LT(_calc_Poly_var(0, V, p.scene), 1e-6f);
}

TEST(PolyhedronMeasures, TrigonalPrismHasVolumeButNoShapeMeasures) {
    double r = 1.0, h = 1.0, c = std::cos(2 * 3.141592653589793 / 3),
           s = std::sin(2 * 3.141592653589793 / 3);
    OnePolyhedron p({{r, 0, h},
                     {r * c, r * s, h},
                     {r * c, -r * s, h},
                     {r, 0, -h},
                     {r * c, r * s, -h},
                     {r * c, -r * s, -h}},
                    {{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}});
    float V = _calc_Poly_Vol(0, p.scene);
    double side = std::sqrt(3.0) * r;
    EXPECT_NEAR(V, std::sqrt(3.0) / 4 * side * side * 2 * h, 1e-5);
    // Six ligands are not enough to be treated as an octahedron: this solid has five faces, and
    // the result is exactly -1.
    EXPECT_EQ(_calc_Poly_elong(0, V, p.scene), -1.0f);
    EXPECT_EQ(_calc_Poly_var(0, V, p.scene), -1.0f);
}

TEST(PolyhedronMeasures, OutOfRangeIndexGivesNothing) {
    OnePolyhedron p(octahedron(2, 2, 2), kOctaFaces);
    EXPECT_EQ(_calc_Poly_Vol(3, p.scene), 0.0f);
    // The volume passed is a plausible 1, so the -1 has to come from the index, tested below and
    // above the valid range.
    EXPECT_EQ(_calc_Poly_elong(-1, 1.0f, p.scene), -1.0f);
    EXPECT_EQ(_calc_Poly_var(7, 1.0f, p.scene), -1.0f);
}

}  // namespace
