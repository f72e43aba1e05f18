#include "model/core/record_pool.h"

#include <sys/mman.h>

#include <cmath>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "model/core/address_space.h"

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ZK_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define ZK_POOL_OFF 1
#endif
#endif

namespace recordPool {
namespace {

// One huge page: a block is faulted in, and handed back, as one page.
constexpr size_t kBlockShift = 21;
constexpr size_t kBlock = size_t(1) << kBlockShift;
constexpr size_t kClasses = kLargest / 8;
// The most address space the pool reserves, and the least it reserves at all: with
// less, every record comes from the general heap.
constexpr size_t kMostReserved = size_t(64) << 30;
constexpr size_t kLeastReserved = 8 * kBlock;
// Under an address-space limit, the pool reserves this share of what the limit leaves
// beyond the room kept for the drawing (drawingRoom()), so that the general heap keeps the rest for
// what a build holds outside the pool.
constexpr double kReservedShare = 0.5;
// Blocks faulted in ahead of the build by a helper thread.
constexpr size_t kAhead = 16;
constexpr int kHelpers = 1;

// Blocks serve one size each; a block with room sits in its size's list of
// partial blocks. Freed slots go on the block's own list, so an emptied block
// leaves the pool whole.
struct Block {
    void* freeSlots = nullptr;
    char* bump = nullptr;  // the untouched rest of the block starts here
    uint32_t live = 0;
    uint32_t size = 0;
    Block* prev = nullptr;
    Block* next = nullptr;
    bool listed = false;
    bool returned = false;  // empty, and its pages given back to the system
};

struct Pool {
    char* base = nullptr;
    size_t blocks = 0;  // blocks of address space reserved
    size_t fresh = 0;   // blocks never handed out lie from here on
    Block* table = nullptr;
    Block* partial[kClasses] = {};
    Block* empty = nullptr;  // emptied blocks, kept mapped for reuse
    size_t emptyCount = 0;
    size_t lazy = 0;  // of these, pages the system takes back only when it runs short
    // The reserved range, read without the lock by owns().
    std::atomic<uintptr_t> low{0}, high{0};
    size_t inUse = 0;
    bool failed = false;
    std::atomic_flag busy = ATOMIC_FLAG_INIT;

    // Memory the system has not handed out before costs most of a fresh build in
    // page faults, one trap per page; the helper faults the next blocks in with one
    // call each while the build goes on.
    std::mutex aheadLock;
    std::condition_variable aheadWake;
    size_t aheadWanted = 0, aheadDone = 0;
    bool aheadRunning = false, aheadWorks = true;

    void faultAhead() {
        std::unique_lock<std::mutex> l(aheadLock);
        for (;;) {
            aheadWake.wait(l, [&] { return aheadDone < aheadWanted; });
            const size_t k = aheadDone++;
            l.unlock();
            bool ok = madvise(base + (k << kBlockShift), kBlock, MADV_POPULATE_WRITE) == 0;
            l.lock();
            if (!ok) aheadWorks = false;  // an older system: the build faults its own pages
        }
    }
    // Called with the pool locked when fresh block k is handed out.
    void wantAhead(size_t k) {
        std::lock_guard<std::mutex> l(aheadLock);
        if (!aheadWorks) return;
        if (!aheadRunning) {
            aheadRunning = true;
            aheadDone = k + 1;
            try {
                for (int i = 0; i < kHelpers; ++i) std::thread([this] { faultAhead(); }).detach();
            } catch (const std::system_error&) {
                aheadWorks = false;  // no thread to spare: the build faults its own pages
                return;
            }
        }
        const size_t want = std::min(k + 1 + kAhead, blocks);
        if (want <= aheadWanted) return;
        aheadWanted = want;
        if (aheadDone < k + 1) aheadDone = k + 1;  // the build got there first
        aheadWake.notify_all();
    }

    void lock() {
        while (busy.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
    }
    void unlock() { busy.clear(std::memory_order_release); }

    // Address space only: pages cost nothing until touched. One range, so that
    // owns() is one range test: the largest the system grants up to a share of what
    // the process's limits leave it (a limit counts reserved pages, touched or not).
    bool reserve() {
        const size_t most = reservationFor(addressSpaceLeft());
        for (size_t bytes = most; bytes >= kLeastReserved; bytes = (bytes / 2) & ~(kBlock - 1)) {
            void* p = mmap(nullptr, bytes + kBlock, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (p == MAP_FAILED) continue;
            void* t = std::calloc(bytes >> kBlockShift, sizeof(Block));
            if (!t) {
                munmap(p, bytes + kBlock);
                return false;
            }
            uintptr_t start = (reinterpret_cast<uintptr_t>(p) + kBlock - 1) & ~(kBlock - 1);
            base = reinterpret_cast<char*>(start);
            blocks = bytes >> kBlockShift;
            table = static_cast<Block*>(t);
            madvise(base, bytes, MADV_HUGEPAGE);
            high.store(start + bytes, std::memory_order_relaxed);
            low.store(start, std::memory_order_release);
            return true;
        }
        return false;
    }

    char* start(const Block* b) const { return base + (size_t(b - table) << kBlockShift); }

    void link(Block* b) {
        Block*& head = partial[b->size / 8 - 1];
        b->prev = nullptr;
        b->next = head;
        if (head) head->prev = b;
        head = b;
        b->listed = true;
    }
    void unlink(Block* b) {
        Block*& head = partial[b->size / 8 - 1];
        if (b->prev)
            b->prev->next = b->next;
        else
            head = b->next;
        if (b->next) b->next->prev = b->prev;
        b->prev = b->next = nullptr;
        b->listed = false;
    }

    Block* newBlock(uint32_t size) {
        Block* b = empty;
        if (b) {
            empty = b->next;
            --emptyCount;
            if (!b->returned) --lazy;
        } else {
            if (!base) {
                if (failed || !reserve()) {
                    failed = true;
                    return nullptr;
                }
            }
            if (fresh == blocks) return nullptr;
            wantAhead(fresh);
            b = &table[fresh++];
        }
        *b = Block();
        b->size = size;
        b->bump = start(b);
        ++inUse;
        link(b);
        return b;
    }

    void* take(size_t bytes) {
        const uint32_t size = uint32_t((bytes + 7) & ~size_t(7));
        Block* b = partial[size / 8 - 1];
        if (!b && !(b = newBlock(size))) return nullptr;
        void* p;
        if (b->freeSlots) {
            p = b->freeSlots;
            b->freeSlots = *static_cast<void**>(p);
        } else {
            p = b->bump;
            b->bump += size;
        }
        if (size >= 16) static_cast<uintptr_t*>(p)[1] = 0;
        ++b->live;
        if (!b->freeSlots && b->bump + size > start(b) + kBlock) unlink(b);
        return p;
    }

    // A freed slot carries a mark tied to its address, so that freeing it again
    // ends the process as the system heap does, instead of handing it out twice.
    static uintptr_t freedMark(const void* p) {
        return reinterpret_cast<uintptr_t>(p) ^ uintptr_t(0x5a17c0debadf2eedULL);
    }
    static bool onList(const Block* b, const void* p) {
        for (void* q = b->freeSlots; q; q = *static_cast<void**>(q))
            if (q == p) return true;
        return false;
    }

    void give(void* p) {
        Block* b = &table[size_t(static_cast<char*>(p) - base) >> kBlockShift];
        if (b->size >= 16) {
            uintptr_t& mark = static_cast<uintptr_t*>(p)[1];
            if (mark == freedMark(p) && onList(b, p)) {
                std::fputs("record freed twice\n", stderr);
                std::abort();
            }
            mark = freedMark(p);
        }
        *static_cast<void**>(p) = b->freeSlots;
        b->freeSlots = p;
        --b->live;
        if (!b->listed) link(b);
        // The last block of a size stays, so that a record made and dropped
        // over and over does not fault a fresh page each time.
        if (b->live == 0 && (b->prev || b->next)) {
            unlink(b);
            // Lazily: the system takes the pages back only when it runs short, and
            // until then a rebuild finds them without faulting.
            if (madvise(start(b), kBlock, MADV_FREE) != 0) madvise(start(b), kBlock, MADV_DONTNEED);
            b->next = empty;
            empty = b;
            ++emptyCount;
            ++lazy;
            --inUse;
        }
    }

    // Every empty block's pages, and those faulted in ahead but not yet handed out,
    // given back to the system at once.
    void trim() {
        for (Block*& head : partial)
            for (Block* b = head; b;) {
                Block* next = b->next;
                if (b->live == 0) {
                    unlink(b);
                    b->next = empty;
                    empty = b;
                    ++emptyCount;
                    ++lazy;
                    --inUse;
                }
                b = next;
            }
        for (Block* b = empty; b && lazy > 0; b = b->next)
            if (!b->returned) {
                madvise(start(b), kBlock, MADV_DONTNEED);
                b->returned = true;
                --lazy;
            }
        std::lock_guard<std::mutex> l(aheadLock);
        if (base && aheadDone > fresh)
            madvise(base + (fresh << kBlockShift), (aheadDone - fresh) << kBlockShift,
                    MADV_DONTNEED);
        // The helper faults in again from the next block handed out.
        aheadWanted = aheadDone = fresh;
    }
};

Pool& pool() {
    static Pool* p = new Pool;  // never destroyed: records may outlive static destruction
    return *p;
}

}  // namespace

size_t reservationFor(double left) {
    const double share =
        std::isfinite(left) ? kReservedShare * (left - drawingRoom()) : kReservedShare * left;
    if (!(share < (double)kMostReserved)) return kMostReserved;
    const size_t bytes = share > 0 ? (size_t)share & ~(kBlock - 1) : 0;
    return bytes >= kLeastReserved ? bytes : 0;
}

void* allocate(size_t bytes) {
#ifdef ZK_POOL_OFF
    (void)bytes;
    return nullptr;
#else
    if (bytes == 0 || bytes > kLargest) return nullptr;
    Pool& P = pool();
    P.lock();
    void* p = P.take(bytes);
    P.unlock();
    return p;
#endif
}

bool owns(const void* p) {
    const Pool& P = pool();
    const uintptr_t a = reinterpret_cast<uintptr_t>(p);
    const uintptr_t low = P.low.load(std::memory_order_acquire);
    return low && a >= low && a < P.high.load(std::memory_order_relaxed);
}

bool release(void* p) {
    if (!p || !owns(p)) return false;
    Pool& P = pool();
    P.lock();
    P.give(p);
    P.unlock();
    return true;
}

void trim() {
#ifndef ZK_POOL_OFF
    Pool& P = pool();
    P.lock();
    P.trim();
    P.unlock();
#endif
}

size_t heldBytes() {
    Pool& P = pool();
    P.lock();
    const size_t n = (P.inUse + P.lazy) << kBlockShift;
    P.unlock();
    return n;
}

size_t spareBytes() {
    Pool& P = pool();
    P.lock();
    const size_t n = (P.blocks - P.fresh + P.emptyCount) << kBlockShift;
    P.unlock();
    return n;
}

size_t reservedBytes() {
    Pool& P = pool();
    P.lock();
    const size_t n = P.blocks << kBlockShift;
    P.unlock();
    return n;
}

size_t blocksInUse() {
    Pool& P = pool();
    P.lock();
    size_t n = P.inUse;
    P.unlock();
    return n;
}

}  // namespace recordPool
