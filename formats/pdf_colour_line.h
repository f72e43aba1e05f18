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

// How many of the parameter's 65536 steps each of so many lines is given: line i's corners
// lie at steps i * span to i * span + span - 2, its place along it the step's share of
// span - 2, and the step between two lines' runs belongs to neither, so that a reader that
// picks a line by the parameter never picks a neighbour's for a corner on its end.
unsigned colourLineSpan(size_t lines);

// The same triangles as s, each given by its corners' places along one of at most most
// lines (see colourLineSpan), where the shading's triangles are each of colours on one line
// though not all on the same (faces of several materials, lit without highlights): every
// corner's colour given back within one step of 255 in each component, and each
// triangle's inside, between corners on one line, the same as the corners' colours mixed.
// False where the shading is not of rgb triangles as gl2ps writes them, some triangle's
// colours lie on no line (a highlight), or more lines than most are needed.
bool onColourLines(const TriangleShading& s, size_t most, std::string& data,
                   std::vector<ColourLine>& lines);

// The data of s cut, in its order, into runs of at least least triangles whose colours
// each lie on one line and runs of the others (a highlight's, or too few on lines), the
// runs one after the other as they come: drawn one after another they are the same
// picture as s, and those on lines may each be written by one parameter. Empty where s is
// not of rgb triangles as gl2ps writes them, or its triangles are all of one kind.
std::vector<std::string> runsOnColourLines(const TriangleShading& s, size_t least);
