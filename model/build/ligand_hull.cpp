// The faces of a coordination polyhedron. Testing every triple of ligands against
// every other ligand costs n^4 steps, which for shells of 20 to 32 ligands (atoms
// packed far too densely) made a build take minutes. An incremental convex hull
// names, in about n^2 steps, the few planes that can be faces; each is then put
// to the same triple test, so the faces and their order are those of the test of
// every triple.
#include "model/build/ligand_hull.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
using Vec = Vector3d;
using Triple = std::array<size_t, 3>;

// A ligand this close to a face's plane (in Angstrom) lies in it.
const double kInPlane = 1e-4;
// A plane this far on the far side of the centre still counts as through it.
const double kThroughCentre = 1e-5;

Vec Unit(const Vec& v) {
    double len = length(v);
    return {v.x / len, v.y / len, v.z / len};
}
bool Finite(const Vec& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A triangle of the hull, its vertices counter-clockwise seen from outside.
struct Triangle {
    size_t v[3];
    Vec normal;  // outward unit normal
    double offset;
    bool alive;
};

enum class Shape { Solid, Flat, Failed };

// The convex hull of the ligands as triangles. Ligands within `eps` of a face's
// plane are taken as inside: those in a face's plane are found again from the
// plane. Flat: every ligand lies in one plane, given by `flat`. Failed: the
// ligands lie in a line, or rounding made the hull inconsistent.
Shape HullTriangles(const std::vector<Vec>& L, std::vector<Triangle>& tris, Triangle& flat) {
    const size_t n = L.size();
    double scale = 0;
    for (const Vec& p : L) scale = std::max(scale, length(p - L[0]));
    if (!(scale > 0) || !std::isfinite(scale)) return Shape::Failed;
    // far above the rounding of double sums of float positions, far below kInPlane
    const double eps = 1e-9 * scale;

    // A first tetrahedron: the farthest ligand from L[0], the farthest from their
    // line, the farthest from their plane.
    size_t i1 = 0, i2 = 0, i3 = 0;
    double best = 0;
    for (size_t i = 1; i < n; ++i)
        if (length(L[i] - L[0]) > best) best = length(L[i] - L[0]), i1 = i;
    if (!(best > eps)) return Shape::Failed;
    const Vec axis = Unit(L[i1] - L[0]);
    best = 0;
    for (size_t i = 1; i < n; ++i) {
        const double d = length(cross(axis, L[i] - L[0]));
        if (d > best) best = d, i2 = i;
    }
    if (!(best > eps)) return Shape::Failed;
    const Vec pn = Unit(cross(L[i1] - L[0], L[i2] - L[0]));
    best = 0;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::fabs(dot(pn, L[i] - L[0]));
        if (d > best) best = d, i3 = i;
    }
    if (!(best > eps)) {
        flat.v[0] = 0, flat.v[1] = i1, flat.v[2] = i2;
        flat.normal = pn;
        flat.offset = dot(pn, L[0]);
        return Shape::Flat;
    }
    const Vec inner = 0.25 * (L[0] + L[i1] + L[i2] + L[i3]);

    // edge[a * n + b]: the triangle that runs from a to b
    std::vector<int> edge(n * n, -1);
    auto add = [&](size_t a, size_t b, size_t c) {
        Vec nv = Unit(cross(L[b] - L[a], L[c] - L[a]));
        if (!Finite(nv)) return false;
        if (dot(nv, L[a] - inner) < 0) {
            std::swap(b, c);
            nv = {-nv.x, -nv.y, -nv.z};
        }
        const int t = (int)tris.size();
        for (const auto& e : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) {
            int& slot = edge[e.first * n + e.second];
            if (slot >= 0 && tris[(size_t)slot].alive) return false;
            slot = t;
        }
        tris.push_back(Triangle{{a, b, c}, nv, dot(nv, L[a]), true});
        return true;
    };
    tris.clear();
    if (!add(0, i1, i2) || !add(0, i1, i3) || !add(0, i2, i3) || !add(i1, i2, i3))
        return Shape::Failed;

    std::vector<char> visible;
    std::vector<std::pair<size_t, size_t>> horizon;
    for (size_t p = 1; p < n; ++p) {
        if (p == i1 || p == i2 || p == i3) continue;
        visible.assign(tris.size(), 0);
        bool any = false;
        for (size_t t = 0; t < tris.size(); ++t)
            if (tris[t].alive && dot(tris[t].normal, L[p]) - tris[t].offset > eps)
                visible[t] = 1, any = true;
        if (!any) continue;  // inside, or in the plane of a face
        horizon.clear();
        for (size_t t = 0; t < tris.size(); ++t) {
            if (!visible[t]) continue;
            for (int k = 0; k < 3; ++k) {
                const size_t a = tris[t].v[k], b = tris[t].v[(k + 1) % 3];
                const int other = edge[b * n + a];
                if (other < 0 || !tris[(size_t)other].alive) return Shape::Failed;
                if (!visible[(size_t)other]) horizon.push_back({a, b});
            }
        }
        for (size_t t = 0; t < tris.size(); ++t)
            if (visible[t]) tris[t].alive = false;
        for (const auto& e : horizon)
            if (!add(e.first, e.second, p)) return Shape::Failed;
    }
    // closed: every edge has its triangle on the other side
    for (const Triangle& t : tris) {
        if (!t.alive) continue;
        for (int k = 0; k < 3; ++k) {
            const int other = edge[t.v[(k + 1) % 3] * n + t.v[k]];
            if (other < 0 || !tris[(size_t)other].alive) return Shape::Failed;
        }
    }
    return Shape::Solid;
}

// The lowest three ligands in the plane, as the triple that would make its face;
// false when fewer lie in it.
bool LowestInPlane(const std::vector<Vec>& L, const Vec& normal, double offset, Triple& t) {
    size_t k = 0;
    for (size_t u = 0; u < L.size() && k < 3; ++u)
        if (std::fabs(dot(normal, L[u]) - offset) < kInPlane) t[k++] = u;
    return k == 3;
}

// The triples that a plane of the hull proposes: the lowest three ligands in it,
// and the lowest three in the plane those span (the plane the triple test uses).
void Propose(const std::vector<Vec>& L, const Vec& normal, double offset,
             std::vector<Triple>& out) {
    Triple t;
    if (!LowestInPlane(L, normal, offset, t)) return;
    out.push_back(t);
    const Vec N = Unit(cross(L[t[1]] - L[t[0]], L[t[2]] - L[t[0]]));
    if (!Finite(N)) return;
    Triple again;
    if (LowestInPlane(L, N, dot(N, L[t[0]]), again) && again != t) out.push_back(again);
}
}  // namespace

bool LigandTripleFace(const std::vector<Vec>& L, size_t a, size_t b, size_t c, LigandFace& face) {
    Vec N = Unit(cross(L[b] - L[a], L[c] - L[a]));
    if (!Finite(N)) return false;  // collinear ligands span no plane
    double d = dot(N, L[a]);
    if (d < -kThroughCentre) {
        N = {-N.x, -N.y, -N.z};
        d = -d;
    }
    face.ligands.clear();
    for (size_t u = 0; u < L.size(); ++u) {
        if (u == a || u == b || u == c) continue;
        const double e = dot(N, L[u]);
        if (std::fabs(e - d) >= kInPlane) {
            if (e > d) return false;  // a ligand beyond the plane
        } else if (u < c) {
            return false;  // made once, by its three lowest ligands
        } else {
            face.ligands.push_back(u);
        }
    }
    face.ligands.push_back(a);
    face.ligands.push_back(b);
    face.ligands.push_back(c);
    face.normal = N;
    return true;
}

std::vector<LigandFace> LigandFacesByTriples(const std::vector<Vec>& L) {
    std::vector<LigandFace> faces;
    LigandFace f;
    const size_t n = L.size();
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b)
            for (size_t c = b + 1; c < n; ++c)
                if (LigandTripleFace(L, a, b, c, f)) faces.push_back(f);
    return faces;
}

std::vector<LigandFace> LigandFaces(const std::vector<Vec>& L) {
    if (L.size() < 3) return {};
    std::vector<Triangle> tris;
    Triangle flat;
    const Shape shape = HullTriangles(L, tris, flat);
    if (shape == Shape::Failed) return LigandFacesByTriples(L);
    std::vector<Triple> proposed;
    if (shape == Shape::Flat) Propose(L, flat.normal, flat.offset, proposed);
    for (const Triangle& t : tris)
        if (t.alive) Propose(L, t.normal, t.offset, proposed);
    // in the order of the triples, as the test of every triple makes them
    std::sort(proposed.begin(), proposed.end());
    proposed.erase(std::unique(proposed.begin(), proposed.end()), proposed.end());
    std::vector<LigandFace> faces;
    LigandFace f;
    for (const Triple& t : proposed)
        if (LigandTripleFace(L, t[0], t[1], t[2], f)) faces.push_back(f);
    return faces;
}
