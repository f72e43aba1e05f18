/*
 * Keeps a copy of the back buffer's colour and depth in an off-screen framebuffer and blits it
 * back on request. keep() has allocate() make buffers of the window's size, or reuse them, and
 * then fills them; restore() copies out only while held is set and the size is unchanged. Once the
 * GL proves unsuitable, state stays at -1 and later keep() calls return false without trying
 * again.
 */
#define GL_GLEXT_PROTOTYPES
#include "mainwin/view/kept_frame.h"

#include <GL/glext.h>

#include <cstdio>

bool KeptFrame::allocate(int width, int height) {
    if (state == 0) {
        const char* version = (const char*)glGetString(GL_VERSION);
        int major = 0;
        // A version string starting "4.6" reads as major 4 and gives 1; a null or unreadable one
        // gives -1.
        state = version && std::sscanf(version, "%d", &major) == 1 && major >= 3 ? 1 : -1;
    }
    if (state < 0 || width <= 0 || height <= 0) return false;
    if (fbo && w == width && h == height) return true;
    release();
    // Errors left by earlier drawing would otherwise fail the check after the buffers are made and
    // set state to -1.
    while (glGetError() != GL_NO_ERROR) {
    }
    // a copy of depth needs the window's own depth format; a multisampled window
    // cannot take a copy back
    GLint depthBits = 0, stencilBits = 0, samples = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &samples);
    // For example, 24 depth bits with 8 of stencil take the packed format, 16 without stencil the
    // 16-bit one.
    GLenum depthFormat = stencilBits       ? GL_DEPTH24_STENCIL8
                         : depthBits == 16 ? GL_DEPTH_COMPONENT16
                         : depthBits == 32 ? GL_DEPTH_COMPONENT32
                                           : GL_DEPTH_COMPONENT24;
    if (samples || (stencilBits && depthBits != 24) || depthBits == 0) {
        state = -1;
        return false;
    }
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                              stencilBits ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete || glGetError() != GL_NO_ERROR) {
        release();
        state = -1;
        return false;
    }
    // Recorded only on success, so the early return above cannot match a half-built framebuffer.
    w = width, h = height;
    return true;
}

namespace {
// Copies colour and depth between the window and the kept buffers, the scissor
// test off (a copy is whole).
void copy(GLuint from, GLuint to, int w, int h) {
    // A blit is clipped by the scissor box of the framebuffer it draws to.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}
}  // namespace

bool KeptFrame::keep(int width, int height) {
    // Cleared first, so that a failed copy leaves nothing for restore() to put back.
    held = false;
    if (!allocate(width, height)) return false;
    glReadBuffer(GL_BACK);
    copy(0, fbo, w, h);
    if (glGetError() != GL_NO_ERROR) {  // the GL would not copy these buffers
        release();
        state = -1;
        return false;
    }
    held = true;
    return true;
}

bool KeptFrame::restore(int width, int height) {
    if (!held || !fbo || width != w || height != h) return false;
    glDrawBuffer(GL_BACK);
    copy(fbo, 0, w, h);
    return true;
}

// Zeroing the names makes a second call do nothing; state is left as it was.
void KeptFrame::release() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (colour) glDeleteRenderbuffers(1, &colour);
    if (depth) glDeleteRenderbuffers(1, &depth);
    fbo = colour = depth = 0;
    w = h = 0;
    held = false;
}
