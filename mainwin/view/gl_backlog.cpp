#define GL_GLEXT_PROTOTYPES
#include "mainwin/view/gl_backlog.h"

void GlBacklog::sent(double bytes) {
    pending += bytes;
    if (pending < kPartBytes) return;
    pending = 0;
    // the fence hands this part to the GL's threads
    GLsync end = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (drawing[0]) {
        // a second at most: past that, memory is the lesser worry
        glClientWaitSync(drawing[0], GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(drawing[0]);
    }
    drawing[0] = drawing[1];
    drawing[1] = end;
}
