// The values behind the Polyhedra page, without widgets. The face colour of a
// polyhedron belongs to the element at its centre; the page lists the elements that
// centre a polyhedron and finds each one's spec by symbol whenever it writes it.
#pragma once

#include <vector>

#include "model/edit/property_values.h"

class Scene;

struct PolyValues {
    MaterialPercent mat;
    int style;
    int edges;
    int opacity;  // percent
    int edge_rgb[3];
    float line_width;
};
struct PolyOpening {
    float mat[13];
    int style;
    int edges;
    float tran;
    float color[3];
    float line_width;
};
// One listed element: its face colour as it was, as first shown, as edited.
struct PolyFaceCopy {
    char symbol[4];
    float open_color[3];
    int shown_rgb[3];
    int rgb[3];
};
struct PolyCopies {
    PolyOpening opening;
    PolyValues shown;
    PolyValues working;
    std::vector<PolyFaceCopy> faces;  // elements that centre a polyhedron, in spec order
};

const int kPolyWidthDecimals = 1;

// The Scene's element specs (by index) whose element centres at least one polyhedron
// of any phase, in spec order.
std::vector<int> polyhedronCentres(const Scene& s);
PolyCopies loadPoly(const Scene& s);

void writePolyMaterial(const PolyCopies& c, Scene& s);  // poly_mat
void writePolyStyle(const PolyCopies& c, Scene& s);     // poly_style
// Opacity, edge switch, width and edge colour.
void writePolyFields(const PolyCopies& c, Scene& s);
// The face colour of every listed element still present, then the sites follow.
void writePolyFaces(const PolyCopies& c, Scene& s);
void writePoly(const PolyCopies& c, Scene& s);
void restorePoly(const PolyCopies& c, Scene& s);

// The style picker: 3 x 2 tiles of 64 pixels, style = 3 * row + column. A release
// counts pixels 0..64 as the first column or row, one pixel past the drawn edge.
int polyStyleAt(int x, int y);
// The top-left corner of the tile highlighted for a bound style.
void polyStyleTile(int style, int& x, int& y);
