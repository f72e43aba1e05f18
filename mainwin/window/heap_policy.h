// How the C library's allocator treats memory freed while frames are drawn, and the
// address space the process's threads take under a limit.
#pragma once

// Keeps freed memory in the process for the next frame instead of handing it back to
// the system at once. Call before the first window is made.
void keepFreedHeapForFrames();

// The stack each new thread reserves under an address-space limit. A thread reserves
// the stack limit's 8 MB by default; the toolkit, the software GL and the program start
// some twenty, which took 160 MB of a limit of 600 MB before a file was opened, and the
// GL driver, short of room for its compiler, then aborted the program. Their work needs
// a few hundred KB of stack at most.
const unsigned long kLimitedThreadStack = 2ul << 20;
// Under an address-space limit (ulimit -v or -d), gives the threads started from now on
// stacks of kLimitedThreadStack; nothing without one. Call before any thread is started.
void fitThreadStacksToTheLimit();

// Under an address-space limit too small for the toolkit and the window, says so on
// standard error and returns false: the program then ends before the toolkit starts, which
// would fail and end it by a signal. Call first, before anything else is mapped.
bool roomToStart();
