// Marks a vector page's feedback carries of what the primitives after them are, so
// that the export knows which faces part the page by their planes (see
// mainwin/export/page_order.h). Drawn frames ignore them.
#pragma once

#include <GL/gl.h>

// Values of the GL's pass-through tokens, apart from those gl2ps sends (1 to 17).
enum PageMark {
    PAGE_PLAIN = 7001,  // balls, sticks, lines, points
    PAGE_SOFT = 7002,   // isosurfaces and faces of polyhedra
    PAGE_HARD = 7003,   // lattice planes and sections
};

inline void markPage(PageMark mark) {
    glPassThrough((GLfloat)mark);
}
