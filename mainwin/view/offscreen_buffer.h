// An offscreen framebuffer (colour and depth renderbuffers) for drawing pictures
// larger than the window in a few large tiles instead of many window-sized ones.
#pragma once

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

// Largest side of an offscreen buffer the current context allows (at most 16384);
// 0 when it has no framebuffer objects.
int offscreenMaxSide();

// How a picture of width x height pixels is cut into equal tiles no larger than
// maxSide a side and maxPixels in all: the fewest tiles, columns x rows.
struct TileGrid {
    int columns = 1, rows = 1;
    int tileWidth = 0, tileHeight = 0;  // the last column and row may be narrower
};
TileGrid planTiles(long long width, long long height, int maxSide, long long maxPixels);

class OffscreenBuffer {
  public:
    OffscreenBuffer() = default;
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;
    ~OffscreenBuffer() { release(); }

    // Makes a width x height buffer with depthBits of depth (16 or 24) and binds it
    // for drawing and reading; false, with nothing left behind, when the GL refuses.
    bool create(int width, int height, int depthBits);
    // Deletes the buffer and binds the framebuffer that was bound before create.
    void release();

  private:
    GLuint fbo = 0, colour = 0, depth = 0;
    GLint previous = 0;
};
