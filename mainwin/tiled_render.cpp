// Raster export larger than the window: the view drawn in n x n tiles of the
// window's size, each read back into its place in the caller's image.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "mainwin/gl_canvas.h"
#include "model/scene.h"
#include "model/settings.h"

// The buffer must hold 3 * (n * w) * (n * h) bytes of packed RGB, w and h being the current
// viewport's: 800 x 600 with n = 2 gives 1600 x 1200 pixels, 5760000 bytes.
bool zkGLCanvas::SaveImage(Scene& s, double aspect, unsigned char* buffer, int n, int mode,
                           GLFont& font) {
    if (!buffer || n < 1 || s.crystals.empty()) return false;
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const int w = vp[2], h = vp[3];
    if (w <= 0 || h <= 0) return false;
    std::unique_ptr<unsigned char[]> tile(new (std::nothrow) unsigned char[(size_t)w * h * 3]);
    if (!tile) return false;  // the caller reports it; nothing has been changed

    lineScale = n;
    const int keepStacks = s.atom_stacks, keepSlices = s.atom_slices,
              keepBondSlices = s.bond_slices;
    // Capped at 160, as the product grows with n.
    auto raise = [&](int v) { return std::min(v * n * def_raster_resolution, 160); };
    s.atom_stacks = raise(keepStacks);
    s.atom_slices = raise(keepSlices);
    s.bond_slices = raise(keepBondSlices);
    const bool smooth = glIsEnabled(GL_LINE_SMOOTH);
    if (!smooth) {
        glEnable(GL_LINE_SMOOTH);
        glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    }
    s.Sort_polygon();
    set_display_List(s);

    // Bytes in one row of the whole image, across all n tiles.
    const size_t outRow = (size_t)n * w * 3;
    for (int f = 0; f < n; ++f) {
        for (int g = 0; g < n; ++g) {
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            // Each tile takes 1/n of the full view volume: with n = 2, g = 0 spans -0.2 to 0 and g
            // = 1 spans 0 to 0.2, so neighbours meet without overlap.
            if (s.projection == 0)
                glFrustum(0.4 * g / n - 0.2, 0.4 * (g + 1) / n - 0.2, (0.4 * f / n - 0.2) / aspect,
                          (0.4 * (f + 1) / n - 0.2) / aspect, 1, 10);
            else
                glOrtho(2.0 * g / n - 1, 2.0 * (g + 1) / n - 1, (2.0 * f / n - 1) / aspect,
                        (2.0 * (f + 1) / n - 1) / aspect, 1, 20);
            glMatrixMode(GL_MODELVIEW);
            Repaint(s, aspect, mode, font);
            glFinish();
            // Rows are w * 3 bytes with no padding; GL's default alignment of 4 could write past
            // the end of tile.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, tile.get());
            for (int j = 0; j < h; ++j) {
                // GL reads rows bottom up, the image is stored top down. With n = 2 and h = 100, f
                // = 0, j = 0 lands in row 199 and f = 1, j = 99 in row 0.
                size_t row = (size_t)n * h - (size_t)f * h - 1 - j;
                std::memcpy(buffer + row * outRow + (size_t)g * w * 3,
                            tile.get() + (size_t)j * w * 3, (size_t)w * 3);
            }
        }
    }

    // The loop left the last tile's projection loaded.
    SetProjection();
    lineScale = 1;
    s.atom_stacks = keepStacks;
    s.atom_slices = keepSlices;
    s.bond_slices = keepBondSlices;
    if (!smooth) glDisable(GL_LINE_SMOOTH);
    // Rebuilt only after the scene's own counts are back.
    set_display_List(s);
    return true;
}
