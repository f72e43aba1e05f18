// Display list 3: bonds as cylinders or lines, and hydrogen bonds.
#include <cmath>

#include "mainwin/gl_canvas.h"
#include "model/scene.h"

namespace {
// LIST_STICK is a cylinder of radius 1 and length 1 rising from the origin along z, so x and y
// scale by the radius and z by the length.
void stick(float radius, float length) {
    glPushMatrix();
    glScalef(radius, radius, length);
    glCallList(LIST_STICK);
    glPopMatrix();
}
}  // namespace

void zkGLCanvas::CreatBondList(Scene& s) {
    // one compiled cylinder serves every bond, as one sphere serves every atom
    if (s.bond_slices != stickSlices || s.bond_stacks != stickStacks) {
        stickSlices = s.bond_slices;
        stickStacks = s.bond_stacks;
        GLUquadric* q = gluNewQuadric();
        gluQuadricDrawStyle(q, GLU_FILL);
        glNewList(LIST_STICK, GL_COMPILE);
        // GLU needs at least one stack. The count is clamped here alone, so stickStacks still
        // matches the scene's value in the test above.
        gluCylinder(q, 1, 1, 1, stickSlices, stickStacks > 0 ? stickStacks : 1);
        glEndList();
        gluDeleteQuadric(q);
    }
    glNewList(LIST_BONDS, GL_COMPILE);
    if (s.crystals.empty() || s.model == 1) {
        glEndList();
        return;
    }
    Crystal& c = *s.crystals[0];
    const float sc = c.cell.scale;
    const float radius = 0.2f * s.bond_radius / sc;
    int style = s.bond_style;
    // Styles 0 and 1 are cylinders in one or two colours, 3 is a line coloured by its ends, and
    // other values give a line in the bond colour. Model 3 forces lines, and model 4 turns line
    // styles into cylinders.
    if (s.model == 3) style = 3;
    if (s.model == 4 && (style == 2 || style == 3)) style = 0;
    const bool ballModel = s.model == 0 || s.model == 2;

    for (size_t j = 0; j < c.bonds.size(); ++j) {
        _ATOMBONDS* b = c.bonds[j];
        if (!(b->flags & 0x01)) continue;
        ATOMX* A = c.atoms.at((size_t)b->a);
        ATOMX* B = c.atoms.at((size_t)b->b);
        if (!A || !B) continue;
        ATOMTYPE* sa = c.sites.at(A->site);
        ATOMTYPE* sb = c.sites.at(B->site);
        if (!sa || !sb) continue;
        if (s.model == 2 && sa->max_bonds > 2 && (A->poly_state == 0 || A->poly_state == 2))
            continue;
        if (b->flags & 0x02) glDisable(GL_LIGHTING);
        // Bond names follow the atom names: with 10 atoms, bond 0 is 11. n_atoms must not be below
        // the number of atoms named in LIST_ATOMS, or the two ranges overlap.
        glLoadName((GLuint)(s.n_atoms + j + 1));
        int st = style;
        if (s.hbond_search == 1 && (b->flags & 0x04)) st = 4;
        const float L = (float)b->length;
        if (st == 0 || st == 1) {
            float dx = B->x - A->x, dy = B->y - A->y;
            glPushMatrix();
            glTranslatef(A->x, A->y, A->z);
            // The turn from z to the bond direction is about their cross product (-dy, dx, 0); a
            // bond along x turns about y. For a bond parallel to z that product vanishes, so the y
            // axis stands in. b->angle has to be in degrees.
            if (std::fabs(dx) < 1e-6f && std::fabs(dy) < 1e-6f)
                glRotated(b->angle, 0, 1.0 / L, 0);
            else
                glRotated(b->angle, -dy / L, dx / L, 0);
            if (st == 0) {
                glColor3fv(s.bond_color);
                stick(radius, L);
            } else {
                float d = L / 2;
                if (ballModel) {
                    float ra = 0.4f * sa->radius / sc, rb = 0.4f * sb->radius / sc;
                    // The colour changes in the middle of the gap between the two radii, not of
                    // the whole bond: L = 2, ra = 0.6 and rb = 0.4 give 1.1 where L / 2 would give
                    // 1.
                    d = ra + (L - ra - rb) / 2;
                }
                glColor3fv(sa->color);
                stick(radius, d);
                // This shift runs along the already rotated z axis, so the second piece starts
                // where the first ends and together they span L.
                glTranslatef(0, 0, d);
                glColor3fv(sb->color);
                stick(radius, L - d);
            }
            glPopMatrix();
        } else {
            glDisable(GL_LIGHTING);
            glLineWidth(s.bond_line_width);
            if (st == 4) {
                if (s.hbond_style == 1) {
                    glEnable(GL_LINE_STIPPLE);
                    // 0x0101 lights one pixel in eight, a dotted line; 0x00FF below gives dashes
                    // of eight pixels with gaps of eight. Any other hbond_style stays solid.
                    glLineStipple(1, 0x0101);
                } else if (s.hbond_style == 2) {
                    glEnable(GL_LINE_STIPPLE);
                    glLineStipple(1, 0x00FF);
                }
            }
            if (st != 3) glColor3fv(s.bond_color);
            glBegin(GL_LINES);
            if (st == 3) glColor3fv(sa->color);
            glVertex3f(A->x, A->y, A->z);
            if (st == 3) glColor3fv(sb->color);
            glVertex3f(B->x, B->y, B->z);
            glEnd();
            if (st == 4) glDisable(GL_LINE_STIPPLE);
        }
        glEnable(GL_LIGHTING);
    }
    glEndList();
}
