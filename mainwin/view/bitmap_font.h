// Text in the OpenGL view, drawn as textured quads from a 16 x 16 glyph atlas.
#pragma once

#include <GL/gl.h>

// True when text on a background of this colour (RGB, 0 to 1) is drawn in light
// glyphs: its luminance is below one half. Dark glyphs otherwise.
bool wantsLightText(const float* background);

class GLFont {
  public:
    int fontId = -1;  // atlas loaded: 0..3 (small/large, dark/light glyphs)
    GLuint texture = 0;
    bool ownsTexture = false;
    float color[4] = {1, 1, 1, 1};
    float pitch = 0.7f;  // glyph advance as a fraction of the cell
    float canvasAspect = 1;
    int cellSize = 16;  // glyph cell edge in canvas pixels
    int atlasWidth = 256;
    int canvasWidth = 1, canvasHeight = 1;

    GLFont() = default;
    GLFont(const GLFont&) = delete;
    GLFont& operator=(const GLFont&) = delete;
    ~GLFont();

    int Create(int atlasW, int atlasH, GLenum format, GLenum type, const void* pixels, int canvasW,
               int canvasH, int id, bool owns);
    // Replaces the atlas image; the cell size stays, so a larger atlas draws at
    // the same size with more texels per glyph.
    int SetImage(int w, int h, GLenum format, GLenum type, const void* pixels, int id);
    void SetCanvasSize(int w, int h);
    void SetColor(float r, float g, float b, float a);
    void SetPitch(float p) { pitch = p; }
    // (x, y): centre of the first glyph cell, x from -1 to 1 across the width and
    // y in the same unit.
    void Print(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void _DrawChar(int code);
};
