/*
 * Lists the elements that sit at the centre of a polyhedron and carries their face colours, along
 * with the polyhedra's shared style, material and edge settings, between the Scene and the page's
 * copies. loadPoly records each value as it was and as shown; the write functions compare working
 * with shown where rounding could lose precision, and restorePoly puts the opening values back.
 * Face colours live in the element specs, so both ways of writing them end with update_atom_type.
 */
#include "model/edit/poly_page_values.h"

#include <cmath>
#include <cstring>

#include "model/edit/atoms_page_values.h"
#include "model/core/elements.h"
#include "model/core/scene.h"

namespace {

// The element at the centre of a polyhedron; null when an index is out of range.
const char* centreSymbol(const Crystal& c, const POLYHEDRON& p) {
    // Follows two indices, polyhedron to atom and atom to site, and checks each before use.
    if (p.center_atom < 0 || (size_t)p.center_atom >= c.atoms.size()) return nullptr;
    const ATOMX* a = c.atoms[(size_t)p.center_atom];
    if (!a || a->site >= c.sites.size()) return nullptr;
    return c.sites[a->site]->symbol;
}

bool centresPolyhedron(const Scene& s, const char* symbol) {
    for (const Crystal* c : s.crystals)
        for (const POLYHEDRON* p : c->polyhedra) {
            const char* centre = centreSymbol(*c, *p);
            // Reads at most four characters, so a symbol that fills all four without a terminator
            // still compares correctly.
            if (centre && std::strncmp(centre, symbol, 4) == 0) return true;
        }
    return false;
}

}  // namespace

std::vector<int> polyhedronCentres(const Scene& s) {
    std::vector<int> out;
    // Caps the loop at MAX_ATOM_SPEC even if the Scene's count is larger.
    const int n = s.n_atom_spec < MAX_ATOM_SPEC ? s.n_atom_spec : MAX_ATOM_SPEC;
    for (int k = 0; k < n; ++k)
        if (centresPolyhedron(s, s.atom_spec[k].symbol)) out.push_back(k);
    return out;
}

PolyCopies loadPoly(const Scene& s) {
    PolyCopies c;
    PolyOpening& o = c.opening;
    std::memcpy(o.mat, s.poly_mat, sizeof o.mat);
    o.style = s.poly_style;
    o.edges = s.poly_edges;
    o.tran = s.poly_tran;
    std::memcpy(o.color, s.poly_color, sizeof o.color);
    o.line_width = s.poly_line_width;

    PolyValues& w = c.shown;
    w.mat = materialPercent(o.mat);
    w.style = o.style;
    w.edges = o.edges;
    w.opacity = opacityPercent(o.tran);
    for (int k = 0; k < 3; ++k) w.edge_rgb[k] = colourToByte(o.color[k]);
    w.line_width = o.line_width;
    c.working = c.shown;

    for (int k : polyhedronCentres(s)) {
        const _ATOMSPEC& a = s.atom_spec[k];
        PolyFaceCopy f;
        std::memcpy(f.symbol, a.symbol, sizeof f.symbol);
        // Guarantees a terminator whatever the fourth byte held, since the symbol is later passed
        // to findAtomSpec on its own.
        f.symbol[sizeof f.symbol - 1] = 0;
        std::memcpy(f.open_color, a.poly_color, sizeof f.open_color);
        // rgb and shown_rgb start equal, so writeRgb returns open_color unchanged until the user
        // edits the face.
        for (int i = 0; i < 3; ++i) f.shown_rgb[i] = f.rgb[i] = colourToByte(a.poly_color[i]);
        c.faces.push_back(f);
    }
    return c;
}

void writePolyMaterial(const PolyCopies& c, Scene& s) {
    writeMaterial(c.opening.mat, c.shown.mat, c.working.mat, s.poly_mat);
}

void writePolyStyle(const PolyCopies& c, Scene& s) {
    // Needs no comparison with the shown value: the style is a whole number and is shown without
    // rounding.
    s.poly_style = c.working.style;
}

void writePolyFields(const PolyCopies& c, Scene& s) {
    const PolyValues& w = c.working;
    s.poly_tran = writtenOpacity(w.opacity, c.shown.opacity, c.opening.tran);
    s.poly_edges = w.edges;
    s.poly_line_width = writtenValue(w.line_width, c.shown.line_width, c.opening.line_width);
    writeRgb(w.edge_rgb, c.shown.edge_rgb, c.opening.color, s.poly_color);
}

void writePolyFaces(const PolyCopies& c, Scene& s) {
    for (const PolyFaceCopy& f : c.faces) {
        // Looks the spec up again by symbol, as an index kept from loadPoly could point to another
        // element once the spec list has changed.
        int i = findAtomSpec(s, f.symbol);
        if (i < 0) continue;  // the element left the structure
        writeRgb(f.rgb, f.shown_rgb, f.open_color, s.atom_spec[i].poly_color);
    }
    update_atom_type(s.crystals, s.atom_spec, s.n_atom_spec, s.radii_type);
}

void writePoly(const PolyCopies& c, Scene& s) {
    writePolyMaterial(c, s);
    writePolyStyle(c, s);
    writePolyFields(c, s);
    writePolyFaces(c, s);
}

void restorePoly(const PolyCopies& c, Scene& s) {
    const PolyOpening& o = c.opening;
    std::memcpy(s.poly_mat, o.mat, sizeof s.poly_mat);
    s.poly_style = o.style;
    s.poly_edges = o.edges;
    s.poly_tran = o.tran;
    std::memcpy(s.poly_color, o.color, sizeof s.poly_color);
    s.poly_line_width = o.line_width;
    for (const PolyFaceCopy& f : c.faces) {
        int i = findAtomSpec(s, f.symbol);
        if (i >= 0) std::memcpy(s.atom_spec[i].poly_color, f.open_color, sizeof f.open_color);
    }
    // Runs after all the specs are restored, as in writePolyFaces, so one call covers every listed
    // element.
    update_atom_type(s.crystals, s.atom_spec, s.n_atom_spec, s.radii_type);
}

// (64, 64) gives style 0 and (129, 65) gives 3 + 2 = 5. Points outside the picker fall into the
// nearest edge tile.
int polyStyleAt(int x, int y) {
    const int row = y > 64 ? 1 : 0;
    const int column = x > 128 ? 2 : x > 64 ? 1 : 0;
    return 3 * row + column;
}

// Style 5 gives (128, 64). polyStyleAt does not return 5 for that very corner but 1, because its
// limits count 64 and 128 to the earlier row and column.
void polyStyleTile(int style, int& x, int& y) {
    const int m = style % 3;
    x = m == 2 ? 128 : m == 1 ? 64 : 0;
    y = style <= 2 ? 0 : 64;
}
