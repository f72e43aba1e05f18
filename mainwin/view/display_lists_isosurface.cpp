// Isosurface triangles and section polygons, drawn directly on every frame since
// their transparency follows the current rotation. The sections are opaque and go
// first; the translucent surface is drawn over them back to front.
#include <algorithm>
#include <cmath>
#include <vector>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/page_marks.h"
#include "model/core/log.h"
#include "model/core/scene.h"

void zkGLCanvas::create_Isosurface(Scene& s) {
    drawSections(s);
    drawIsosurface(s);
}

void zkGLCanvas::drawSections(Scene& s) {
    if (s.crystals.empty()) return;
    Crystal& c = *s.crystals[0];
    bool any = false;
    for (auto& list : c.sections) any = any || !list.empty();
    if (!any) return;
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // pushed back by the polygon offset, so that cell edges on a face stay whole
    glEnable(GL_POLYGON_OFFSET_FILL);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glBindTexture(GL_TEXTURE_1D, rampTexture);
    // Feedback (vector export) carries no texture: there the ramp's colours are
    // given to the vertices instead.
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    std::vector<unsigned char> ramp;
    if (renderMode == GL_FEEDBACK) {
        GLint texels = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_WIDTH, &texels);
        if (texels > 0) {
            ramp.resize((size_t)texels * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, ramp.data());
        }
    }
    if (ramp.empty()) glEnable(GL_TEXTURE_1D);
    const int texels = (int)(ramp.size() / 3);
    markPage(PAGE_HARD);
    for (auto& list : c.sections) {
        if (zkLog::StopAsked()) break;  // the frame is left unfinished
        for (POLYGON* p : list) {
            glBegin(GL_POLYGON);
            for (int i = 0; i < p->n; ++i) {
                if (texels) {
                    const int t = std::min(texels - 1, std::max(0, (int)(p->val[i] * texels)));
                    glColor3ubv(&ramp[(size_t)t * 3]);
                } else {
                    glTexCoord1f(p->val[i]);
                }
                glVertex3fv(p->xyz + 3 * i);
            }
            glEnd();
        }
    }
    markPage(PAGE_PLAIN);
    glDisable(GL_TEXTURE_1D);
    glEnable(GL_LIGHTING);
}

namespace {
float isosurfaceAlpha(const Scene& s, const float* p) {
    // The depth as the view has it, after centring and the fit to the window (as
    // depth-cueing takes it): in Angstrom from the Cartesian origin, a surface more
    // than 1.5 A from it was fully transparent, and where the origin lay decided
    // what was seen.
    const float centred[3] = {p[0] + s.center[0], p[1] + s.center[1], p[2] + s.center[2]};
    float r[3];
    Matrix4d::Transform(s.rotation.m, centred, r);
    const float z = (float)(s.fit_scale * r[2]);
    return std::max(0.0f, 1 - 2 * std::fabs(z) / 3);
}
}  // namespace

void zkGLCanvas::drawIsosurface(Scene& s) {
    if (s.crystals.empty() || s.tri_sort.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // In depth order without depth writes: no part of the surface hides another
    // part or a section behind it.
    glDepthMask(GL_FALSE);
    drawIsoTriangles(s, s.tri_sort.begin(), s.tri_sort.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void zkGLCanvas::drawIsoTriangles(Scene& s, IsoTriangle* const* list, size_t n) {
    if (!n) return;
    const float* d = s.surf_mat + 4;  // diffuse row
    float pos[4] = {d[0], d[1], d[2], d[3]};
    float neg[4] = {1 - d[0], d[1], 1 - d[2], d[3]};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, s.surf_mat + 8);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_POLYGON_OFFSET_FILL);
    GLint renderMode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    const bool feedback = renderMode == GL_FEEDBACK;
    markPage(PAGE_SOFT);
    glBegin(GL_TRIANGLES);
    for (size_t i = 0; i < n; ++i) {
        if (i % 4096 == 4095 && zkLog::StopAsked()) break;  // the frame is left unfinished
        const IsoTriangle* t = list[i];
        if (!t->v[0] || !t->v[1] || !t->v[2]) continue;
        float centre[3] = {(t->v[0]->x + t->v[1]->x + t->v[2]->x) / 3,
                           (t->v[0]->y + t->v[1]->y + t->v[2]->y) / 3,
                           (t->v[0]->z + t->v[1]->z + t->v[2]->z) / 3};
        const float alpha = isosurfaceAlpha(s, centre);
        pos[3] = neg[3] = alpha;
        const float* rgba = t->sign == '-' ? neg : pos;
        for (int k = 0; k < 3; ++k) {
            if (k == 0 && feedback)
                glColor4f(rgba[0], rgba[1], rgba[2], feedbackCornerAlpha(alpha));
            else if (k < 2)
                glColor4fv(rgba);
            const IsoVertex* v = t->v[k];
            glNormal3fv(v->normal);
            glVertex3f(v->x, v->y, v->z);
        }
    }
    glEnd();
    markPage(PAGE_PLAIN);
}
