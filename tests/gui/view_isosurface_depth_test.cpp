// An isosurface looks the same wherever the cell origin lies: its transparency
// follows its depth in the view, not its distance from the Cartesian origin.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

const float kCell = 10;  // a cubic cell of 10 A

// A ball-shaped surface of radius 1 A about (5, 5, depth) in a cubic cell of 10 A,
// seen framed as the load pipeline frames the cell; `followed` centres the view on
// the blob instead.
std::unique_ptr<Scene> blobAt(float depth, bool followed) {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    s->show_cell = 0;
    const float centre[3] = {5, 5, depth};
    for (int k = 0; k < 3; ++k) s->center[k] = followed ? -centre[k] : -kCell / 2;
    s->fit_scale = 0.9 / (kCell / 2 * std::sqrt(3.0));
    s->surf_mat[4] = 0.9f, s->surf_mat[5] = 0.2f, s->surf_mat[6] = 0.2f, s->surf_mat[7] = 1;
    const int rows = 12, turns = 24;
    auto vertex = [&](int i, int j) {
        const double p = M_PI * i / rows, t = 2 * M_PI * j / turns;
        IsoVertex* v = new IsoVertex();
        v->normal[0] = (float)(std::sin(p) * std::cos(t));
        v->normal[1] = (float)(std::sin(p) * std::sin(t));
        v->normal[2] = (float)std::cos(p);
        v->x = centre[0] + v->normal[0];
        v->y = centre[1] + v->normal[1];
        v->z = centre[2] + v->normal[2];
        c.iso_vertices.push_back(v);
        return v;
    };
    std::vector<IsoVertex*> grid;
    for (int i = 0; i <= rows; ++i)
        for (int j = 0; j <= turns; ++j) grid.push_back(vertex(i, j));
    auto at = [&](int i, int j) { return grid[(size_t)(i * (turns + 1) + j)]; };
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < turns; ++j) {
            IsoVertex* q[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            for (int t = 0; t < 2; ++t) {
                IsoTriangle* tri = new IsoTriangle();
                tri->v[0] = q[0], tri->v[1] = q[1 + t], tri->v[2] = q[2 + t];
                tri->sign = '+';
                c.iso_triangles.push_back(tri);
                s->tri_sort.push_back(tri);
            }
        }
    s->Sort_polygon();
    return s;
}

Shot draw(Scene& s) {
    View::get().show(&s);
    Shot shot = View::get().render();
    View::get().clear();
    return shot;
}

// How far the pixel at the blob's middle is from the white background.
int contrastAt(const Shot& shot, int x, int y) {
    const unsigned char* p = shot.at(x, y);
    return 255 - std::min({(int)p[0], (int)p[1], (int)p[2]});
}

}  // namespace

TEST(ViewIsosurfaceDepth, OneBlobAtAnyDepthOfTheCellDrawsAlike) {
    ZK_REQUIRE_DISPLAY();
    auto near = blobAt(0.5f, true);
    Shot first = draw(*near);
    ASSERT_GE(contrastAt(first, kWidth / 2, kHeight / 2), 100) << "the blob plainly seen";
    for (float depth : {5.0f, 9.0f}) {
        auto s = blobAt(depth, true);
        Shot shot = draw(*s);
        const size_t differ = differingPixels(first, shot, 3);
        std::printf("blob %.1f A deep, view on it: contrast %d, %zu pixels differ from 0.5 A\n",
                    depth, contrastAt(shot, kWidth / 2, kHeight / 2), differ);
        EXPECT_LE(differ, 10u) << depth;  // at most a few edge pixels by rounding
    }
}

TEST(ViewIsosurfaceDepth, BlobsDeepInTheCellShow) {
    ZK_REQUIRE_DISPLAY();
    for (float depth : {0.5f, 5.0f, 9.0f}) {
        auto s = blobAt(depth, false);
        Shot shot = draw(*s);
        // the blob's middle projects onto the canvas centre, the cell being centred
        const int contrast = contrastAt(shot, kWidth / 2, kHeight / 2);
        std::printf("blob %.1f A deep in the framed cell: contrast %d\n", depth, contrast);
        EXPECT_GE(contrast, 60) << depth;
    }
}
