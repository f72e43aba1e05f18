/*
 * Computes a coordination polyhedron's volume and how far it departs from a regular tetrahedron,
 * octahedron or cube. Face vertices are used as vectors from the central atom, in drawing units
 * that the first phase's cell scale turns into Angstrom. The elongation needs the volume
 * beforehand and sets the centre-to-ligand distances against it, while the variance looks at the
 * angles the edges subtend at the centre. Both rely on the same test of the face pattern and give
 * -1 when it fails.
 */
#include "model/measure/polyhedron_measures.h"

#include <cmath>

#include "model/core/scene.h"
#include "model/math/matrix3d.h"

namespace {

const double kDeg = 180.0 / 3.141592653589793;

// Null for a position outside poly_sort or when there is no phase, so a caller that gets a
// polyhedron may read crystals[0] unchecked.
POLYHEDRON* polyAt(int poly, Scene& scene) {
    if (poly < 0 || (size_t)poly >= scene.poly_sort.size() || scene.crystals.empty())
        return nullptr;
    return scene.poly_sort[poly];
}

ATOMX* centreOf(const POLYHEDRON& p, Scene& scene) {
    Crystal& c = *scene.crystals[0];
    if (p.center_atom < 0 || (size_t)p.center_atom >= c.atoms.size()) return nullptr;
    return c.atoms[p.center_atom];
}

// The ligand count when the faces are those of the regular polyhedron it names
// (4 triangles, 8 triangles, 6 squares), else 0.
int regularLigands(const POLYHEDRON& p, Scene& scene) {
    ATOMX* centre = centreOf(p, scene);
    if (!centre) return 0;
    // The ligand count alone does not settle the shape: six ligands in a trigonal prism make 5
    // faces, not 8, and give 0.
    int n = (int)centre->neighbours.size();
    size_t faces = 0, corners = 0;
    switch (n) {
        case 4:
            faces = 4, corners = 3;
            break;
        case 6:
            faces = 8, corners = 3;
            break;
        case 8:
            faces = 6, corners = 4;
            break;
        default:
            return 0;
    }
    if (p.faces.size() != faces) return 0;
    for (const PolyFace* f : p.faces)
        if (f->vertices.size() != corners) return 0;
    return n;
}

double angleDeg(const float* a, const float* b, double s) {
    double ax = a[0] * s, ay = a[1] * s, az = a[2] * s, bx = b[0] * s, by = b[1] * s, bz = b[2] * s;
    double c = (ax * bx + ay * by + az * bz) /
               std::sqrt((ax * ax + ay * ay + az * az) * (bx * bx + by * by + bz * bz));
    // Rounding can carry the cosine of parallel vectors just past 1, where acos gives NaN.
    c = c > 1 ? 1 : (c < -1 ? -1 : c);
    return std::acos(c) * kDeg;
}

}  // namespace

float _calc_Poly_Vol(int poly, Scene& scene) {
    POLYHEDRON* p = polyAt(poly, scene);
    if (!p) return 0;
    double s = scene.crystals[0]->cell.scale;
    float sum = 0;
    for (const PolyFace* f : p->faces) {
        size_t m = f->vertices.size();
        if (m < 3) continue;
        const float* r0 = f->vertices[0];
        // The fan splits a square into vertices 0,1,2 and 0,2,3, so the vertices must run in order
        // around the face.
        for (size_t j = 1; j + 1 < m; ++j) {
            const float* r1 = f->vertices[j];
            const float* r2 = f->vertices[j + 1];
            // Twice the area of the fan triangle times its height over the centre:
            // the absolute determinant of the three vectors.
            const double M[3][3] = {
                {r0[0], r0[1], r0[2]}, {r1[0], r1[1], r1[2]}, {r2[0], r2[1], r2[2]}};
            double det = Matrix3d::Determinant(M);
            sum += (float)(0.5 * std::fabs(det) * s * s * s);
        }
    }
    // A cube of edge 2 has 12 triangles of area 2 at height 1: the sum is 24 and the volume 8.
    return sum / 3;
}

float _calc_Poly_elong(int poly, float volume, Scene& scene) {
    POLYHEDRON* p = polyAt(poly, scene);
    // The negated test also turns away a NaN volume; zero and negative ones have no usable
    // logarithm below.
    if (!p || !(volume > 0)) return -1;
    int n = regularLigands(*p, scene);
    if (n == 0) return -1;
    // Edge a of the regular polyhedron of the same volume, and its centre-to-vertex
    // distance l0.
    double x, f;
    // Tetrahedron: V = a^3 / (6 sqrt 2) and l0^2 = 3/8 a^2.
    if (n == 4) {
        x = 12.0 * volume / std::sqrt(2.0);
        f = 6 * 0.0625;
    } else if (n == 6) {
        // Octahedron: V = sqrt 2 / 3 a^3 and l0^2 = a^2 / 2.
        x = 3.0 * volume / std::sqrt(2.0);
        f = 2 * 0.25;
    } else {
        // Cube: volume 8 gives a = 2 and l0^2 = 3.
        x = volume;
        f = 3 * 0.25;
    }
    float a = (float)std::exp(std::log(x) / 3);
    double l02 = (double)a * a * f;

    Crystal& c = *scene.crystals[0];
    // Not null here, since regularLigands found the same centre.
    ATOMX* centre = centreOf(*p, scene);
    double s = c.cell.scale, sum = 0;
    for (ATOMX* lig : centre->neighbours) {
        double dx = (lig->x - centre->x) * s, dy = (lig->y - centre->y) * s,
               dz = (lig->z - centre->z) * s;
        sum += (dx * dx + dy * dy + dz * dz) / l02;
    }
    return (float)(sum / n);
}

float _calc_Poly_var(int poly, float /*volume*/, Scene& scene) {
    POLYHEDRON* p = polyAt(poly, scene);
    if (!p) return -1;
    int n = regularLigands(*p, scene);
    double ideal;
    switch (n) {
        case 4:
            ideal = 109.471;
            break;
        case 6:
            ideal = 90.0;
            break;
        case 8:
            ideal = 70.529;
            break;
        default:
            return -1;
    }
    // Every edge of the closed polyhedron borders two faces, so summing over the
    // sides of all faces counts each edge angle twice.
    double s = scene.crystals[0]->cell.scale, sum = 0;
    size_t sides = 0;
    for (const PolyFace* f : p->faces) {
        size_t m = f->vertices.size();
        for (size_t k = 0; k < m; ++k) {
            double d = angleDeg(f->vertices[k], f->vertices[(k + 1) % m], s) - ideal;
            sum += d * d;
        }
        sides += m;
    }
    double edges = sides / 2.0;
    // Halving the sum undoes the double count. A tetrahedron has 12 sides, so 6 edges and divisor
    // 5; an octahedron or cube has 24, 12 and 11.
    return (float)(sum * 0.5 / (edges - 1));
}
