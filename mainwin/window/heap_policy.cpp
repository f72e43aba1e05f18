#include "mainwin/window/heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

void keepFreedHeapForFrames() {
#ifdef __GLIBC__
    // The software GL bins each frame in blocks it allocates and frees again, megabytes
    // a frame. By default the freed top of the heap goes back to the system, and the
    // next frame faults every page of it in anew: a fifth of the drawing thread's time
    // in a drag of 12,167 atoms. Up to 128 MB free stays at hand, and blocks under
    // 32 MB come from the heap (where the library's own adaptive limit ends up after
    // large frees), so that they too are reused rather than mapped and unmapped.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}
