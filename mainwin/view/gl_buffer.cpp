#define GL_GLEXT_PROTOTYPES
#include "mainwin/view/gl_buffer.h"

#include <GL/glext.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace {
// Sent at a time by fillFrom: small against a large batch, large enough for few calls.
const size_t kPiece = 16u << 20;
}  // namespace

bool GlBuffer::fill(GLenum target, const void* data, size_t bytes, GLenum usage) {
    if (!id) glGenBuffers(1, &id);
    if (!id) return false;
    glBindBuffer(target, id);
    while (glGetError() != GL_NO_ERROR) {
    }
    glBufferData(target, (GLsizeiptr)bytes, data, usage);
    size = glGetError() == GL_NO_ERROR ? bytes : 0;
    return size == bytes;
}

bool GlBuffer::fillFrom(GLenum target, void* data, size_t bytes, bool& lost, GLenum usage) {
    if (bytes <= kPiece) return fill(target, data, bytes, usage);
    // the GL's store is made empty, its pages taken only as the pieces arrive
    if (!fill(target, nullptr, bytes, usage)) return false;
    const long page = sysconf(_SC_PAGESIZE);
    const uintptr_t mask = page > 0 ? ~((uintptr_t)page - 1) : 0;
    char* from = static_cast<char*>(data);
    for (size_t done = 0; done < bytes; done += kPiece) {
        const size_t n = std::min(kPiece, bytes - done);
        glBufferSubData(target, (GLintptr)done, (GLsizeiptr)n, from + done);
        // the whole pages of the piece go back; reading them would give zeros
        const uintptr_t first = ((uintptr_t)(from + done) + ~mask) & mask;
        const uintptr_t end = (uintptr_t)(from + done + n) & mask;
        if (mask && end > first) {
            madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
            lost = true;
        }
    }
    if (glGetError() == GL_NO_ERROR) return true;
    size = 0;
    return false;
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
