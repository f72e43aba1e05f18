// The values behind the Lattice Planes page, without widgets. The page edits the planes
// of the first phase. While it previews, the planes it edits are the phase's own; while
// it does not, they wait in `parked` and the phase shows the planes it had at opening.
//
// Another dialog can rebuild the document meanwhile (Scene::rebuilds advances), and the
// structure editor replaces the phases when it does: no phase is ever kept across calls,
// and after a rebuild the planes the first phase holds become the opening planes, so
// that Cancel never puts the old planes into a phase that replaced the one they came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/edit/property_values.h"
#include "model/core/records.h"

class Scene;

// A plane without its polygon.
struct PlaneCopy {
    int h, k, l;
    uint8_t r, g, b, a;
    float distance;
    float normal[3];
};

struct LatticeValues {
    MaterialPercent mat;
    int opacity;  // percent
    int edges;
    float line_width;
};
struct LatticeOpening {
    float mat[13];
    float tran;
    int edges;
    float line_width;
};
struct LatticeCopies {
    LatticeOpening opening;
    LatticeValues shown;
    LatticeValues working;
    std::vector<PlaneCopy> open_planes;  // the first phase's planes at opening
    std::vector<PlaneCopy> parked;       // the edited planes while preview is off
    bool preview = true;
    unsigned rebuilds = 0;  // Scene::rebuilds when the planes were last taken
};

const int kHklWidthDecimals = 1;

LatticeCopies loadLattice(const Scene& s);
// After a rebuild of the document: takes the first phase's planes as the opening ones;
// true when it did.
bool followRebuild(LatticeCopies& c, const Scene& s);

// The edited planes: the first phase's while previewing, else the parked ones.
std::vector<PlaneCopy> workingPlanes(LatticeCopies& c, const Scene& s);
// The plane (h k l) through the centre of the first phase's drawing range; false for
// (0 0 0) or without a phase.
bool makePlane(const Scene& s, int h, int k, int l, const int rgb[3], PlaneCopy& out);
// Why the Miller indices (h k l) name no plane: "" when they do, else the message.
std::string planeIndicesProblem(int h, int k, int l);
// Edits of the working list; false when nothing was done.
bool addPlane(LatticeCopies& c, Scene& s, int h, int k, int l, const int rgb[3]);
// New indices and colour; the distance stays.
bool modifyPlane(LatticeCopies& c, Scene& s, int row, int h, int k, int l, const int rgb[3]);
bool deletePlane(LatticeCopies& c, Scene& s, int row);
void clearPlanes(LatticeCopies& c, Scene& s);

void writeLatticeMaterial(const LatticeCopies& c, Scene& s);  // hkl_mat
void writeLatticeFields(const LatticeCopies& c, Scene& s);    // hkl_tran, edges, width
// The page protocol: the working values and planes into the Scene (preview on), or
// the opening ones (preview off). Both recount the Scene's planes.
void applyLattice(LatticeCopies& c, Scene& s);
void cancelLattice(LatticeCopies& c, Scene& s);
