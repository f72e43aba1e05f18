/*
 * Chooses how many slices and stacks balls, sticks and dot surfaces are cut into, starting from
 * the counts asked for. Some functions bound the counts by a shape's size in pixels, others by a
 * budget of vertices or points: they price a resolution, then shrink it towards a floor.
 * Resolution pairs hold slices first, stacks second. Only the notes sayOnce remembers outlast a
 * call.
 */
#include "mainwin/view/tessellation.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "model/core/log.h"
#include "model/core/scene.h"

namespace {
const double kPi = 3.14159265358979;

// The most a count that keeps segments `share` pixels long on a length of `px`
// pixels may be: at least 1, and an int whatever the length.
int withinPixels(double px, double share) {
    const double n = std::ceil(px / share);
    // Zero and NaN both fail the comparison and give 1. The cap comes before the cast because
    // converting a double too large for an int is undefined.
    return n >= 1 ? (int)std::min(n, 1e9) : 1;
}
}  // namespace

int drawnTessellation(int asked) {
    return std::clamp(asked, 1, kMostTessellation);
}

Tessellation drawnTessellation(const Scene& s) {
    return {drawnTessellation(s.atom_slices), drawnTessellation(s.atom_stacks),
            drawnTessellation(s.bond_slices), drawnTessellation(s.bond_stacks)};
}

std::pair<int, int> ballWithinPixels(float radiusPx, int slices, int stacks) {
    // An infinite or NaN radius counts as huge, so the asked counts stand; a negative one counts
    // as 0 and leaves 1 of each. At radius 2, 26 slices and 13 stacks are allowed, so 24 x 16
    // becomes 24 x 13.
    const double r = std::isfinite(radiusPx) ? std::max(radiusPx, 0.0f) : 1e9;
    return {std::min(slices, withinPixels(2 * kPi * r, 0.5)),
            std::min(stacks, withinPixels(kPi * r, 0.5))};
}

std::pair<int, int> stickWithinPixels(float radiusPx, float lengthPx, int slices, int stacks) {
    const double r = std::isfinite(radiusPx) ? std::max(radiusPx, 0.0f) : 1e9;
    const double l = std::isfinite(lengthPx) ? std::max(lengthPx, 0.0f) : 1e9;
    return {std::min(slices, withinPixels(2 * kPi * r, 0.5)),
            std::min(stacks, withinPixels(l, 0.5))};
}

double listVertices(const ListShapes& n, int slices, int stacks) {
    // as the drawing routines cut them (see display_lists_shapes.cpp)
    const double s = std::max(slices, 3), t = std::max(stacks, 2);
    // Each stack is a strip with two vertices at each of s + 1 edges, the first edge repeated to
    // close it: 800 at 24 x 16.
    const double ball = t * (s + 1) * 2;
    const double vacancy = 4.0 * std::max(slices / 2, 1) * (std::max(stacks, 3) + 1);
    const double outline = (std::max(stacks, 1) + 1) + 2.0 * (std::max(slices, 1) + 1);
    const double arrow = 6 * (s + 1);
    const double stick = std::max(stacks, 1) * (s + 1) * 2;
    return n.balls * ball + n.vacancies * vacancy + n.outlines * outline + n.arrows * arrow +
           n.sticks * stick;
}

std::pair<int, int> listResolution(const ListShapes& shapes, int slices, int stacks,
                                   std::pair<int, int> kept, double most) {
    slices = drawnTessellation(slices);
    stacks = drawnTessellation(stacks);
    const double asked = listVertices(shapes, slices, stacks);
    if (asked <= most) return {slices, stacks};
    // Lowering the floor to what is asked keeps the max below from raising a coarse request.
    kept = {std::min(kept.first, slices), std::min(kept.second, stacks)};
    // the vertices grow about as the square of the resolution
    for (double k = std::sqrt(most / asked);; k *= 0.9) {
        const int s = std::max(kept.first, (int)(slices * k)),
                  t = std::max(kept.second, (int)(stacks * k));
        // The second test ends the loop even when the floor itself exceeds the budget. For 100
        // balls at 160 x 160, k is about 0.44, and 70 x 70 fits with 994,000 vertices.
        if (listVertices(shapes, s, t) <= most || (s == kept.first && t == kept.second))
            return {s, t};
    }
}

double ballMeshVertices(std::pair<int, int> r) {
    // Two poles and a ring for each inner stack edge: 362 at 24 x 16.
    return (double)std::max(r.first, 3) * (std::max(r.second, 2) - 1) + 2;
}

std::pair<int, int> frameMeshResolution(double vertices, std::pair<int, int> asked) {
    if (vertices <= kMostFrameMeshVertices) return asked;
    // the vertices grow about as the square of the resolution
    const double k = std::sqrt(kMostFrameMeshVertices / vertices);
    // A single step without a recheck, so the floor may leave the total above the limit. Four
    // million vertices at 160 x 160 give k = 0.5 and 80 x 80.
    return {std::min(asked.first, std::max(kKeptBallResolution.first, (int)(asked.first * k))),
            std::min(asked.second, std::max(kKeptBallResolution.second, (int)(asked.second * k)))};
}

double dotSpherePoints(int slices, int stacks) {
    // gluSphere's points: a ring of twice the slices on each of its stacks' edges
    return 2.0 * std::max(slices, 1) * (2.0 * std::max(stacks, 1) + 1);
}

std::pair<int, int> dotResolution(size_t spheres, int slices, int stacks) {
    slices = drawnTessellation(slices);
    stacks = drawnTessellation(stacks);
    if ((double)spheres * dotSpherePoints(slices, stacks) <= kMostDotPoints)
        return {slices, stacks};
    const int keptSlices = std::min(slices, kKeptBallResolution.first),
              keptStacks = std::min(stacks, kKeptBallResolution.second);
    const double k =
        std::sqrt(kMostDotPoints / ((double)spheres * dotSpherePoints(slices, stacks)));
    // Once one count rests on its floor, the other must shrink further than k says: 600 spheres at
    // 160 x 160 hold 24 slices while the stacks go 20, 18, 16.
    for (double f = k;; f *= 0.9) {
        const int s = std::max(keptSlices, (int)(slices * f)),
                  t = std::max(keptStacks, (int)(stacks * f));
        if ((double)spheres * dotSpherePoints(s, t) <= kMostDotPoints ||
            (s == keptSlices && t == keptStacks))
            return {s, t};
    }
}

std::string fewerThanAskedNote(const char* what, int askedSlices, int askedStacks, int slices,
                               int stacks, const char* why) {
    if (slices >= askedSlices && stacks >= askedStacks) return "";
    return zkLog::Format(
        "%s are drawn with %d slices and %d stacks, not the %d and %d asked: %s.\n", what, slices,
        stacks, askedSlices, askedStacks, why);
}

void sayOnce(const std::string& note) {
    static std::set<std::string> said;
    // Notes are compared as whole text, so the same shapes with other counts are logged again.
    if (!note.empty() && said.insert(note).second) zkLog::Printf("%s", note.c_str());
}
