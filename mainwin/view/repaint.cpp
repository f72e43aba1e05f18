// One frame of a Scene from its display lists: model transform, depth-cueing,
// lists, pick connections, isosurfaces, and the compass with its labels.
#include <gl2ps.h>

#include <algorithm>
#include <vector>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/page_marks.h"
#include "mainwin/view/shape_batches.h"
#include "model/core/scene.h"

void applyModelTransform(const Scene& s) {
    const float zc = s.zoom < 3 ? s.zoom : 3;
    glTranslatef(s.shift[0], s.shift[1], 0);
    glScaled(s.fit_scale * s.zoom, s.fit_scale * s.zoom, s.fit_scale * zc);
    if (s.projection == 0) glScalef(1, 1, s.viewpoint);
    glMultMatrixd(s.rotation.m);
    glTranslatef(s.center[0], s.center[1], s.center[2]);
}

ScreenScale modelScreenScale(const Scene& s) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -kEyeDistance);
    applyModelTransform(s);
    const ScreenScale screen;
    glPopMatrix();
    return screen;
}

namespace {

// Points where the GL's feedback put them (window x, y and depth, then r, g, b, a),
// drawn again under the viewport and depth range in force.
void drawWindowPoints(const std::vector<float>& points) {
    GLint vp[4];
    GLfloat range[2];
    glGetIntegerv(GL_VIEWPORT, vp);
    glGetFloatv(GL_DEPTH_RANGE, range);
    const double w = std::max(vp[2], 1), h = std::max(vp[3], 1);
    const double near = range[0], span = range[1] - range[0] != 0 ? range[1] - range[0] : 1;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glBegin(GL_POINTS);
    for (size_t k = 0; k + 6 < points.size(); k += 7) {
        const float* p = &points[k];
        glColor4f(p[3], p[4], p[5], p[6]);
        glVertex3d(2 * (p[0] - vp[0]) / w - 1, 2 * (p[1] - vp[1]) / h - 1,
                   2 * (p[2] - near) / span - 1);
    }
    glEnd();
    if (lit) glEnable(GL_LIGHTING);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void zkGLCanvas::Repaint(Scene& s, double aspect, int mode, GLFont& font) {
    if (s.crystals.empty()) return;
    Crystal& c = *s.crystals[0];
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // smooth lines blend by their coverage in every frame, the first one too
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -kEyeDistance);

    float zc = s.zoom < 3 ? s.zoom : 3;
    if (s.flags & 0x02) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, zc * s.fog_start + kEyeDistance);
        glFogf(GL_FOG_END, zc * s.fog_end + kEyeDistance);
        glFogfv(GL_FOG_COLOR, s.fog_color);
    }
    glPushMatrix();
    glPushMatrix();
    applyModelTransform(s);
    // a pass of a page over lattice planes: one region of space, or one plane in it
    const size_t clips = pagePass ? pagePass->keep.size() : 0;
    for (size_t k = 0; k < clips; ++k) {
        glClipPlane(GL_CLIP_PLANE0 + (GLenum)k, pagePass->keep[k].data());
        glEnable(GL_CLIP_PLANE0 + (GLenum)k);
    }
    if (pagePass && pagePass->plane >= 0) {
        set_material(3, s);
        beginLatticePlanes(s);
        drawLatticePlane(s, (size_t)pagePass->plane);
        endLatticePlanes();
    } else if (pagePass && pagePass->points) {
        drawWindowPoints(*pagePass->points);
    } else {
        drawModel(s, mode);
    }
    for (size_t k = 0; k < clips; ++k) glDisable(GL_CLIP_PLANE0 + (GLenum)k);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // the compass's smooth lines blend with this whether or not anything above did
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glPopMatrix();
    glPopMatrix();
    glDisable(GL_FOG);
    if (pagePass && !pagePass->compass) return;
    glClear(GL_DEPTH_BUFFER_BIT);

    // compass at the lower left, turning with the model, never zoomed or shifted
    glPushMatrix();
    glTranslatef(-0.8f, (float)(-0.8 / aspect), 0);
    glMultMatrixd(s.rotation.m);
    // gl2ps sorts by depth and knows nothing of the cleared depth buffer: the compass
    // takes the depth range that the export keeps free in front of the model.
    if (mode < 0) glDepthRange(0, kCompassDepth);
    glCallList(LIST_COMPASS);
    const GLboolean lit = glIsEnabled(GL_LIGHTING);
    if (s.show_axis == 1 && mode < 0) {
        // gl2ps gives text the colour of its raster position, which lighting would take
        // from the last material: the labels get the glyph colour of the screen.
        const float grey = wantsLightText(s.bkgr_color) ? 1.0f : 0.0f;
        glDisable(GL_LIGHTING);
        glColor3f(grey, grey, grey);
        // and, printed over everything on screen, they go in front of the compass too
        glDepthRange(0, 0);
    }
    if (s.show_axis == 1) {
        for (int i = 0; i < 3; ++i) {
            float* e = c.axis_ends[i];
            if (mode < 0) {
                glRasterPos3f(1.8f * e[0], 1.8f * e[1], 1.8f * e[2]);
                gl2psTextOpt(s.axis_labels[i], "Helvetica", 12, GL2PS_TEXT_C, 0);
            } else {
                float r[3];
                Matrix4d::Transform(s.rotation.m, e, r);
                font.Print(1.8f * r[0] - 0.8f, (float)(1.8f * r[1] - 0.8 / aspect), "%s",
                           s.axis_labels[i]);
            }
        }
    }
    if (lit) glEnable(GL_LIGHTING);
    glPopMatrix();
    if (mode < 0) glDepthRange(0, 1);  // the labels' range must not outlive the page
}

void zkGLCanvas::drawModel(Scene& s, int mode) {
    const bool smooth = glIsEnabled(GL_LINE_SMOOTH);
    if (smooth) {
        glDisable(GL_DEPTH_TEST);
        glCallList(LIST_CELL);
        glEnable(GL_DEPTH_TEST);
    } else {
        glCallList(LIST_CELL);
    }

    glEnable(GL_CULL_FACE);
    // Selection and feedback need every object under its name and at full
    // resolution; a drawn frame sends plain balls and sticks in batches.
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    const bool batched = renderMode == GL_RENDER && batchedDrawing;
    if (!batched) compileNamedLists(s);
    set_material(0, s);
    if (batched) {
        glCallList(LIST_ATOMS_REST);
        drawBatchedAtoms(s);
    } else {
        glCallList(LIST_ATOMS);
    }
    set_material(1, s);
    if (batched) {
        glCallList(LIST_BONDS_REST);
        drawBatchedBonds(s);
    } else {
        glCallList(LIST_BONDS);
    }
    glDisable(GL_CULL_FACE);
    // Everything opaque first; the translucent faces and the isosurface last, back
    // to front, so that they hide nothing drawn behind them.
    if (batched) {
        sortTranslucent(s);
        drawBatchedFaces(s, false);
    } else {
        set_material(2, s);
        markPage(PAGE_SOFT);
        glCallList(LIST_POLYHEDRA);
        set_material(3, s);
        markPage(PAGE_HARD);
        if (!pagePass) glCallList(LIST_PLANES);
        markPage(PAGE_PLAIN);
    }

    // Neither the pick connections nor the isosurface stand for an object: name 0
    // keeps a click on them from selecting whatever was drawn before.
    glLoadName(0);
    if (mode != 1 && !s.picks.empty()) {
        glDisable(GL_LIGHTING);
        glColor3f(0.8f, 0.8f, 0.8f);
        glLineWidth(2);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, 0x0F0F);
        for (PICKOBJ* p : s.picks) {
            if (p->kind != 0) continue;
            glBegin(GL_LINE_STRIP);
            for (int j = 0; j < p->n && j < 4; ++j) {
                Crystal* ph = s.crystals.at((size_t)p->phase[j]);
                ATOMX* a = ph ? ph->atoms.at((size_t)p->index[j]) : nullptr;
                if (a) glVertex3f(a->x, a->y, a->z);
            }
            glEnd();
        }
        glEnable(GL_LIGHTING);
        glDisable(GL_LINE_STIPPLE);
    }
    glLoadName(0);
    drawSections(s);
    if (smooth && renderMode == GL_RENDER)
        coverPasses([](bool) { glCallList(LIST_CELL); });
    else if (smooth)
        glCallList(LIST_CELL);
    if (batched)
        drawBatchedFaces(s, true);  // with the isosurface
    else
        drawIsosurface(s);
}
