// A GL buffer object holding vertices or indices across frames, so that a large
// batch is sent to the GL once instead of with every draw call. It belongs to the
// context that was current when it was filled: release() must run there too.
#pragma once

#include <GL/gl.h>

#include <cstddef>

class GlBuffer {
  public:
    GlBuffer() = default;
    GlBuffer(const GlBuffer&) = delete;
    GlBuffer& operator=(const GlBuffer&) = delete;

    // Fills the buffer (made on first use) with bytes from data for target
    // (GL_ARRAY_BUFFER or GL_ELEMENT_ARRAY_BUFFER) and leaves it bound there;
    // false, with the buffer empty, when the GL could not take it.
    bool fill(GLenum target, const void* data, size_t bytes, GLenum usage = GL_STATIC_DRAW);
    // The same for a source that is freed right after, unread: it is sent in pieces,
    // and the memory of each piece goes back to the system once the GL has it, so
    // that a large batch is not held twice, in the program and in the GL, at once.
    // `lost` is set when the source was given up, in part or whole (it is left as it
    // was when the GL refuses the buffer at once).
    bool fillFrom(GLenum target, void* data, size_t bytes, bool& lost,
                  GLenum usage = GL_STATIC_DRAW);
    void bind(GLenum target) const;
    static void unbind(GLenum target);
    bool filled() const { return id != 0 && size != 0; }
    size_t bytes() const { return size; }
    // Deletes the buffer in the current context.
    void release();
    // Forgets the buffer without a GL call (its context is gone or not current:
    // the context frees it with itself).
    void forget() { id = 0, size = 0; }

  private:
    GLuint id = 0;
    size_t size = 0;
};
