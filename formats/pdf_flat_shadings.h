// Shadings of flat triangles under one alpha written as plain fills. gl2ps writes a
// face whose corners carry alphas as a triangle shading masked by a grey shading of
// the same triangles; a translucent lattice plane split into hundreds of pieces
// became hundreds of such pairs, each smoothed along its own edges by the readers.
// A shading whose triangles are each of one colour, under one alpha, is the same
// picture as its triangles filled in their colours under that alpha, and fills of
// one colour can then be joined into one shape (pdf_fill_runs.h). No wx, no GL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A free-form triangle shading as gl2ps writes it: 8-bit flags, 32-bit coordinates
// and 8-bit components, every triangle on its own (flag 0).
struct TriangleShading {
    std::vector<double> decode;  // x0 x1 y0 y1, then a low and a high per component
    int components = 0;
    std::string data;
};

// The corners of the triangles (x, y pairs, three per triangle); false when the
// shading is laid out otherwise.
bool triangleCorners(const TriangleShading& s, std::vector<double>& corners);

// The corners (x, y pairs, three per triangle) and the one colour of a shading whose
// components vary by at most tolerance steps of 255. False when it is laid out
// otherwise or its colour varies.
bool uniformTriangles(const TriangleShading& s, int tolerance, std::vector<double>& corners,
                      std::vector<double>& colour);

// The corners and a colour for each triangle (its components one after another) of
// a shading whose colour varies within no triangle by more than tolerance steps of
// 255, though it may from one triangle to the next (gl2ps writes neighbouring faces
// of one alpha as one shading). False when it is laid out otherwise.
bool flatTriangles(const TriangleShading& s, int tolerance, std::vector<double>& corners,
                   std::vector<double>& colours);

// Content words that fill the triangles under the graphics state named state, in
// their colours of n components (grey or rgb), one colour for all or one per triangle.
std::string flatFills(const std::vector<double>& corners, const std::vector<double>& colours,
                      size_t n, const std::string& state);
