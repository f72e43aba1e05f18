// Balls and sticks of a vector export, tessellated by their size on the page: the
// file holds every facet that reaches it, and the settings' resolution made a ball
// of a few points as large in the file as one filling the page.
#include <algorithm>
#include <cmath>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/drawn_shapes.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

namespace {
// Longest piece of a stick on the page, in stick diameters: a depth sort by whole
// facets orders short pieces right against the balls they meet, and a sort that
// splits facets where they cross cuts short ones less often than long ones.
const float kStickPieceDiameters = 1;
// At most the pieces the export always cut sticks into.
const int kMostStickPieces = 20;
}  // namespace

void zkGLCanvas::setPageShapes(bool on) {
    pageShapes = on;
    if (on) return;
    for (auto* meshes : {&pageSpheres, &pageSticks}) {
        for (auto& m : *meshes) glDeleteLists(m.second, 1);
        meshes->clear();
    }
    pageBall.clear();
    pageStick.clear();
}

GLuint zkGLCanvas::pageMesh(bool sphere, std::pair<int, int> resolution) {
    auto& meshes = sphere ? pageSpheres : pageSticks;
    auto it = meshes.find(resolution);
    if (it != meshes.end()) return it->second;
    const GLuint list = glGenLists(1);
    if (!list) return 0;
    glNewList(list, GL_COMPILE);
    if (sphere) {
        drawSolidSphere(1.0f, resolution.first, resolution.second);
    } else {
        GLUquadric* q = gluNewQuadric();
        gluQuadricDrawStyle(q, GLU_FILL);
        gluCylinder(q, 1, 1, 1, resolution.first, resolution.second);
        gluDeleteQuadric(q);
    }
    glEndList();
    meshes.emplace(resolution, list);
    return list;
}

void zkGLCanvas::planPageAtoms(Scene& s) {
    pageBall.clear();
    if (!pageShapes || s.crystals.empty()) return;
    const ScreenScale screen;
    const size_t n = s.crystals[0]->atoms.size();
    pageBall.assign(n, 0);
    AtomShape shape;
    for (size_t i = 0; i < n; ++i)
        if (atomShape(s, i, shape) && shape.kind == AtomShape::Sphere)
            pageBall[i] = pageMesh(true, ballResolution(screen.radiusPx(shape.radius, shape.centre),
                                                        s.atom_slices, s.atom_stacks));
}

void zkGLCanvas::planPageBonds(Scene& s) {
    pageStick.clear();
    if (!pageShapes || s.crystals.empty()) return;
    const ScreenScale screen;
    const size_t n = s.crystals[0]->bonds.size();
    pageStick.assign(n, 0);
    BondShape shape;
    for (size_t j = 0; j < n; ++j) {
        if (!bondShape(s, j, shape) || shape.kind != BondShape::Cylinder) continue;
        float to[3], middle[3];
        for (int k = 0; k < 3; ++k) {
            to[k] = shape.from[k] + shape.length * shape.axis[k];
            middle[k] = (shape.from[k] + to[k]) / 2;
        }
        const float px = screen.radiusPx(shape.radius, middle);
        float x0, y0, x1, y1;
        float onPage = 0;
        if (screen.toWindow(shape.from, x0, y0) && screen.toWindow(to, x1, y1))
            onPage = std::hypot(x1 - x0, y1 - y0);
        const float piece = std::max(2 * px * kStickPieceDiameters, 1.0f);
        const int pieces = std::clamp((int)std::ceil(onPage / piece), 1, kMostStickPieces);
        pageStick[j] = pageMesh(false, {stickResolution(px, s.bond_slices, 1).first, pieces});
    }
}
