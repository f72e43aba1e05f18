/*
 * Carries one page's material, opacity, edge and plane edits between the Scene and a set of
 * copies. loadLattice takes the copies; the edit functions then work on the first phase's own
 * planes or on the parked list, as `preview` says. applyLattice and cancelLattice switch that flag
 * and move the planes across. The edit functions, applyLattice and cancelLattice call
 * followRebuild first, so that the opening planes belong to the phase now in the Scene.
 */
#include "model/edit/lattice_page_values.h"

#include <cmath>
#include <cstring>

#include "model/build/lattice_planes.h"
#include "model/math/matrix3d.h"
#include "model/core/scene.h"
#include "model/math/vector3.h"

namespace {

PlaneCopy copyOf(const _LATTICEPL& p) {
    PlaneCopy c;
    c.h = p.h;
    c.k = p.k;
    c.l = p.l;
    c.r = p.r;
    c.g = p.g;
    c.b = p.b;
    c.a = p.a;
    c.distance = p.distance;
    std::memcpy(c.normal, p.normal, sizeof c.normal);
    return c;
}

// Leaves the polygon of p alone, so a caller has to run CreateLatticePlane or CreateAllPlane
// afterwards.
void fill(_LATTICEPL& p, const PlaneCopy& c) {
    p.h = c.h;
    p.k = c.k;
    p.l = c.l;
    p.r = c.r;
    p.g = c.g;
    p.b = c.b;
    p.a = c.a;
    p.distance = c.distance;
    std::memcpy(p.normal, c.normal, sizeof p.normal);
}

Crystal* firstPhase(Scene& s) {
    return s.crystals.empty() ? nullptr : s.crystals[0];
}

// Returns values, not pointers, so the list stays usable after the phase's planes are cleared or
// the phase itself is replaced.
std::vector<PlaneCopy> planesOf(const Scene& s) {
    std::vector<PlaneCopy> out;
    if (s.crystals.empty()) return out;
    for (const _LATTICEPL* p : s.crystals[0]->planes) out.push_back(copyOf(*p));
    return out;
}

// The first phase's planes become these, with their polygons.
void putPlanes(const std::vector<PlaneCopy>& planes, Scene& s) {
    Crystal* c = firstPhase(s);
    if (!c) return;
    c->planes.clear();
    for (const PlaneCopy& p : planes) {
        _LATTICEPL* q = new _LATTICEPL;
        fill(*q, p);
        c->planes.push_back(q);
    }
    // Runs once, after the loop, when every new plane has its indices, normal and distance.
    CreateAllPlane(c->planes, c->boundary, c->r_to_xyz);
}

// Sums over all phases, though the page edits only the first: phases with 2 and 3 planes give 5.
void countPlanes(Scene& s) {
    s.n_planes = 0;
    for (const Crystal* c : s.crystals) s.n_planes += (int)c->planes.size();
}

}  // namespace

LatticeCopies loadLattice(const Scene& s) {
    LatticeCopies c;
    LatticeOpening& o = c.opening;
    std::memcpy(o.mat, s.hkl_mat, sizeof o.mat);
    o.tran = s.hkl_tran;
    o.edges = s.hkl_edges;
    o.line_width = s.hkl_line_width;
    LatticeValues& w = c.shown;
    w.mat = materialPercent(o.mat);
    w.opacity = opacityPercent(o.tran);
    w.edges = o.edges;
    w.line_width = o.line_width;
    // Both start equal; a later difference between working and shown is what marks a value as
    // edited.
    c.working = c.shown;
    c.open_planes = planesOf(s);
    c.rebuilds = s.rebuilds;
    return c;
}

// Compares for inequality, so several rebuilds between two calls are caught up in one step.
// `parked` and `preview` are not touched: edits waiting there outlive the rebuild.
bool followRebuild(LatticeCopies& c, const Scene& s) {
    if (c.rebuilds == s.rebuilds) return false;
    c.rebuilds = s.rebuilds;
    c.open_planes = planesOf(s);
    return true;
}

std::vector<PlaneCopy> workingPlanes(LatticeCopies& c, const Scene& s) {
    followRebuild(c, s);
    return c.preview ? planesOf(s) : c.parked;
}

std::string planeIndicesProblem(int h, int k, int l) {
    if (h != 0 || k != 0 || l != 0) return std::string();
    return "Miller indices: (0 0 0) name no lattice plane. Type h, k or l other than 0.";
}

// Every failing return comes before the first write to `out`, which then keeps its old contents.
bool makePlane(const Scene& s, int h, int k, int l, const int rgb[3], PlaneCopy& out) {
    if ((h == 0 && k == 0 && l == 0) || s.crystals.empty()) return false;
    Crystal& c = *s.crystals[0];
    float centre[3] = {(c.boundary[0] + c.boundary[1]) / 2, (c.boundary[2] + c.boundary[3]) / 2,
                       (c.boundary[4] + c.boundary[5]) / 2};
    float xyz[3];
    Matrix3d::Transform(c.c_to_xyz, centre, xyz);
    double hkl[3] = {(double)h, (double)k, (double)l}, n[3];
    Matrix3d::Transform(c.r_to_xyz, hkl, n);
    double len = length(n);
    // The negated test also catches NaN, and isfinite catches infinity; either would spoil the
    // division that makes the normal a unit vector.
    if (!(len > 0) || !std::isfinite(len)) return false;
    out.h = h;
    out.k = k;
    out.l = l;
    out.r = (uint8_t)(rgb[0] & 255);
    out.g = (uint8_t)(rgb[1] & 255);
    out.b = (uint8_t)(rgb[2] & 255);
    out.a = 255;
    for (int i = 0; i < 3; ++i) out.normal[i] = (float)(n[i] / len);
    // The dot product of unit normal and centre puts the centre on the plane. With the centre at
    // (2, 2, 2) and the normal (1, 0, 0), the distance is 2.
    out.distance = out.normal[0] * xyz[0] + out.normal[1] * xyz[1] + out.normal[2] * xyz[2];
    return true;
}

bool addPlane(LatticeCopies& c, Scene& s, int h, int k, int l, const int rgb[3]) {
    followRebuild(c, s);
    PlaneCopy p;
    // Tested in both modes, so a plane cannot be parked without a phase, and crystals[0] exists
    // below.
    if (!makePlane(s, h, k, l, rgb, p)) return false;
    if (!c.preview) {
        c.parked.push_back(p);
        return true;
    }
    Crystal& ph = *s.crystals[0];
    _LATTICEPL* q = new _LATTICEPL;
    fill(*q, p);
    CreateLatticePlane(*q, ph.boundary, ph.r_to_xyz);
    ph.planes.push_back(q);
    return true;
}

bool modifyPlane(LatticeCopies& c, Scene& s, int row, int h, int k, int l, const int rgb[3]) {
    followRebuild(c, s);
    if (row < 0 || (h == 0 && k == 0 && l == 0)) return false;
    // Takes the fields one by one because PlaneCopy and _LATTICEPL are unrelated types that merely
    // share field names.
    auto set = [&](int& ph, int& pk, int& pl, uint8_t& r, uint8_t& g, uint8_t& b, uint8_t& a) {
        ph = h;
        pk = k;
        pl = l;
        r = (uint8_t)(rgb[0] & 255);
        g = (uint8_t)(rgb[1] & 255);
        b = (uint8_t)(rgb[2] & 255);
        a = 255;
    };
    // A parked plane has no polygon to renew; that waits until applyLattice hands the list to
    // putPlanes.
    if (!c.preview) {
        if ((size_t)row >= c.parked.size()) return false;
        PlaneCopy& p = c.parked[(size_t)row];
        set(p.h, p.k, p.l, p.r, p.g, p.b, p.a);
        return true;
    }
    Crystal* ph = firstPhase(s);
    if (!ph || (size_t)row >= ph->planes.size()) return false;
    _LATTICEPL& p = *ph->planes[(size_t)row];
    set(p.h, p.k, p.l, p.r, p.g, p.b, p.a);
    CreateLatticePlane(p, ph->boundary, ph->r_to_xyz);
    return true;
}

bool deletePlane(LatticeCopies& c, Scene& s, int row) {
    followRebuild(c, s);
    if (row < 0) return false;
    if (!c.preview) {
        if ((size_t)row >= c.parked.size()) return false;
        c.parked.erase(c.parked.begin() + row);
        return true;
    }
    Crystal* ph = firstPhase(s);
    if (!ph || (size_t)row >= ph->planes.size()) return false;
    // The range is half open: row 2 removes [2, 3), a single plane.
    ph->planes.remove((size_t)row, (size_t)row + 1);
    return true;
}

void clearPlanes(LatticeCopies& c, Scene& s) {
    followRebuild(c, s);
    if (!c.preview) {
        c.parked.clear();
        return;
    }
    if (Crystal* ph = firstPhase(s)) ph->planes.clear();
}

void writeLatticeMaterial(const LatticeCopies& c, Scene& s) {
    writeMaterial(c.opening.mat, c.shown.mat, c.working.mat, s.hkl_mat);
}

void writeLatticeFields(const LatticeCopies& c, Scene& s) {
    const LatticeValues& w = c.working;
    s.hkl_tran = writtenOpacity(w.opacity, c.shown.opacity, c.opening.tran);
    s.hkl_edges = w.edges;
    s.hkl_line_width = writtenValue(w.line_width, c.shown.line_width, c.opening.line_width);
}

void applyLattice(LatticeCopies& c, Scene& s) {
    followRebuild(c, s);
    writeLatticeMaterial(c, s);
    writeLatticeFields(c, s);
    // Only a page whose preview was off has planes to move. With preview on, the edits are already
    // in the phase, and putting the empty parked list there would wipe them.
    if (!c.preview) {
        putPlanes(c.parked, s);
        c.parked.clear();
        c.preview = true;
    }
    countPlanes(s);
}

void cancelLattice(LatticeCopies& c, Scene& s) {
    followRebuild(c, s);
    if (c.preview) {
        // The edited planes must be saved before putPlanes clears the phase's list. A second
        // cancel skips this block, so it cannot overwrite them with the opening planes.
        c.parked = planesOf(s);
        putPlanes(c.open_planes, s);
        c.preview = false;
    }
    // Copies the opening floats directly, with no trip through percentages, so no rounding creeps
    // in.
    std::memcpy(s.hkl_mat, c.opening.mat, sizeof s.hkl_mat);
    s.hkl_tran = c.opening.tran;
    s.hkl_edges = c.opening.edges;
    s.hkl_line_width = c.opening.line_width;
    countPlanes(s);
}
