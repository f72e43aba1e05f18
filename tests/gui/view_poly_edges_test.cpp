// Polyhedron edges lie over the translucent faces: where an edge crosses a face,
// its pixels show the edge over the face, not the background behind the face.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// The cube-shaped polyhedron of the fixture alone, turned so that its back edges
// show inside its outline, on a background of the given colour.
std::unique_ptr<Scene> cubeOn(float r, float g, float b, bool edges, bool batched) {
    auto s = cubicScene();
    Crystal& c = *s->crystals[0];
    for (ATOMX* a : c.atoms) a->flags &= ~0x01;
    for (_ATOMBONDS* bond : c.bonds) bond->flags &= ~0x01;
    s->model = 2;
    s->poly_style = 1;
    s->poly_edges = edges ? 1 : 0;
    s->poly_line_width = 1;
    s->poly_color[0] = s->poly_color[1] = s->poly_color[2] = 0.3f;  // the edges' colour
    // nearly opaque faces: what follows the background through them is slight
    s->poly_tran = 0.9f;
    s->bkgr_color[0] = r, s->bkgr_color[1] = g, s->bkgr_color[2] = b;
    s->rotation.RotateX(0.5);
    s->rotation.RotateY(0.4);
    View::get().canvas->batchedDrawing = batched;
    return s;
}

Shot draw(Scene& s) {
    View::get().show(&s);
    Shot shot = View::get().render();
    View::get().clear();
    View::get().canvas->batchedDrawing = true;
    return shot;
}

// Window pixel of a model point under the scene's rotation (parallel projection).
void projected(const Scene& s, const float* p, float& x, float& y) {
    const float q[3] = {p[0] + s.center[0], p[1] + s.center[1], p[2] + s.center[2]};
    float r[3];
    Matrix4d::Transform(s.rotation.m, q, r);
    const double f = s.fit_scale * s.zoom;
    x = (float)(kWidth / 2.0 * (1 + f * r[0]));
    y = (float)(kHeight / 2.0 - kWidth / 2.0 * f * r[1]);
}

int farthest(const unsigned char* a, const unsigned char* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

}  // namespace

TEST(ViewPolyEdges, EdgesOverTranslucentFacesDoNotShowTheBackground) {
    ZK_REQUIRE_DISPLAY();
    for (int batched = 0; batched < 2; ++batched) {
        auto white = cubeOn(1, 1, 1, true, batched);
        Shot onWhite = draw(*white);
        auto bare = cubeOn(1, 1, 1, false, batched);
        Shot facesOnly = draw(*bare);
        auto dark = cubeOn(0, 0, 0.35f, true, batched);
        Shot onDark = draw(*dark);
        const unsigned char background[3] = {255, 255, 255};
        // every pixel within 3 of (x, y) covered by a face
        auto insideFaces = [&](int x, int y) {
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                    if (farthest(facesOnly.at(x + dx, y + dy), background) < 20) return false;
            return true;
        };
        int checked = 0, following = 0, worst = 0;
        for (int e = 0; e < 8; ++e)
            for (int axis = 0; axis < 3; ++axis) {
                // the cube's twelve edges: from corner e along +axis where that stays inside
                if (e >> axis & 1) continue;
                const float a[3] = {4.0f * (e & 1), 4.0f * (e >> 1 & 1), 4.0f * (e >> 2 & 1)};
                float b[3] = {a[0], a[1], a[2]};
                b[axis] = 4;
                for (int k = 1; k < 10; ++k) {
                    const float t = k / 10.0f;
                    const float p[3] = {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]),
                                        a[2] + t * (b[2] - a[2])};
                    float fx, fy;
                    projected(*white, p, fx, fy);
                    const int x = (int)std::floor(fx), y = (int)std::floor(fy);
                    if (!insideFaces(x, y)) continue;
                    // the pixel nearby that the edge darkens most on white
                    int bx = x, by = y, most = -1;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            const int d =
                                farthest(onWhite.at(x + dx, y + dy), facesOnly.at(x + dx, y + dy));
                            if (d > most) most = d, bx = x + dx, by = y + dy;
                        }
                    ++checked;
                    const int moved = farthest(onWhite.at(bx, by), onDark.at(bx, by));
                    worst = std::max(worst, moved);
                    if (moved > 40) ++following;
                }
            }
        std::printf("%s: %d edge pixels over faces, %d follow the background (worst %d)\n",
                    batched ? "batched" : "lists", checked, following, worst);
        EXPECT_GE(checked, 20) << batched;
        EXPECT_EQ(following, 0) << batched;
    }
}
