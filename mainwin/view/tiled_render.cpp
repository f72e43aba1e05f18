// Raster export larger than the window: the view drawn in tiles, each a part of
// the view's frustum, read back into its place in the caller's image. The tiles
// are as large as an offscreen buffer may be, so that a big picture costs few
// redraws of the model; without offscreen buffers, and for a picture of the
// window's own size, they are the window itself.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/offscreen_buffer.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

// Colour renderbuffer of one offscreen tile at most 64 MiB (its depth buffer as much
// again); a failed allocation retries with a quarter. The software GL draws such a tile
// in under a second, during which Ctrl+Q waits; larger tiles were no quicker (at 10 times a
// window of 900 x 650: 2.8 s for 27 atoms and 21 s for 64,000 against 4.6 s and 27 s in
// tiles four times larger).
const long long kMaxTilePixels = 16LL << 20;

// The projection of the part [x0, x1] x [y0, y1] of a picture of width x height
// (from its lower left corner): the view's own, depth range included, so that
// the picture clips and breaks depth ties where the screen does.
void tileProjection(const Scene& s, double aspect, double x0, double x1, double y0, double y1,
                    double width, double height) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (s.projection == 0)
        glFrustum(0.4 * x0 / width - 0.2, 0.4 * x1 / width - 0.2,
                  (0.4 * y0 / height - 0.2) / aspect, (0.4 * y1 / height - 0.2) / aspect, 1, 10);
    else
        glOrtho(2.0 * x0 / width - 1, 2.0 * x1 / width - 1, (2.0 * y0 / height - 1) / aspect,
                (2.0 * y1 / height - 1) / aspect, 1, 10);
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

bool zkGLCanvas::SaveImage(Scene& s, double aspect, unsigned char* buffer, int n, int mode,
                           GLFont& font) {
    if (!buffer || n < 1 || s.crystals.empty()) return false;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const int w = vp[2], h = vp[3];
    if (w <= 0 || h <= 0) return false;
    const long long W = (long long)n * w, H = (long long)n * h;

    OffscreenBuffer offscreen;
    TileGrid grid;
    bool large = false;
    // a picture of the window's size is drawn where the screen's is, so that it is
    // the screen's to the pixel (an offscreen buffer may rasterise lines and break
    // depth ties a little differently)
    if (tileLimit >= 0 && n > 1) {
        int side = offscreenMaxSide();
        if (tileLimit > 0) side = std::min(side, tileLimit);
        GLint depthBits = 24;
        glGetIntegerv(GL_DEPTH_BITS, &depthBits);
        for (long long budget = kMaxTilePixels; side > 0 && !large; budget /= 4) {
            grid = planTiles(W, H, side, budget);
            large =
                grid.tileWidth > 0 && offscreen.create(grid.tileWidth, grid.tileHeight, depthBits);
            if ((long long)grid.tileWidth * grid.tileHeight <= (long long)w * h) break;
        }
    }
    std::unique_ptr<unsigned char[]> tile;
    if (!large) {
        tile.reset(new (std::nothrow) unsigned char[(size_t)w * h * 3]);
        if (!tile) return false;  // the caller reports it; nothing has been changed
    }

    lineScale = n;
    const int keepStacks = s.atom_stacks, keepSlices = s.atom_slices,
              keepBondSlices = s.bond_slices;
    // (in 64 bits: the settings' 10000 times a factor of 10000 passes an int)
    auto raise = [&](int v) {
        return (int)std::min<long long>((long long)v * n * def_raster_resolution, 160);
    };
    s.atom_stacks = raise(keepStacks);
    s.atom_slices = raise(keepSlices);
    s.bond_slices = raise(keepBondSlices);
    // Larger pictures keep the window's shaded balls and sticks: a thin stick's
    // shader spreads the tube's light over the pixels it covers at any multiple of
    // the window, where a mesh (or a band lit across) would show its highlight and
    // dark rims as pixels of their own. The raised resolution shades them and the
    // shapes left to meshes; every shape is sent, hidden or not, as exports were.
    const bool keepCulling = cullHidden;
    if (n > 1) cullHidden = false;
    // a larger picture gets smooth lines; one of the window's size is the screen's
    const bool smooth = glIsEnabled(GL_LINE_SMOOTH);
    if (!smooth && n > 1) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }
    s.Sort_polygon();
    exportResolution = true;
    set_display_List(s);

    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // asked to stop (zkLog::StopAsked()) after a tile: the picture is left unfinished
    bool stopped = false;
    if (large) {
        // Each tile is read straight into its place (rows of the whole picture),
        // bottom row first, then turned over where it lies.
        const size_t outRow = (size_t)W * 3;
        glPixelStorei(GL_PACK_ROW_LENGTH, (GLint)W);
        for (int f = 0; f < grid.rows && !stopped; ++f) {
            for (int g = 0; g < grid.columns && !stopped; ++g) {
                const long long x0 = (long long)g * grid.tileWidth,
                                y0 = (long long)f * grid.tileHeight;
                const int tw = (int)std::min<long long>(grid.tileWidth, W - x0),
                          th = (int)std::min<long long>(grid.tileHeight, H - y0);
                glViewport(0, 0, tw, th);
                tileProjection(s, aspect, (double)x0, (double)(x0 + tw), (double)y0,
                               (double)(y0 + th), (double)W, (double)H);
                Repaint(s, aspect, mode, font);
                glFinish();
                stopped = zkLog::StopAsked();
                unsigned char* top = buffer + (size_t)(H - y0 - th) * outRow + (size_t)x0 * 3;
                glReadPixels(0, 0, tw, th, GL_RGB, GL_UNSIGNED_BYTE, top);
                for (int j = 0; j < th / 2; ++j)
                    std::swap_ranges(top + (size_t)j * outRow,
                                     top + (size_t)j * outRow + (size_t)tw * 3,
                                     top + (size_t)(th - 1 - j) * outRow);
            }
        }
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        offscreen.release();
        glViewport(vp[0], vp[1], vp[2], vp[3]);
    } else {
        const size_t outRow = (size_t)n * w * 3;
        glReadBuffer(GL_BACK);
        for (int f = 0; f < n && !stopped; ++f) {
            for (int g = 0; g < n && !stopped; ++g) {
                tileProjection(s, aspect, g, g + 1, f, f + 1, n, n);
                Repaint(s, aspect, mode, font);
                glFinish();
                stopped = zkLog::StopAsked();
                glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, tile.get());
                for (int j = 0; j < h; ++j) {
                    size_t row = (size_t)n * h - (size_t)f * h - 1 - j;
                    std::memcpy(buffer + row * outRow + (size_t)g * w * 3,
                                tile.get() + (size_t)j * w * 3, (size_t)w * 3);
                }
            }
        }
    }

    SetProjection();
    lineScale = 1;
    s.atom_stacks = keepStacks;
    s.atom_slices = keepSlices;
    s.bond_slices = keepBondSlices;
    cullHidden = keepCulling;
    if (!smooth) glDisable(GL_LINE_SMOOTH);
    exportResolution = false;
    set_display_List(s);
    return !stopped;
}
