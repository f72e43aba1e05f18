/*
 * Keeps one GL buffer object, generated by the first fill and reused by later ones; the macro must
 * come before the GL headers to declare these functions.
 */
#define GL_GLEXT_PROTOTYPES
#include "mainwin/gl_buffer.h"

#include <GL/glext.h>

bool GlBuffer::fill(GLenum target, const void* data, size_t bytes, GLenum usage) {
    if (!id) glGenBuffers(1, &id);
    if (!id) return false;
    glBindBuffer(target, id);
    // Older errors are drained first, so the check after glBufferData sees its own.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBufferData(target, (GLsizeiptr)bytes, data, usage);
    size = glGetError() == GL_NO_ERROR ? bytes : 0;
    return size == bytes;
}

void GlBuffer::release() {
    if (id) glDeleteBuffers(1, &id);
    forget();
}

void GlBuffer::bind(GLenum target) const {
    glBindBuffer(target, id);
}

void GlBuffer::unbind(GLenum target) {
    glBindBuffer(target, 0);
}
