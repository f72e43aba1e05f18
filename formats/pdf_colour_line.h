// Triangle shadings whose colours lie on one line written as shadings of one parameter.
// Poppler fills a triangle whose corners differ in colour by cutting it into four, again
// and again (up to 4096 pieces) until the corners of each piece nearly agree, however
// small the triangle is on the page, while a shading of one parameter it paints pixel by
// pixel; every reader paints the two alike. The lit faces of one material (a surface, a
// lattice plane, a polyhedron without highlights) have their colours on one line from
// dark to light, so gl2ps's shading of them is the same picture as each corner given its
// place t along that line and the shading's colour a function of t that goes straight
// from the line's one end to the other. Sections of a grid are painted by a ramp of
// colours, looked up by the value along them: in a shading of one parameter too. No wx,
// no GL.
#pragma once

#include <string>
#include <vector>

#include "formats/pdf_flat_shadings.h"

// The same triangles as s, each corner given by its place along the line its colours lie
// on: data (8-bit flags, 32-bit coordinates, a 16-bit parameter), and the colours at the
// line's ends (from, to; in the shading's decoded components). False where the shading is
// not of rgb triangles as gl2ps writes them, its colours are one, or some colour lies
// more than one step of 255 off the line.
bool onOneColourLine(const TriangleShading& s, std::string& data, double from[3], double to[3]);

// The same of a shading whose colours are each a texel of ramp (rgb bytes, within a step
// of 255; the first of equal texels): each corner given by its texel's place along the
// ramp (0 the first, 1 the last), the shading's colour the ramp's at that place, as the
// window looks it up along a section. False where some colour is none of the ramp's.
bool onRamp(const TriangleShading& s, const std::vector<unsigned char>& ramp, std::string& data);

// The ends of one of the lines the colours of a shading lie on, in the shading's decoded
// components.
struct ColourLine {
    double from[3], to[3];
};

// How many samples the function of a shading written by its places along so many lines
// has: six a line, at even steps of the parameter, the line's one end twice, two colours
// between, the other end twice; a reader goes straight from sample to sample. A line's
// corners lie from its second sample to its fifth; before and after them its colour stays
// that of its end: a reader that smooths a triangle's edge takes the parameter a little
// beyond its corners' (at the edge of a thin strip a little beyond its ends), and there
// finds its end's colour, not a neighbour's. Between one line's last sample and the
// next's first lies no corner.
size_t colourLineSamples(size_t lines);

// The step of the parameter of a place along line of so many lines (0 its one end, 1 the
// other), and back: the line a step lies on and its place along it.
unsigned colourLineStep(size_t lines, size_t line, double share);
double colourLinePlace(size_t lines, unsigned step, size_t& line);

// The same triangles as s, each given by its corners' places along one of at most most
// lines (at most 64; see colourLineSamples), where the shading's triangles are each of colours on
// one line though not all on the same (faces of several materials, lit without highlights): every
// corner's colour given back within one step of 255 in each component, and each
// triangle's inside, between corners on one line, the same as the corners' colours mixed.
// False where the shading is not of rgb triangles as gl2ps writes them, some triangle's
// colours lie on no line (a highlight), or more lines than most are needed.
bool onColourLines(const TriangleShading& s, size_t most, std::string& data,
                   std::vector<ColourLine>& lines);
