// How alike the bonds of a view look on the screen, by direction: for the rock-salt
// block of tests/bench/make_rocksalt_cif.py seen down an axis, ball and stick, its
// bonds a fraction of a pixel thick. For every bond segment of the front layer the
// gap between its two balls is read from the picture: at each pixel along it the
// darkest grey within two pixels across it, and the segment's grey the median of
// those. A segment is invisible when its grey is within 10 levels of the
// background, pale when it has less than half the contrast of the bond colour
// against the background. Printed per screen direction: segments, invisible %,
// pale %, median grey.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"

namespace bondlook {

struct Picture {
    int w, h;
    std::vector<unsigned char> rgb;  // bottom row first
    // grey of window pixel (x, y up), or -1 outside
    int grey(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return -1;
        const unsigned char* p = &rgb[((size_t)y * w + x) * 3];
        return (p[0] + p[1] + p[2]) / 3;
    }
};

struct Tally {
    int segments = 0, invisible = 0, pale = 0;
    std::vector<int> greys;
    void print(const char* name) {
        std::sort(greys.begin(), greys.end());
        const int median = greys.empty() ? -1 : greys[greys.size() / 2];
        std::printf("  %-8s %7d segments  invisible %5.1f %%  pale %5.1f %%  median grey %3d\n",
                    name, segments, segments ? 100.0 * invisible / segments : 0.0,
                    segments ? 100.0 * pale / segments : 0.0, median);
    }
};

// Draws the scene's view and prints how its bonds look, by direction.
inline void measure(zkGLCanvas& canvas, Scene& s) {
    Scene* scene = &s;
    Crystal& c = *s.crystals[0];
    const float bg = 255 * (s.bkgr_color[0] + s.bkgr_color[1] + s.bkgr_color[2]) / 3;
    const float bond = 255 * (s.bond_color[0] + s.bond_color[1] + s.bond_color[2]) / 3;
    const float paleAbove = bg - (bg - bond) / 2;
    canvas.Repaint(s, canvas.aspect, 0, canvas.font);
    glFinish();
    Picture pic{canvas.width, canvas.height, {}};
    pic.rgb.resize((size_t)pic.w * pic.h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, pic.w, pic.h, GL_RGB, GL_UNSIGNED_BYTE, pic.rgb.data());
    // the window positions of the atoms, under the modelview of the frame
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    applyModelTransform(*scene);
    const ScreenScale screen;
    glPopMatrix();
    // the front bond of each screen segment (down an axis the layers cover each other)
    std::map<std::pair<long, long>, std::pair<float, size_t>> front;
    for (size_t j = 0; j < c.bonds.size(); ++j) {
        const _ATOMBONDS* b = c.bonds[j];
        const ATOMX *A = c.atoms[(size_t)b->a], *B = c.atoms[(size_t)b->b];
        const float pa[3] = {A->x, A->y, A->z}, pb[3] = {B->x, B->y, B->z};
        float ax, ay, bx, by;
        if (!screen.toWindow(pa, ax, ay) || !screen.toWindow(pb, bx, by)) continue;
        if (std::hypot(bx - ax, by - ay) < 2) continue;  // end-on
        const float z = screen.mv[2] * (pa[0] + pb[0]) + screen.mv[6] * (pa[1] + pb[1]) +
                        screen.mv[10] * (pa[2] + pb[2]);
        const std::pair<long, long> key{std::lround(ax + bx), std::lround(ay + by)};
        auto it = front.find(key);
        if (it == front.end() || z > it->second.first) front[key] = {z, j};
    }
    Tally along[2];  // screen x, screen y
    for (const auto& kv : front) {
        const _ATOMBONDS* b = c.bonds[kv.second.second];
        const ATOMX *A = c.atoms[(size_t)b->a], *B = c.atoms[(size_t)b->b];
        const float pa[3] = {A->x, A->y, A->z}, pb[3] = {B->x, B->y, B->z};
        float ax, ay, bx, by;
        screen.toWindow(pa, ax, ay);
        screen.toWindow(pb, bx, by);
        const float ra = screen.radiusPx(0.4f * c.sites[A->site]->radius / c.cell.scale, pa);
        const float rb = screen.radiusPx(0.4f * c.sites[B->site]->radius / c.cell.scale, pb);
        const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
        const bool xMajor = std::fabs(dx) >= std::fabs(dy);
        const float from = (ra + 1.5f) / len, to = 1 - (rb + 1.5f) / len;
        if (to <= from) continue;  // the balls meet
        std::vector<int> samples;
        const float steps = std::fabs(xMajor ? dx : dy);
        for (int k = (int)std::ceil(from * steps); k <= (int)std::floor(to * steps); ++k) {
            const float t = k / steps, px = ax + t * dx, py = ay + t * dy;
            int darkest = 256;
            for (int o = -2; o <= 2; ++o) {
                const int g = xMajor ? pic.grey((int)std::floor(px), (int)std::floor(py) + o)
                                     : pic.grey((int)std::floor(px) + o, (int)std::floor(py));
                if (g >= 0) darkest = std::min(darkest, g);
            }
            if (darkest <= 255) samples.push_back(darkest);
        }
        if (samples.empty()) continue;
        std::sort(samples.begin(), samples.end());
        const int g = samples[samples.size() / 2];
        Tally& t = along[xMajor ? 0 : 1];
        ++t.segments;
        t.greys.push_back(g);
        if (g >= bg - 10)
            ++t.invisible;
        else if (g > paleAbove)
            ++t.pale;
    }
    const float first[3] = {c.atoms[0]->x, c.atoms[0]->y, c.atoms[0]->z};
    std::printf("zoom %.2f (stick %.2f px across, pale above grey %.0f)\n", s.zoom,
                2 * screen.radiusPx(0.2f * scene->bond_radius / c.cell.scale, first), paleAbove);
    along[0].print("x");
    along[1].print("y");
    std::fflush(stdout);
}

}  // namespace bondlook
