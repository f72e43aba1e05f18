// Any shading of triangles written by one parameter, within a step of its colours. A lit
// ball's highlight has its colours off any one line: each of its triangles Poppler cut into
// up to 4096 pieces until their corners nearly agreed, which made a page of a few hundred
// balls take seconds per page where Ghostscript took a fraction. Along each line of a
// triangle parallel to its edge of most different colours, its colour moves along a line
// in colour space parallel to that edge's; across them it moves off it. So a triangle cut
// into strips parallel to that edge, each narrow enough that its colours stay within a
// fraction of a step of one line, is the same picture within a step, and every strip is
// drawn by a parameter along a line, which every reader paints pixel by pixel. No wx, no
// GL.
#pragma once

#include <string>
#include <vector>

#include "formats/pdf_colour_line.h"
#include "formats/pdf_flat_shadings.h"

// Triangles written by one parameter along a few colour lines: data (8-bit flags, 16-bit
// coordinates over box, a 16-bit parameter, each line's run of it as colourLineSamples
// gives), the lines, in the shading's decoded components, and the box the triangles cover
// (x0 y0 x1 y1, decoded; a coordinate's 0 and 65535 are its ends, one way or the other
// as the shading's decoding goes).
struct LinedRun {
    std::string data;
    std::vector<ColourLine> lines;
    double box[4];
};

// The triangles of s, in their order, each cut where its colours lie on no line into
// strips whose colours do, in runs of at most most lines (at most 64, so that a line's
// steps of the parameter stay fine enough): drawn one after another they are the same
// picture as s, every point's colour within one step of 255 in each component (where the
// strips would be narrower than a fifth of a point, within the colours a fifth of a point
// across them spans, which a reader mixes into one pixel). Empty
// where s is not of rgb triangles as gl2ps writes them.
std::vector<LinedRun> linedRuns(const TriangleShading& s, size_t most);

// How many flat pieces Poppler fills for the triangles of s drawn from their corners'
// colours: it cuts a triangle in four, and each piece again, up to six times, until the
// colours of a piece's corners lie within 3 steps of 256 of one another. 0 where s is not
// of rgb triangles as gl2ps writes them.
size_t cornerPieces(const TriangleShading& s);
