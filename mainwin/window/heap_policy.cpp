#include "mainwin/window/heap_policy.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <pthread.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "model/core/address_space.h"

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
    // Under an address-space limit (ulimit -v or -d), the 64 MB of address space the
    // library reserves for each thread's own heap would take most of the limit before a
    // file is opened (the toolkit and the software GL start some twenty threads): the
    // threads share a few heaps instead.
    if (std::isfinite(addressSpaceLeft())) mallopt(M_ARENA_MAX, 2);
#endif
}

void fitThreadStacksToTheLimit() {
    if (!std::isfinite(addressSpaceLeft())) return;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return;
    if (pthread_attr_setstacksize(&attr, kLimitedThreadStack) == 0)
        pthread_setattr_default_np(&attr);
    pthread_attr_destroy(&attr);
}

bool roomToStart() {
    const double left = addressSpaceLeftAfterToolkit();
    const StartRoom room = startRoomFor(left);
    if (room != StartRoom::tooLittle) return true;
    const std::string said = startRoomMessage(room, left, addressSpaceLimit(), true);
    std::fprintf(stderr, "%s\n", said.c_str());
    return false;
}
