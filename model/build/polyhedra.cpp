// Coordination polyhedra: a triple of ligands spans a face when no other ligand
// lies beyond its plane.
#include "model/build/polyhedra.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/build/bond_search_rules.h"
#include "model/build/ligand_hull.h"
#include "model/core/log.h"
#include "model/core/record_pool.h"
#include "model/math/vector3.h"

namespace {
using Vec = Vector3d;

// Atoms are heard for a stop this often.
const size_t kAtomsBetweenStopChecks = 2048;

Vec Unit(const Vec& v) {
    double len = length(v);
    return {v.x / len, v.y / len, v.z / len};
}

// From the record pool when it serves; a face's list frees it either way.
float* NewVertex(const Vec& v) {
    float* p = static_cast<float*>(recordPool::allocate(3 * sizeof(float)));
    if (!p) p = new float[3];
    p[0] = (float)v.x;
    p[1] = (float)v.y;
    p[2] = (float)v.z;
    return p;
}

// A rule naming the element as A1 with polyhedra off suppresses its polyhedra,
// whatever other rules say.
bool PolyhedraSuppressed(objVector<_BONDSINI>& rules, const char* symbol) {
    for (const _BONDSINI* r : rules)
        if (SameSymbol(r->A1, symbol) && r->poly == 0) return true;
    return false;
}

// What the faces of one shell are worked out in, kept from shell to shell: a build
// of many polyhedra would otherwise spend much of its time allocating it.
struct ShellScratch {
    std::vector<Vec> L;
    LigandFaces faces;
};

POLYHEDRON* MakeHull(const ATOMX& centre, int index, ShellScratch& scratch) {
    const size_t n = centre.neighbours.size();
    std::vector<Vec>& L = scratch.L;
    L.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const ATOMX* nb = centre.neighbours[k];
        L[k] = {(double)nb->x - centre.x, (double)nb->y - centre.y, (double)nb->z - centre.z};
    }
    POLYHEDRON* poly = new POLYHEDRON;
    const LigandFaces& faces = scratch.faces;
    ligandFaces(L, scratch.faces);
    poly->faces.reserve(faces.size());
    poly->face_sort.reserve(faces.size());
    for (size_t k = 0; k < faces.size(); ++k) {
        PolyFace* f = new PolyFace;
        f->vertices.reserve(faces.end[k] - faces.start(k));
        for (size_t v = faces.start(k); v < faces.end[k]; ++v)
            f->vertices.push_back(NewVertex(L[faces.ligands[v]]));
        const Vec& nv = faces.normals[k];
        const float normal[3] = {(float)nv.x, (float)nv.y, (float)nv.z};
        OrderPolygonVertices(f->vertices.begin(), (unsigned)f->vertices.size(), normal, f->normal);
        f->rcenter[0] = f->rcenter[1] = f->rcenter[2] = 0;
        poly->faces.push_back(f);
        poly->face_sort.push_back(f);
    }
    poly->flags = 0x01;
    poly->center_atom = index;
    poly->center[0] = centre.x;
    poly->center[1] = centre.y;
    poly->center[2] = centre.z;
    return poly;
}
}  // namespace

bool MakePolyhedra(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                   objVector<POLYHEDRON>& polyhedra) {
    polyhedra.clear();
    size_t tooLarge = 0;
    ShellScratch scratch;
    for (size_t i = atoms.size(); i-- > 0;) {
        if (i % kAtomsBetweenStopChecks == 0 && zkLog::StopAsked()) {
            polyhedra.clear();
            return false;
        }
        const ATOMX* A = atoms[i];
        size_t n = A->neighbours.size();
        if (A->site >= sites.size()) continue;
        const ATOMTYPE* site = sites[A->site];
        // Only a complete shell: an atom with fewer neighbours than the most found
        // for its site (typically cut by the drawing range) gets none.
        if (n <= 2 || (long)n != (long)site->max_bonds) continue;
        if (PolyhedraSuppressed(rules, site->symbol)) continue;
        // A shell of more ligands than any coordination polyhedron has (atoms packed
        // far too densely) is left without one.
        if (n > kMaxPolyhedronVertices) {
            ++tooLarge;
            continue;
        }
        polyhedra.push_back(MakeHull(*A, (int)i, scratch));
    }
    if (tooLarge > 0)
        zkLog::Printf(
            "%zu atoms have more than %zu bonded neighbours and were drawn without a "
            "polyhedron.\n",
            tooLarge, kMaxPolyhedronVertices);
    return true;
}

void OrderPolygonVertices(float** points, unsigned n, const float normal[3], float out[3]) {
    const float nrm[3] = {normal[0], normal[1], normal[2]};
    if (n >= 3) {
        const Vec p0 = {points[0][0], points[0][1], points[0][2]};
        const Vec nv = {nrm[0], nrm[1], nrm[2]};
        Vec u = Unit(Vec(points[1][0], points[1][1], points[1][2]) - p0);
        // on the stack for the faces of any polyhedron, called for millions of faces
        double few[kMaxPolyhedronVertices];
        std::vector<double> many;
        double* angle = few;
        if (n > kMaxPolyhedronVertices) {
            many.resize(n);
            angle = many.data();
        }
        angle[1] = 0;
        for (unsigned k = 2; k < n; ++k) {
            Vec w = Unit(Vec(points[k][0], points[k][1], points[k][2]) - p0);
            double a = std::acos(std::clamp(dot(w, u), -1.0, 1.0));
            if (dot(nv, cross(u, w)) <= 0) a = -a;
            angle[k] = a;
        }
        for (unsigned i = 1; i + 1 < n; ++i)
            for (unsigned j = i + 1; j < n; ++j)
                if (angle[j] < angle[i]) {
                    std::swap(angle[i], angle[j]);
                    std::swap(points[i], points[j]);
                }
    }
    out[0] = nrm[0];
    out[1] = nrm[1];
    out[2] = nrm[2];
}
