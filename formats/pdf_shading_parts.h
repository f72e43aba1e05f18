// A shading's triangles in parts that lie apart on the page. gl2ps writes the triangles
// that come one after another in depth as one shading, though they may belong to balls
// scattered over the page; Poppler paints a shading of one parameter into a bitmap of
// the whole area it draws into, so such a shading cost it a look over the page. Parts
// whose boxes do not meet may be drawn in any order and each in a group of its own box.
// No wx, no GL.
#pragma once

#include <string>
#include <vector>

#include "formats/pdf_flat_shadings.h"

// One part: its triangles' data (as the shading's) and the box they cover (x0 y0 x1 y1,
// decoded).
struct ShadingPart {
    std::string data;
    double box[4];
};

// The triangles of s in parts whose boxes, widened by margin each way, do not meet, each
// part's triangles in their order and the parts in the order of their first triangles:
// drawn one after another they are the same picture as s. A single part where they all
// lie together; none where s is not laid out as gl2ps writes triangles, or holds more
// than most (the parts are found in time that grows with their square at worst).
std::vector<ShadingPart> partsApart(const TriangleShading& s, double margin, size_t most);
