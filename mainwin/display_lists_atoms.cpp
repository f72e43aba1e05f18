// Display list 2: atoms in every model style, with their vectors and dot surfaces.
#include <cstring>

#include "mainwin/gl_canvas.h"
#include "model/scene.h"
#include "model/symmetry.h"

namespace {
// LIST_BALL holds a sphere of radius 1, so the scale is the radius. Within an open list glCallList
// records the call and not the geometry, so LIST_BALL must still exist when the atoms are drawn.
void ball(float r) {
    glPushMatrix();
    glScalef(r, r, r);
    glCallList(LIST_BALL);
    glPopMatrix();
}
}  // namespace

void zkGLCanvas::CreatAtomList(Scene& s) {
    // One compiled sphere serves every ball: compiling each ball's geometry anew
    // made the list build of large structures slow.
    if (s.atom_slices != ballSlices || s.atom_stacks != ballStacks) {
        ballSlices = s.atom_slices;
        ballStacks = s.atom_stacks;
        // Display lists cannot be nested, so the sphere is compiled and closed before LIST_ATOMS
        // is opened.
        glNewList(LIST_BALL, GL_COMPILE);
        drawSolidSphere(1.0f, ballSlices, ballStacks);
        glEndList();
    }
    glNewList(LIST_ATOMS, GL_COMPILE);
    // Closing the list empty also clears the atoms of an earlier build.
    if (s.crystals.empty()) {
        glEndList();
        return;
    }
    Crystal& c = *s.crystals[0];
    const float sc = c.cell.scale;
    const bool vdw = s.radii_type == 2;
    const float ballFactor = s.model == 1 ? (vdw ? 1.0f : 1.3f) : (vdw ? 0.25f : 0.4f);
    // This undoes the smaller ball factor: 4 x 0.25 = 1 and 3.25 x 0.4 = 1.3, so a dot surface has
    // the radius that model 1 gives its balls.
    const float dotFactor = vdw ? 4.0f : 3.25f;
    const float stickRadius = 0.2f * s.bond_radius / sc;
    const int slices = s.atom_slices, stacks = s.atom_stacks;

    glLineWidth(2);
    GLUquadric* q = gluNewQuadric();
    gluQuadricDrawStyle(q, GLU_FILL);

    for (size_t i = 0; i < c.atoms.size(); ++i) {
        ATOMX* a = c.atoms[i];
        if (!(a->flags & 0x01)) continue;
        ATOMTYPE* site = c.sites.at(a->site);
        if (!site) continue;
        const bool bonded = a->flags & 0x04;
        // With scene flag 0x01 set, an atom whose site carries 0x04 is drawn only if it is bonded.
        if ((s.flags & 0x01) && (site->flags & 0x04) && !bonded) continue;
        const bool hydrogen = !std::strcmp(site->symbol, "H") || !std::strcmp(site->symbol, "D");
        // Dividing by the cell scale brings the radius into the units of the atom positions:
        // radius 1.5 at scale 10 gives 0.15 with factor 1.
        const float r = ballFactor * site->radius / sc;

        auto body = [&]() {
            // An ellipsoid takes its size from the matrix and the probability; r and the occupancy
            // play no part. H and D stay spheres, or vacancy shapes when the occupancy is below 1.
            if (c.use_aniso == 1 && s.atom_style == 1 && !hydrogen) {
                float rho = ellipsoidRadius(s.probability);
                Matrix4d m;
                Symmetry::Make_thermal_ellipse_matrix(m, c, (unsigned)i);
                glPushMatrix();
                glMultMatrixd(m.m);
                ball(rho);
                if (s.principal_ellipses)
                    drawEllipseOutline(rho, s.outline_width, slices, stacks, lineScale);
                glPopMatrix();
            } else if (site->occ >= 1.0f) {
                ball(r);
            } else {
                drawVacancy(r, slices, stacks, site->occ);
            }
        };
        auto dots = [&]() { drawDotSphere(dotFactor * r, slices, stacks); };
        // The ball is as thick as a stick, so it rounds off the joint where sticks meet. In bond
        // style 1 it keeps the site colour; otherwise it leaves the bond colour current.
        auto smallBall = [&]() {
            if (s.bond_style != 1) glColor3fv(s.bond_color);
            ball(stickRadius);
        };

        glColor3fv(site->color);
        glPushMatrix();
        glTranslatef(a->x, a->y, a->z);
        if (a->flags & 0x02) glDisable(GL_LIGHTING);  // selected atoms are drawn flat
        // The pick name is the index in c.atoms plus 1. Skipped atoms use up their numbers too, so
        // a name leads straight back to its atom.
        glLoadName((GLuint)i + 1);
        switch (s.model) {
            case 0:
                body();
                if (a->spin) drawSolidSpin(q, r, slices, a->spin, sc);
                if (s.dot_surface == 1) dots();
                break;
            case 1:
                ball(r);
                break;
            case 2:
                if (a->poly_state == 0) break;
                if (a->poly_state == 3)
                    smallBall();
                else
                    body();
                if (a->spin) drawSolidSpin(q, r, slices, a->spin, sc);
                break;
            case 3:
                // Bonded atoms get no ball in this model. An unbonded one would have nothing to
                // show it, so it gets a solid ball under the dots or else a wire one.
                if (s.dot_surface) {
                    if (!bonded) ball(r);
                    dots();
                } else if (!bonded) {
                    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
                    ball(r);
                    // The polygon mode is not saved by glPushMatrix; left at GL_LINE it would turn
                    // the following atoms into wire frames.
                    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
                }
                break;
            case 4:
                if (bonded)
                    smallBall();
                else if (!(site->flags & 0x04))
                    ball(r);
                if (s.dot_surface) {
                    // smallBall may have switched to the bond colour, and the dots take the
                    // site's.
                    if (s.bond_style != 1) glColor3fv(site->color);
                    dots();
                }
                break;
            default:
                break;
        }
        glEnable(GL_LIGHTING);
        glPopMatrix();
    }
    gluDeleteQuadric(q);
    glEndList();
}
