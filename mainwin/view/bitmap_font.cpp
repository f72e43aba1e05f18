/*
 * Draws formatted text as textured quads, one per character, in canvas pixels and on top of what
 * the frame already holds. Create makes the texture and sets up the state, and SetImage later
 * swaps the picture in that same texture. SetCanvasSize has to follow a change of the canvas,
 * because Print works out its pixels from the sizes kept there. The GL work needs a current
 * context, the destructor's included.
 */
#include "mainwin/view/bitmap_font.h"

#include <cstdarg>
#include <cstdio>

// The weights add up to about 1: pure red gives 0.30 and takes light glyphs, pure green 0.59 and
// dark ones.
bool wantsLightText(const float* bg) {
    return 0.298912f * bg[0] + 0.586611f * bg[1] + 0.114478f * bg[2] < 0.5f;
}

GLFont::~GLFont() {
    if (ownsTexture && texture != 0) glDeleteTextures(1, &texture);
}

// Acts on the texture bound by the caller. The minifying filter has to be set, since GL's default
// expects mipmaps and none are loaded.
static void uploadAtlas(int w, int h, GLenum format, GLenum type, const void* pixels) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, w, h, 0, format, type, pixels);
}

int GLFont::Create(int atlasW, int atlasH, GLenum format, GLenum type, const void* pixels,
                   int canvasW, int canvasH, int id, bool owns) {
    if (ownsTexture && texture != 0) glDeleteTextures(1, &texture);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    uploadAtlas(atlasW, atlasH, format, type, pixels);
    SetColor(1, 1, 1, 1);
    ownsTexture = owns;
    atlasWidth = atlasW;
    // Comes after atlasWidth, which sets the cell: 256 texels give 16 pixels.
    SetCanvasSize(canvasW, canvasH);
    pitch = 0.7f;
    fontId = id;
    return id;
}

int GLFont::SetImage(int w, int h, GLenum format, GLenum type, const void* pixels, int id) {
    glBindTexture(GL_TEXTURE_2D, texture);
    uploadAtlas(w, h, format, type, pixels);
    fontId = id;
    return id;
}

// Sizes below 1 become 1, which keeps the divisions here and in Print defined.
void GLFont::SetCanvasSize(int w, int h) {
    canvasWidth = w > 0 ? w : 1;
    canvasHeight = h > 0 ? h : 1;
    canvasAspect = (float)canvasHeight / (float)canvasWidth;
    cellSize = atlasWidth / 16;
}

void GLFont::SetColor(float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void GLFont::Print(float x, float y, const char* format, ...) {
    if (!format || texture == 0) return;
    char text[512];
    va_list ap;
    va_start(ap, format);
    vsnprintf(text, sizeof text, format, ap);
    va_end(ap);

    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(2.0f / canvasWidth, 2.0f / canvasWidth, 1.0f);
    // one unit is now one canvas pixel under the view's parallel projection
    int half = cellSize / 2;
    // On an 800 x 600 canvas with 16 pixel cells, (0, 0) gives px 392 and py 292, half a cell
    // short of the middle.
    int px = (int)((x + 1) * canvasWidth * 0.5f - half);
    int py = (int)((y + canvasAspect) * canvasWidth * 0.5f - half);
    glTranslatef(px - canvasWidth * 0.5f, py - canvasHeight * 0.5f, -5.0f);
    glColor4fv(color);
    int advance = (int)(cellSize * pitch);
    for (const char* p = text; *p; ++p) {
        // The cast keeps codes above 127 from turning negative and indexing outside the atlas.
        _DrawChar((unsigned char)*p);
        glTranslatef((float)advance, 0, 0);
    }
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
}

void GLFont::_DrawChar(int code) {
    const float cell = 1.0f / 16.0f;
    // Row 0 lies at the texture's top: 'A' (65) is column 1, row 4, so uLeft is 0.0625 and vTop
    // 0.75.
    float uLeft = (code % 16) * cell;
    float vTop = 1.0f - (code / 16) * cell;
    float vBottom = vTop - cell;
    int s = cellSize;
    glBegin(GL_QUADS);
    glTexCoord2f(uLeft, vBottom);
    glVertex2i(0, 0);
    glTexCoord2f(uLeft + cell, vBottom);
    glVertex2i(s, 0);
    glTexCoord2f(uLeft + cell, vTop - 1.0f / 256.0f);
    glVertex2i(s, s - 1);
    glTexCoord2f(uLeft, vTop - 1.0f / 256.0f);
    glVertex2i(0, s - 1);
    glEnd();
}
