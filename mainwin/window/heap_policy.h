// How the C library's allocator treats memory freed while frames are drawn.
#pragma once

// Keeps freed memory in the process for the next frame instead of handing it back to
// the system at once. Call before the first window is made.
void keepFreedHeapForFrames();
