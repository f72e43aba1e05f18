// The faces of a coordination polyhedron. Testing every triple of ligands against
// every other ligand costs n^4 steps, which for shells of 20 to 32 ligands (atoms
// packed far too densely) made a build take minutes. An incremental convex hull
// names, in about n^2 steps, the few triples that can be faces; each is then put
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
// The triple test lets ligands stand up to kInPlane beyond a face, so its faces
// need not be those of the hull where ligands lie nearly in one plane. The
// centroid of a face's triple then lies within kInPlane inside some triangle of
// the hull (straight out from it along the face's normal), so each of the three
// lies within 3 kInPlane of that triangle's plane: every triple of the ligands
// this close to a triangle's plane is tested. The margin covers the hull's own
// rounding.
const double kNearPlane = 5 * kInPlane;
// A plane this far on the far side of the centre still counts as through it.
const double kThroughCentre = 1e-5;

Vec unit(const Vec& v) {
    double len = length(v);
    return {v.x / len, v.y / len, v.z / len};
}
bool finite(const Vec& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A triangle of the hull, its vertices counter-clockwise seen from outside.
struct Triangle {
    size_t v[3];
    Vec normal;  // outward unit normal
    double offset;
    bool alive;
};

// The convex hull of the ligands as triangles. Ligands within `eps` of a face's
// plane are taken as inside: those in a face's plane are found again from the
// plane. False when the ligands span no solid (they lie in a plane or a line) or
// rounding made the hull inconsistent.
bool hullTriangles(const std::vector<Vec>& L, std::vector<Triangle>& tris) {
    const size_t n = L.size();
    double scale = 0;
    for (const Vec& p : L) scale = std::max(scale, length(p - L[0]));
    if (!(scale > 0) || !std::isfinite(scale)) return false;
    // far above the rounding of double sums of float positions, far below kInPlane
    const double eps = 1e-9 * scale;

    // A first tetrahedron: the farthest ligand from L[0], the farthest from their
    // line, the farthest from their plane.
    size_t i1 = 0, i2 = 0, i3 = 0;
    double best = 0;
    for (size_t i = 1; i < n; ++i)
        if (length(L[i] - L[0]) > best) best = length(L[i] - L[0]), i1 = i;
    if (!(best > eps)) return false;
    const Vec axis = unit(L[i1] - L[0]);
    best = 0;
    for (size_t i = 1; i < n; ++i) {
        const double d = length(cross(axis, L[i] - L[0]));
        if (d > best) best = d, i2 = i;
    }
    if (!(best > eps)) return false;
    const Vec pn = unit(cross(L[i1] - L[0], L[i2] - L[0]));
    best = 0;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::fabs(dot(pn, L[i] - L[0]));
        if (d > best) best = d, i3 = i;
    }
    if (!(best > eps)) return false;
    const Vec inner = 0.25 * (L[0] + L[i1] + L[i2] + L[i3]);

    // edge[a * n + b]: the triangle that runs from a to b
    std::vector<int> edge(n * n, -1);
    auto add = [&](size_t a, size_t b, size_t c) {
        Vec nv = unit(cross(L[b] - L[a], L[c] - L[a]));
        if (!finite(nv)) return false;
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
    if (!add(0, i1, i2) || !add(0, i1, i3) || !add(0, i2, i3) || !add(i1, i2, i3)) return false;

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
                if (other < 0 || !tris[(size_t)other].alive) return false;
                if (!visible[(size_t)other]) horizon.push_back({a, b});
            }
        }
        for (size_t t = 0; t < tris.size(); ++t)
            if (visible[t]) tris[t].alive = false;
        for (const auto& e : horizon)
            if (!add(e.first, e.second, p)) return false;
    }
    // closed: every edge has its triangle on the other side
    for (const Triangle& t : tris) {
        if (!t.alive) continue;
        for (int k = 0; k < 3; ++k) {
            const int other = edge[t.v[(k + 1) % 3] * n + t.v[k]];
            if (other < 0 || !tris[(size_t)other].alive) return false;
        }
    }
    return true;
}

// Every triple of the ligands within kNearPlane of the triangle's plane; only the
// triangle itself when no other ligand comes that close. The triangles of one
// plane share their ligands there, which are then taken once: `done` holds the
// sets already taken.
void proposeFrom(const std::vector<Vec>& L, const Triangle& t,
                 std::vector<std::vector<size_t>>& done, std::vector<Triple>& out) {
    std::vector<size_t> near;
    for (size_t u = 0; u < L.size(); ++u)
        if (std::fabs(dot(t.normal, L[u]) - t.offset) < kNearPlane) near.push_back(u);
    if (near.size() <= 3) {
        Triple own = {t.v[0], t.v[1], t.v[2]};
        std::sort(own.begin(), own.end());
        out.push_back(own);
        return;
    }
    if (std::find(done.begin(), done.end(), near) != done.end()) return;
    done.push_back(near);
    for (size_t i = 0; i < near.size(); ++i)
        for (size_t j = i + 1; j < near.size(); ++j)
            for (size_t k = j + 1; k < near.size(); ++k) out.push_back({near[i], near[j], near[k]});
}
}  // namespace

bool ligandTripleFace(const std::vector<Vec>& L, size_t a, size_t b, size_t c, LigandFaces& faces) {
    Vec N = unit(cross(L[b] - L[a], L[c] - L[a]));
    if (!finite(N)) return false;  // collinear ligands span no plane
    double d = dot(N, L[a]);
    if (d < -kThroughCentre) {
        N = {-N.x, -N.y, -N.z};
        d = -d;
    }
    const size_t start = faces.ligands.size();
    for (size_t u = 0; u < L.size(); ++u) {
        if (u == a || u == b || u == c) continue;
        const double e = dot(N, L[u]);
        if (std::fabs(e - d) >= kInPlane) {
            if (e > d) {  // a ligand beyond the plane
                faces.ligands.resize(start);
                return false;
            }
        } else if (u < c) {  // made once, by its three lowest ligands
            faces.ligands.resize(start);
            return false;
        } else {
            faces.ligands.push_back(u);
        }
    }
    faces.ligands.push_back(a);
    faces.ligands.push_back(b);
    faces.ligands.push_back(c);
    faces.end.push_back(faces.ligands.size());
    faces.normals.push_back(N);
    return true;
}

void ligandFacesByTriples(const std::vector<Vec>& L, LigandFaces& faces) {
    faces.clear();
    const size_t n = L.size();
    for (size_t a = 0; a < n; ++a)
        for (size_t b = a + 1; b < n; ++b)
            for (size_t c = b + 1; c < n; ++c) ligandTripleFace(L, a, b, c, faces);
}

void ligandFacesByHull(const std::vector<Vec>& L, LigandFaces& faces, size_t* tested) {
    const size_t n = L.size();
    if (tested) *tested = n < 3 ? 0 : n * (n - 1) * (n - 2) / 6;
    faces.clear();
    if (n < 3) return;
    std::vector<Triangle> tris;
    // In a plane every triple spans nearly that plane, and how each leans decides
    // the faces: only the test of every triple tells them.
    if (!hullTriangles(L, tris)) {
        ligandFacesByTriples(L, faces);
        return;
    }
    std::vector<Triple> proposed;
    std::vector<std::vector<size_t>> done;
    for (const Triangle& t : tris)
        if (t.alive) proposeFrom(L, t, done, proposed);
    // in the order of the triples, as the test of every triple makes them
    std::sort(proposed.begin(), proposed.end());
    proposed.erase(std::unique(proposed.begin(), proposed.end()), proposed.end());
    if (tested) *tested = proposed.size();
    for (const Triple& t : proposed) ligandTripleFace(L, t[0], t[1], t[2], faces);
}

void ligandFaces(const std::vector<Vec>& L, LigandFaces& faces, size_t* tested) {
    if (L.size() > kTriplesUpTo) {
        ligandFacesByHull(L, faces, tested);
        return;
    }
    if (tested) *tested = L.size() < 3 ? 0 : L.size() * (L.size() - 1) * (L.size() - 2) / 6;
    ligandFacesByTriples(L, faces);
}
