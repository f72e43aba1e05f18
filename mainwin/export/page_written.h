// What a pass of a vector page writes, triangle by triangle, in the order it is painted: the
// pieces of a page put in order (page_order.h) made into what every common reader paints
// without seams where they meet. No wx, no GL.
//
// A reader smooths the edges of each shape it fills, so two shapes that meet, painted apart
// with something between them, let what lies under them show along their common edge, or
// lay a translucent colour twice there. So:
// - an opaque face that was cut is painted whole where its farthest piece goes, its other
//   pieces over it (the same colours at the same places);
// - translucent triangles are painted in runs, moved in the order only past what they do
//   not come near on the page, each sheet of a surface in one run where nothing lies
//   between its parts, and triangles that cover one another never in one: gl2ps writes a
//   run as one shading under one mask, whose triangles meet without seams, and both
//   sheets of a surface that lies over itself blend.
#pragma once

#include <cstdint>
#include <vector>

#include "mainwin/export/page_order.h"

struct WrittenPrim {
    PagePoint p[3];
    uint8_t count = 0;  // 1 a point, 2 a line, 3 a triangle
    bool offset = false;
};

struct WrittenWay {
    bool joinTranslucent = false;  // a page that blends (a PDF)
};

// The primitives of set as the feedback gave them (polygons as fans of triangles).
void writtenAsGiven(const PageSet& set, std::vector<WrittenPrim>& out);

// The pieces of order (indices into set.prims, back to front), as they are to be painted.
// Asked to stop (zkLog::StopAsked()), out is left part made, for the caller to let go.
void writtenInOrder(const PageSet& set, const std::vector<uint32_t>& order, const WrittenWay& way,
                    std::vector<WrittenPrim>& out);

// The primitives as gl2ps sorts a page by depth alone, the farthest first: by the mean depth
// of each, rescaled over the page to 0..1000 with the faces' polygon offset added as gl2ps
// adds it, equals in the order given.
void sortAsGl2ps(std::vector<WrittenPrim>& list, float offsetFactor, float offsetUnits);
