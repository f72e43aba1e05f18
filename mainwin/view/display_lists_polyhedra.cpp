// Display list 4: translucent polyhedron faces in depth order, with their edges,
// for vector export and list drawing; drawn frames take the same faces from a batch.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/math/vector3.h"

namespace {

bool drawsPolyhedra(const Scene& s) {
    return !s.crystals.empty() && s.model == 2 && s.poly_style != 0 && s.poly_style != 5;
}

uint8_t byte(float v) {
    return (uint8_t)std::lround(std::min(1.0f, std::max(0.0f, v)) * 255);
}

// A vector export sorts whole primitives by the depth of their middle: a large face
// slanting towards the eye covered part of the balls at its corners. For the page,
// the corners of faces are cut off where they leave the corner ball: inside the ball
// they sort behind its facets, and what is left starts outside the ball, in front of
// it or behind it as a whole. A few pieces a face, so the file stays small. (Edges
// lose their ends inside the balls and are ordered against them by PageCover.)
const float kCutRadii = 1.25f;  // how far from the corner, in the ball's radii
const float kMostCut = 0.4f;    // at most this share of the side cut off

float distance(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return length(d);
}

// The point at distance d from a towards b.
void towards(const float* a, const float* b, float d, float* out) {
    const float t = d / std::max(distance(a, b), 1e-12f);
    for (int k = 0; k < 3; ++k) out[k] = a[k] + t * (b[k] - a[k]);
}

}  // namespace

void zkGLCanvas::buildFaceBatch(Scene& s) {
    faceBatch.clear();
    faceBatchStale = false;
    faceBatchScene = &s;
    facePlanes.clear();
    if (s.crystals.empty()) return;
    Crystal& c = *s.crystals[0];
    // Plane pieces are sorted among the polyhedron faces: cut them to about the
    // size of a face.
    double reach = 0;
    size_t reachCount = 0;
    std::vector<const float*> pts;
    auto points = [&pts](const aryVector<float*>& list) {
        pts.clear();
        for (float* v : list) pts.push_back(v);
        return pts.data();
    };
    if (drawsPolyhedra(s)) {
        // every face and vertex at once: a batch of millions grown by doubling
        // would hold up to three copies while it is copied
        size_t faceCount = c.planes.size(), vertexCount = 0;
        for (POLYHEDRON* p : c.polyhedra)
            if (p->flags & 0x01)
                for (PolyFace* f : p->faces) {
                    faceCount += 1;
                    vertexCount += f->vertices.size();
                }
        for (_LATTICEPL* p : c.planes) vertexCount += p->vertices.size();
        faceBatch.reserve(faceCount, vertexCount);
        const uint8_t edge[4] = {byte(s.poly_color[0]), byte(s.poly_color[1]),
                                 byte(s.poly_color[2]), 255};
        // in the phase's own order, which no depth sort changes
        size_t made = 0;
        for (POLYHEDRON* p : c.polyhedra) {
            // asked to stop, the frame is left unfinished and the batch made anew for the next
            if (++made % 64 == 0 && zkLog::StopAsked()) {
                faceBatchStale = true;
                return;
            }
            if (!(p->flags & 0x01)) continue;
            ATOMX* centre = c.atoms.at((size_t)p->center_atom);
            ATOMTYPE* site = centre ? c.sites.at(centre->site) : nullptr;
            if (!site) continue;
            const bool selected = p->flags & 0x02;  // opaque and flat
            const uint8_t rgba[4] = {byte(site->poly_color[0]), byte(site->poly_color[1]),
                                     byte(site->poly_color[2]),
                                     selected ? (uint8_t)255 : byte(s.poly_tran)};
            for (PolyFace* f : p->faces) {
                const float* const* v = points(f->vertices);
                const size_t n = f->vertices.size();
                faceBatch.polygon(selected ? FaceBatch::FLAT : FaceBatch::POLY, p->center, v, n,
                                  f->normal, rgba);
                if (s.poly_edges == 1) faceBatch.outline(0, p->center, v, n, edge);
                for (size_t i = 0; i < n && reachCount < 4096; ++i, ++reachCount)
                    reach += std::sqrt(v[i][0] * v[i][0] + v[i][1] * v[i][1] + v[i][2] * v[i][2]);
            }
        }
    }
    const uint8_t alpha = (uint8_t)(int)(s.hkl_tran * 255);
    // Translucent planes are drawn whole between the regions they part, the faces and
    // the isosurface cut at them (face_regions.cpp).
    const bool regions = partsFacesByPlanes(s);
    isoRegionsStale = true;
    for (_LATTICEPL* p : c.planes) {
        const float* const* v = points(p->vertices);
        const size_t n = p->vertices.size();
        float extent = 0;
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j) {
                const float d[3] = {v[i][0] - v[j][0], v[i][1] - v[j][1], v[i][2] - v[j][2]};
                extent = std::max(extent, length(d));
            }
        const float piece = reachCount ? (float)(2 * reach / reachCount) : extent / 16;
        const uint8_t rgba[4] = {p->r, p->g, p->b, alpha};
        if (!regions)
            faceBatch.polygon(FaceBatch::PLANE, nullptr, v, n, p->normal, rgba,
                              std::max(piece, extent / 64));
        if (s.hkl_edges) {
            const uint8_t edge[4] = {p->r, p->g, p->b, 255};
            faceBatch.outline(1, nullptr, v, n, edge);
        }
    }
    faceBatch.endOutlines();
    if (regions) faceBatch.partBy(facePlanes);
}

void zkGLCanvas::drawBatchedFaces(Scene& s, bool translucent) {
    if (faceBatchStale || faceBatchScene != &s) buildFaceBatch(s);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    if (!translucent) {
        if (faceBatch.empty()) return;
        glEnable(GL_LIGHTING);
        set_material(2, s);
        faceBatch.drawOpaque(FaceBatch::POLY);
        set_material(3, s);
        faceBatch.drawOpaque(FaceBatch::PLANE);
        glDisable(GL_LIGHTING);
        faceBatch.drawOpaque(FaceBatch::FLAT);
        glEnable(GL_LIGHTING);
        return;
    }
    const bool regions = !facePlanes.empty();
    if (regions || faceBatch.translucentCount()) {
        // Back to front and without depth writes: nothing translucent hides what is
        // drawn after it, whatever the order of two faces that cross.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glEnable(GL_LIGHTING);
        if (regions)
            drawFaceRegions(s);
        else
            faceBatch.drawTranslucent(
                [&](FaceBatch::Kind k) { set_material(k == FaceBatch::PLANE ? 3 : 2, s); });
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    if (!faceBatch.empty()) {
        // The edges over the faces: drawn before them, an edge kept its pixels from
        // the faces (which lie behind it by the polygon offset) and showed there what
        // was behind the faces instead of the faces.
        glDisable(GL_LIGHTING);
        const bool smooth = glIsEnabled(GL_LINE_SMOOTH);
        if (smooth) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        glLineWidth(s.poly_line_width);
        faceBatch.drawLines(0);
        glLineWidth(s.hkl_line_width);
        faceBatch.drawLines(1);
        if (smooth) glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
    // between the planes the regions drew it; else over all faces, back to front
    if (!regions) drawIsosurface(s);
}

void zkGLCanvas::CreatePolyList(Scene& /*s*/) {
    faceBatchStale = true;
    dropNamedLists();
}

void zkGLCanvas::compileNamedPolyhedra(Scene& s) {
    glNewList(LIST_POLYHEDRA, GL_COMPILE);
    if (!drawsPolyhedra(s)) {
        glEndList();
        return;
    }
    Crystal& c = *s.crystals[0];
    glLineWidth(s.poly_line_width);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const GLuint base = (GLuint)(s.n_atoms + s.n_bonds);
    const POLYHEDRON* current = nullptr;
    // the page's ball at corner v (relative to the current centre), or -1
    auto cornerIndex = [&](const float* v) {
        if (!pageCover || !current) return -1;
        const ATOMX* centre = c.atoms.at((size_t)current->center_atom);
        if (!centre) return -1;
        const float at[3] = {v[0] + current->center[0], v[1] + current->center[1],
                             v[2] + current->center[2]};
        for (const ATOMX* a : centre->neighbours) {
            const float d[3] = {a->x - at[0], a->y - at[1], a->z - at[2]};
            if (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] <= 1e-6f) return pageBallAt(a);
        }
        return -1;
    };
    // the radius of the ball at corner v, or 0
    auto cornerBall = [&](const float* v) {
        const int ball = cornerIndex(v);
        return ball < 0 ? 0.0f : pageCover->radius(ball);
    };
    std::vector<PageVertex> out;
    std::vector<int> near;
    // the page's pieces, back in the polyhedron's own frame
    auto emit = [&](GLenum mode) {
        glBegin(mode);
        for (const PageVertex& v : out) {
            float p[3];
            pageCover->toModel(v.e, p);
            for (int k = 0; k < 3; ++k) p[k] -= current->center[k];
            if (mode == GL_TRIANGLES) glNormal3fv(v.n);
            glVertex3fv(p);
        }
        glEnd();
    };
    // how far from corner a the side a b is cut
    auto cut = [&](const float* a, const float* b) {
        return std::min(kCutRadii * cornerBall(a), kMostCut * distance(a, b));
    };
    // As on screen: the selected (opaque) polyhedra first, then the translucent faces
    // without depth writes, so that they hide nothing behind them, then the edges
    // over both.
    // Each pass names every polyhedron it draws.
    auto each = [&](int pass, auto draw) {
        for (size_t k = 0; k < s.poly_sort.size(); ++k) {
            if (k % 16 == 15 && zkLog::StopAsked()) return;  // left stale
            POLYHEDRON* p = s.poly_sort[k];
            if (!(p->flags & 0x01)) continue;
            ATOMX* centre = c.atoms.at((size_t)p->center_atom);
            ATOMTYPE* site = centre ? c.sites.at(centre->site) : nullptr;
            if (!site) continue;
            const bool selected = p->flags & 0x02;
            if ((pass == 1 && !selected) || (pass == 2 && selected)) continue;
            glPushMatrix();
            glTranslatef(p->center[0], p->center[1], p->center[2]);
            glLoadName(base + (GLuint)k + 1);
            current = p;
            draw(*p, *site);
            glPopMatrix();
        }
    };
    auto faces = [&](POLYHEDRON& p, ATOMTYPE& site) {
        for (PolyFace* f : p.face_sort) {
            glColor4f(site.poly_color[0], site.poly_color[1], site.poly_color[2], s.poly_tran);
            glNormal3fv(f->normal);
            // A corner whose two sides both lead away from the eye lies behind the
            // middle of its ball, and so does all of the face about it: the face
            // sorts behind the ball's visible facets uncut there.
            const size_t n = f->vertices.size();
            bool cuts = false;
            std::vector<char> behind(n, 1);
            for (size_t i = 0; i < n && pageCover; ++i) {
                const float* v = f->vertices[i];
                const double at = pageCover->depth(v);
                behind[i] =
                    cornerBall(v) <= 0 || (pageCover->depth(f->vertices[(i + 1) % n]) >= at &&
                                           pageCover->depth(f->vertices[(i + n - 1) % n]) >= at);
                cuts = cuts || !behind[i];
            }
            if (!cuts) {
                glBegin(GL_POLYGON);
                for (float* v : f->vertices) glVertex3fv(v);
                glEnd();
                continue;
            }
            // corner i cut at after[i] (towards the next corner) and before[i]; the
            // rest as a fan about the face's middle
            std::vector<std::array<float, 3>> after(n), before(n);
            float middle[3] = {0, 0, 0};
            for (size_t i = 0; i < n; ++i) {
                const float* v = f->vertices[i];
                const float* next = f->vertices[(i + 1) % n];
                const float* prev = f->vertices[(i + n - 1) % n];
                towards(v, next, behind[i] ? 0 : cut(v, next), after[i].data());
                towards(v, prev, behind[i] ? 0 : cut(v, prev), before[i].data());
                for (int k = 0; k < 3; ++k) middle[k] += v[k] / n;
            }
            glBegin(GL_TRIANGLES);
            for (size_t i = 0; i < n; ++i) {
                const size_t j = (i + 1) % n;
                if (distance(before[i].data(), after[i].data()) > 0) {
                    glVertex3fv(before[i].data());
                    glVertex3fv(f->vertices[i]);
                    glVertex3fv(after[i].data());
                    glVertex3fv(middle);
                    glVertex3fv(before[i].data());
                    glVertex3fv(after[i].data());
                }
                glVertex3fv(middle);
                glVertex3fv(after[i].data());
                glVertex3fv(before[j].data());
            }
            glEnd();
        }
    };
    // selected: opaque and flat
    glDisable(GL_LIGHTING);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    each(1, faces);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    each(2, faces);
    glDepthMask(GL_TRUE);
    glDisable(GL_LIGHTING);
    if (s.poly_edges == 1) {
        EdgeSet drawn;
        each(0, [&](POLYHEDRON& p, ATOMTYPE&) {
            glColor4f(s.poly_color[0], s.poly_color[1], s.poly_color[2], 1);
            if (pageCover) {
                // the ends inside the corner balls left out, the rest as the balls need
                out.clear();
                for (PolyFace* f : p.face_sort) {
                    const size_t n = f->vertices.size();
                    for (size_t i = 0; i < n; ++i) {
                        const float* a = f->vertices[i];
                        const float* b = f->vertices[(i + 1) % n];
                        const float A[3] = {a[0] + p.center[0], a[1] + p.center[1],
                                            a[2] + p.center[2]};
                        const float B[3] = {b[0] + p.center[0], b[1] + p.center[1],
                                            b[2] + p.center[2]};
                        if (!drawn.insert(A, B)) continue;
                        const int ends[2] = {cornerIndex(a), cornerIndex(b)};
                        near.clear();
                        float cut[2] = {0, 0};
                        for (int e = 0; e < 2; ++e)
                            if (ends[e] >= 0) {
                                near.push_back(ends[e]);
                                cut[e] = pageCover->radius(ends[e]);
                            }
                        const float L = distance(A, B);
                        if (cut[0] + cut[1] >= L) continue;
                        float from[3], to[3];
                        towards(A, B, cut[0], from);
                        towards(B, A, cut[1], to);
                        const float up[3] = {0, 0, 1};
                        pageCover->segments(pageCover->vertex(from, up), pageCover->vertex(to, up),
                                            near.data(), near.size(), out);
                    }
                }
                emit(GL_LINES);
                return;
            }
            glBegin(GL_LINES);
            for (PolyFace* f : p.face_sort) {
                const size_t n = f->vertices.size();
                for (size_t i = 0; i < n; ++i) {
                    const float* a = f->vertices[i];
                    const float* b = f->vertices[(i + 1) % n];
                    const float A[3] = {a[0] + p.center[0], a[1] + p.center[1], a[2] + p.center[2]};
                    const float B[3] = {b[0] + p.center[0], b[1] + p.center[1], b[2] + p.center[2]};
                    if (!drawn.insert(A, B)) continue;
                    glVertex3fv(a);
                    glVertex3fv(b);
                }
            }
            glEnd();
        });
    }
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glEnable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEndList();
}
