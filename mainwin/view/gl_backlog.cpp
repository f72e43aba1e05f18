#define GL_GLEXT_PROTOTYPES
#include "mainwin/view/gl_backlog.h"

void GlBacklog::sent(double bytes) {
    pending += bytes;
    if (pending < kPartBytes) return;
    pending = 0;
    // the fence hands this part to the GL's threads
    GLsync end = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (drawing) {
        // a second at most: past that, memory is the lesser worry
        glClientWaitSync(drawing, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(drawing);
    }
    drawing = end;
}
