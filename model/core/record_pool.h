// Storage for the small records a build makes by the million (atoms, bonds,
// polyhedra, faces, their pointer lists and vertices). They come from 2 MB blocks
// that the pool maps itself and marks for huge pages, so that the first touch of
// fresh memory faults 2 MB at a time instead of 4 KB. The pool reserves one range of
// address space, within what the process's limits leave; records beyond it come from
// the general heap.
#pragma once

#include <cstddef>
#include <new>

namespace recordPool {

// Largest request the pool serves; larger ones go to the general heap.
constexpr size_t kLargest = 256;

// Memory for `bytes` (at most kLargest), aligned to 8; nullptr when the pool does
// not serve the request (too large, no address space left, or a sanitizer build,
// where every record must come from the checked heap).
void* allocate(size_t bytes);
// Gives back memory from allocate(); false, and nothing done, if p is not the
// pool's (so the caller frees it where it came from).
bool release(void* p);
// Whether p lies in the pool's memory.
bool owns(const void* p);

// Gives the pages of every empty block back to the system now (an emptied block's pages
// are otherwise taken back only when the system runs short, so that a rebuild finds
// them without faulting): called when a document closes.
void trim();

// Blocks in use (each of some records), for tests.
size_t blocksInUse();
// Bytes of blocks whose pages the pool still holds: those in use, and the emptied ones
// not yet given back by trim().
size_t heldBytes();
// Bytes of the reserved range not in use: what records may still take from the pool.
size_t spareBytes();
// Bytes of address space reserved (0 before the first record, or when the limits of the
// process leave too little for a range).
size_t reservedBytes();

// Bytes of address space the pool asks for first when the limits of the process leave
// `left` bytes (HUGE_VAL: no limit), in whole blocks: half of what is left beyond the GL
// room kept for the drawing (drawingRoom(), which the view and its GL driver need as they draw), so
// that the general heap keeps the rest for what a build holds outside the pool, and at most 64 GB;
// 0 when that is too little for a range. Less is taken when the system grants less.
size_t reservationFor(double left);

}  // namespace recordPool

// Class-level new and delete of a record kept in the pool.
#define ZK_POOLED_RECORD                                   \
    static void* operator new(size_t n) {                  \
        if (void* p = recordPool::allocate(n)) return p;   \
        return ::operator new(n);                          \
    }                                                      \
    static void operator delete(void* p) {                 \
        if (!recordPool::release(p)) ::operator delete(p); \
    }
