/*
 * Reads the ramp and the font atlas into memory, sets the depth, line and offset state, then makes
 * a texture of each in the current context.
 */
#include "mainwin/view/view_gl_setup.h"

#include <cstdio>
#include <vector>

#include "mainwin/view/gl_canvas.h"
#include "model/core/settings.h"
#include "model/grid/section_ramp.h"

namespace {

// The small font atlas; zero-filled where the file is missing or short.
std::vector<unsigned char> smallFontAtlas() {
    // 256 x 256 texels of two bytes, luminance and alpha, make 131072; this size must follow the
    // one given to Create.
    std::vector<unsigned char> atlas(131072, 0);
    FILE* f = std::fopen((progvar + "img/times_small_ba.raw").c_str(), "rb");
    if (f) {
        size_t n = std::fread(atlas.data(), 1, atlas.size(), f);
        (void)n;
        std::fclose(f);
    }
    return atlas;
}

}  // namespace

void setUpViewGL(zkGLCanvas& canvas, int width, int height) {
    std::vector<unsigned char> ramp = sectionRamp();
    std::vector<unsigned char> atlas = smallFontAtlas();
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes filled faces slightly back, so that lines drawn on them at the same depth pass the
    // depth test.
    glPolygonOffset(1, 1);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    canvas.font.Create(256, 256, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, atlas.data(), width, height,
                       0, true);
    glGenTextures(1, &canvas.rampTexture);
    glBindTexture(GL_TEXTURE_1D, canvas.rampTexture);
    // The default minifying filter needs mipmaps, and none are loaded here; nearest also keeps
    // neighbouring ramp colours from mixing.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, kSectionRampTexels, 0, GL_RGB, GL_UNSIGNED_BYTE,
                 ramp.data());
    glBindTexture(GL_TEXTURE_1D, 0);
}
