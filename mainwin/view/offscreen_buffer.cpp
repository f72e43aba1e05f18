#include "mainwin/view/offscreen_buffer.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

bool hasFramebufferObjects() {
    const char* version = (const char*)glGetString(GL_VERSION);
    if (!version) return false;  // no current context
    if (version[0] >= '3' && version[0] <= '9') return true;
    const char* ext = (const char*)glGetString(GL_EXTENSIONS);
    return ext && std::strstr(ext, "GL_ARB_framebuffer_object");
}

// Errors left by earlier calls would be taken for ours.
void clearErrors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

long long ceilDiv(long long a, long long b) {
    return (a + b - 1) / b;
}

}  // namespace

int offscreenMaxSide() {
    if (!hasFramebufferObjects()) return 0;
    clearErrors();
    GLint renderbuffer = 0, viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    if (glGetError() != GL_NO_ERROR) return 0;
    int side = std::min({(int)renderbuffer, (int)viewport[0], (int)viewport[1], 16384});
    return side > 0 ? side : 0;
}

TileGrid planTiles(long long width, long long height, int maxSide, long long maxPixels) {
    TileGrid best;
    if (width < 1 || height < 1 || maxSide < 1) return best;
    maxPixels = std::max(maxPixels, 1LL);
    long long bestCount = LLONG_MAX;
    // Every column count from the fewest the side allows; rows follow from what
    // the pixel budget leaves for the height. More columns than the best count
    // cannot give fewer tiles.
    for (long long c = ceilDiv(width, maxSide); c <= width && c < bestCount; ++c) {
        const long long tw = ceilDiv(width, c);
        const long long thMax = std::min<long long>(maxSide, maxPixels / tw);
        if (thMax < 1) continue;
        const long long columns = ceilDiv(width, tw);  // no empty last column
        const long long th = ceilDiv(height, ceilDiv(height, thMax));
        const long long rows = ceilDiv(height, th);
        if (columns * rows < bestCount) {
            bestCount = columns * rows;
            best.columns = (int)columns;
            best.rows = (int)rows;
            best.tileWidth = (int)tw;
            best.tileHeight = (int)th;
        }
    }
    return best;
}

bool OffscreenBuffer::create(int width, int height, int depthBits) {
    release();
    if (width < 1 || height < 1) return false;
    clearErrors();
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // the window's depth precision, so that polygon offsets and ties come out alike
    glRenderbufferStorage(GL_RENDERBUFFER,
                          depthBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24, width,
                          height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // out of memory shows as an error of the storage call, not always in the status
    const bool ok = glGetError() == GL_NO_ERROR &&
                    glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!ok) {
        release();
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
}

void OffscreenBuffer::release() {
    if (!fbo && !colour && !depth) return;
    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)previous);
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    fbo = colour = depth = 0;
    previous = 0;
}
