// Display list 4: translucent polyhedron faces in depth order, with their edges.
#include "mainwin/gl_canvas.h"
#include "model/core/scene.h"

// Nothing is sorted here: poly_sort and face_sort give the drawing order, and blending depends on
// it. The list must be built again after either order changes.
void zkGLCanvas::CreatePolyList(Scene& s) {
    glNewList(LIST_POLYHEDRA, GL_COMPILE);
    if (s.crystals.empty() || s.model != 2 || s.poly_style == 0 || s.poly_style == 5) {
        glEndList();
        return;
    }
    Crystal& c = *s.crystals[0];
    glLineWidth(s.poly_line_width);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    // poly_tran is the weight of the face colour: 0.3 mixes 30% of it with 70% of what is already
    // drawn.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Names continue after atoms and bonds: with 10 and 12 of them, the first polyhedron is 23. k
    // indexes poly_sort, so a name holds for the current order.
    const GLuint base = (GLuint)(s.n_atoms + s.n_bonds);
    for (size_t k = 0; k < s.poly_sort.size(); ++k) {
        POLYHEDRON* p = s.poly_sort[k];
        if (!(p->flags & 0x01)) continue;
        ATOMX* centre = c.atoms.at((size_t)p->center_atom);
        ATOMTYPE* site = centre ? c.sites.at(centre->site) : nullptr;
        if (!site) continue;
        // Both branches set all three states, because the previous polyhedron may have left them
        // either way.
        if (p->flags & 0x02) {  // selected: opaque and flat
            glDisable(GL_LIGHTING);
            glDisable(GL_ALPHA_TEST);
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_LIGHTING);
            glEnable(GL_ALPHA_TEST);
            glEnable(GL_BLEND);
        }
        glPushMatrix();
        glTranslatef(p->center[0], p->center[1], p->center[2]);
        glLoadName(base + (GLuint)k + 1);
        for (PolyFace* f : p->face_sort) {
            glColor4f(site->poly_color[0], site->poly_color[1], site->poly_color[2], s.poly_tran);
            glNormal3fv(f->normal);
            glBegin(GL_POLYGON);
            for (float* v : f->vertices) glVertex3fv(v);
            glEnd();
        }
        if (s.poly_edges == 1) {
            glDisable(GL_LIGHTING);
            for (PolyFace* f : p->face_sort) {
                // Alpha 1 keeps the edges opaque while blending is still on.
                glColor4f(s.poly_color[0], s.poly_color[1], s.poly_color[2], 1);
                glBegin(GL_LINE_LOOP);
                for (float* v : f->vertices) glVertex3fv(v);
                glEnd();
            }
        }
        glPopMatrix();
    }
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEndList();
}
