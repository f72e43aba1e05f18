#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "mainwin/window/heap_policy.h"

// Blocks of megabytes, as the GL allocates for each frame, come from the heap and
// stay there when freed, ready for the next frame.
TEST(AppHeapPolicy, FrameSizedBlocksStayInTheHeapWhenFreed) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    GTEST_SKIP() << "the C library's own allocator is not in use";
#else
    keepFreedHeapForFrames();
    const size_t size = 8 << 20;
    const size_t mapped = mallinfo2().hblkhd;
    char* volatile block = static_cast<char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, size);
    EXPECT_EQ(mallinfo2().hblkhd, mapped);  // not a mapping of its own
    const size_t heap = mallinfo2().arena;
    std::free(block);
    EXPECT_EQ(mallinfo2().arena, heap);  // not handed back to the system
#endif
}
