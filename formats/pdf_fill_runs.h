// The pieces of a face in a PDF page filled as one shape. gl2ps fills every piece of
// a split face on its own, in the order of depth, between the shapes that cut it; a
// reader smooths each piece's edges, and one that does not (Ghostscript) paints the
// pixels along an edge that two pieces share with both, so a translucent colour is
// laid on twice or the background shows through along the edges: a web of seams
// across the face. Filled as one path, the face is painted once, and smoothed along
// its outline only. No wx, no GL.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "formats/pdf_areas.h"

// A token of a content stream as written, spaces and comments included.
struct ContentWord {
    enum Kind { Space, Number, Operator, Other };
    Kind kind;
    std::string text;
};

// Where a shading of the page's resources paints ("/Sh1 sh"), or a form that holds
// one ("/Fm1 Do"): convex parts that hold what it paints; false when that is not
// known, and it may paint anywhere.
using ShadingArea = std::function<bool(const std::string& shading, std::vector<PdfPolygon>& parts)>;

// The page's text with the fills of convex pieces ("x y m x y l ... h f") of one
// colour and one graphics state joined into one fill, wherever they lie in the page:
// a piece is moved in the order of drawing only past what it does not come near, so
// that the page looks the same; pieces that overlap stay apart, so that a
// translucent colour laid twice stays twice as strong. Settings that set again what
// is set, and brackets ("q ... Q") left with nothing drawn, are dropped; everything
// else is kept as written.
std::string joinPieces(const std::vector<ContentWord>& words, const ShadingArea& area = nullptr);
