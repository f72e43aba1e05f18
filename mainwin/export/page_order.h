// The order a vector page is painted in, back to front, found by cutting what must be cut
// for it: a search over the page's primitives as the GL's feedback gives them (window
// coordinates, the depth growing away from the eye), that counts its work and the memory it
// holds as it goes and stops when its budget is spent.
//
// Space is parted by planes, back to front, as a tree of them orders it: first the planes
// of hard faces (lattice planes, sections), which nothing else cuts; then those of soft
// faces (isosurface triangles, faces of polyhedra), which cut the balls, sticks and lines
// that cross them but not one another (one another they sort by depth, as the window draws
// them, so that a surface is not cut into pieces whose smoothed edges show as seams); and,
// where a face's plane would part its region badly, a plane across the region's middle,
// which cuts the balls and sticks across it. A region left with plain shapes only, or
// faces only, or faces apart on the page from the shapes, is sorted by depth alone. The
// work so grows as the primitives times the depth of the tree, and the cuts with the
// shapes that faces pass through, not as their square. No wx, no GL.
#pragma once

#include <cstdint>
#include <vector>

class ExportBudget;

// A point of the page as the feedback gives it: window x, y, depth, and its colour.
struct PagePoint {
    float xyz[3];
    float rgba[4];
};

// How a primitive takes part in the order.
enum class PageRole : uint8_t {
    Plain,  // balls, sticks, lines, points: cut by the faces' planes, never cutting
    Soft,   // isosurfaces and polyhedra: cut by the hard faces' planes only
    Hard,   // lattice planes and sections: cut by one another's planes only
};

struct PagePrim {
    uint32_t first = 0;  // its first point in PageSet::points
    uint16_t count = 0;  // 1 a point, 2 a line, 3 or more a convex polygon
    PageRole role = PageRole::Plain;
    bool offset = false;  // a face pushed back by the polygon offset
    uint32_t source = 0;  // the primitive of the feedback it is a piece of
};

// A page's primitives. Pieces cut are added at the end, their source the primitive cut.
struct PageSet {
    std::vector<PagePoint> points;
    std::vector<PagePrim> prims;
    // The polygon offset the faces were drawn with, in the units of the depth as the
    // search rescales it (the page's depth over 0..1000, as gl2ps sorts).
    float offsetFactor = 0, offsetUnits = 0;

    // Adds a primitive of n points (its source itself).
    void add(const PagePoint* p, int n, PageRole role, bool offset);
};

// The work of a search, which the estimate prices.
struct PageCount {
    double primitives = 0;   // given
    double pieces = 0;       // painted, after cutting
    double triangles = 0;    // written: a polygon of n points is n - 2 triangles
    double translucent = 0;  // of which of some transparency
    double cuts = 0;         // primitives and pieces cut in two
    double tests = 0;        // primitive against plane
    double sorted = 0;       // primitives sorted by depth in the regions
    double bytes = 0;        // the most memory it held
    bool complete = true;    // false when the budget stopped it
};

// The memory a set holds.
double pageSetBytes(const PageSet& set);

// Finds the order of the primitives of set, cutting pieces off as it needs. With order,
// fills it with the indices of the pieces in set.prims, back to front; without, only
// counts (the same search, nothing kept but what it still has to part). Returns
// count.complete: false when the budget stopped it.
bool orderPage(PageSet& set, std::vector<uint32_t>* order, PageCount& count, ExportBudget& budget);

// The primitives of a pass sorted by depth alone (the mean depth of each, the farthest
// first, equals in the order given), as gl2ps sorts a page that is not cut.
void sortPageByDepth(const PageSet& set, std::vector<uint32_t>& order);
