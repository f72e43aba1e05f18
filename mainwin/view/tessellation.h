// How finely balls and sticks are cut into facets, whatever stacks and slices the
// settings ask for (1 to 10000 each, as projects and the settings file keep them):
// no shape finer than can show, and no list of shapes larger than a frame can draw
// in a moment. A ball of 10000 x 10000 asked for 200 million vertices, more than the
// memory holds; drawn with 160 it looks the same. No GL here: the view and the
// exports draw what these plans say.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

class Scene;

// The most stacks and the most slices a ball or stick takes from the settings: what
// any raster export takes at most, however large (finer facets show nothing there).
const int kMostTessellation = 160;
// The most sides and rings any shape is ever cut into: a ball so large that the
// settings' sides would show on its outline takes more (see roundBallResolution),
// up to these.
const int kMostRoundSides = 256;
const int kMostRoundRings = 128;

// A count of stacks or slices as drawn: between 1 and kMostTessellation.
int drawnTessellation(int asked);

// The stacks and slices of a Scene's balls and sticks as drawn at most.
struct Tessellation {
    int atomSlices, atomStacks, bondSlices, bondStacks;
};
Tessellation drawnTessellation(const Scene& s);

// A ball of radiusPx pixels on the screen (or page, or tile) takes no more slices
// than keep the segments of its outline half a pixel long, and no more stacks than
// keep those along a meridian so: finer facets fall between the pixels. The settings'
// 24 x 16 (and anything up to 100 x 50) are kept from 8 pixels up, where balls are
// drawn as meshes.
std::pair<int, int> ballWithinPixels(float radiusPx, int slices, int stacks);
// The same for a stick of that radius and length on the screen: sides half a pixel
// wide, stacks half a pixel long.
std::pair<int, int> stickWithinPixels(float radiusPx, float lengthPx, int slices, int stacks);

// The shapes of a display list drawn at the atoms' or bonds' stacks and slices,
// counted as the list holds them.
struct ListShapes {
    size_t balls = 0;      // unit spheres called (ellipsoids, selected and styled balls)
    size_t vacancies = 0;  // partial-occupancy spheres, each held whole in the list
    size_t outlines = 0;   // principal ellipses, three loops each
    size_t arrows = 0;     // vector arrows: shaft, cone and disk
    size_t sticks = 0;     // unit cylinders called
};
// The vertices the list sends each time it is drawn, at that resolution.
double listVertices(const ListShapes& shapes, int slices, int stacks);
// The most vertices a list of balls or sticks drawn by the window sends in a frame:
// about a second of a software GL on a busy machine (tests/bench/gui/tessellation_bench),
// and some tens of megabytes where the list holds its shapes whole.
const double kMostListVertices = 1e6;
// The most points of all dot surfaces together.
const double kMostDotPoints = 1e6;
// The most vertices of the balls a frame draws as meshes (see frameMeshResolution).
const double kMostFrameMeshVertices = 1e6;
// The vertices of a ball mesh of that resolution.
double ballMeshVertices(std::pair<int, int> resolution);
// The settings a frame's mesh balls take when, at `asked`, their meshes (of
// `vertices` in all) would pass kMostFrameMeshVertices: fewer in the asked proportion,
// about as many as fit, never below the defaults (nor above what is asked).
std::pair<int, int> frameMeshResolution(double vertices, std::pair<int, int> asked);
// The stacks and slices a list of these shapes is drawn with: as asked where its
// vertices stay within `most`, else fewer in the asked proportion until they do, but
// never fewer than `kept` (the settings' defaults, which the cost of a build is priced
// at) nor more than asked.
std::pair<int, int> listResolution(const ListShapes& shapes, int slices, int stacks,
                                   std::pair<int, int> kept, double most = kMostListVertices);
// The points of one dot surface drawn at a resolution (a sphere of twice the slices
// and stacks, as points).
double dotSpherePoints(int slices, int stacks);
// The resolution the dot surfaces of `spheres` atoms are drawn at: as asked (within
// kMostTessellation) while all their points stay within kMostDotPoints, never below
// the defaults' 24 x 16.
std::pair<int, int> dotResolution(size_t spheres, int slices, int stacks);

// The atoms' defaults, which a list is never drawn coarser than (unless asked).
const std::pair<int, int> kKeptBallResolution = {24, 16};
const std::pair<int, int> kKeptStickResolution = {16, 1};

// The line the log shows once when `what` is drawn with fewer stacks or slices than
// asked; empty when it is drawn as asked.
std::string fewerThanAskedNote(const char* what, int askedSlices, int askedStacks, int slices,
                               int stacks, const char* why);
// Adds a note to the log, unless the same was noted before: the lists are compiled
// again at every change, the reason stays the same.
void sayOnce(const std::string& note);
