// The pieces of a face in a PDF page filled as one shape. gl2ps fills every piece of
// a split face on its own; a reader smooths each piece's edges, so along an edge two
// pieces share, each covers part of the pixels and a translucent colour is laid on
// twice or the background shows through: a web of seams across the face. Filled
// as one path, the face is smoothed along its outline only. No wx, no GL.
#pragma once

#include <string>
#include <vector>

// A token of a content stream as written, spaces and comments included.
struct ContentWord {
    enum Kind { Space, Number, Operator, Other };
    Kind kind;
    std::string text;
};

// The page's text with each run of neighbouring fills ("x y m x y l ... h f") of one
// colour and one graphics state that do not overlap one another joined into one
// fill. Pieces that overlap stay apart, so that a translucent colour laid twice
// stays twice as strong; everything else is kept as written.
std::string joinPieces(const std::vector<ContentWord>& words);

// Whether two convex polygons (x, y pairs) overlap by more than a sliver: a shared
// edge or corner is no overlap.
bool polygonsOverlap(const std::vector<double>& a, const std::vector<double>& b);
