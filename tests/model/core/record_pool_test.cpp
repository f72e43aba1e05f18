#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "model/core/containers.h"
#include "model/core/address_space.h"
#include "model/core/record_pool.h"
#include "model/core/records.h"
#include "tests/model/pool_serves.h"

namespace {

TEST(RecordPool, BlocksOfEverySizeAreDisjointAlignedAndKeepTheirBytes) {
    if (!poolServes()) GTEST_SKIP() << "records come from the checked heap";
    struct Piece {
        unsigned char* p;
        size_t n;
    };
    std::vector<Piece> pieces;
    for (size_t n : {1, 7, 8, 12, 24, 40, 72, 80, 200, 256})
        for (int k = 0; k < 3000; ++k) {
            auto* p = static_cast<unsigned char*>(recordPool::allocate(n));
            ASSERT_NE(p, nullptr) << n;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << n;
            EXPECT_TRUE(recordPool::owns(p));
            std::memset(p, (int)(pieces.size() & 0xff), n);
            pieces.push_back({p, n});
        }
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t b = 0; b < pieces[i].n; ++b) ASSERT_EQ(pieces[i].p[b], i & 0xff) << i;
    for (size_t i = 0; i < pieces.size(); i += 2) ASSERT_TRUE(recordPool::release(pieces[i].p));
    // freed slots are handed out again, and only once each
    std::set<void*> again;
    for (size_t i = 0; i < pieces.size(); i += 2) {
        void* p = recordPool::allocate(pieces[i].n);
        EXPECT_TRUE(again.insert(p).second);
    }
    for (size_t i = 1; i < pieces.size(); i += 2) EXPECT_EQ(again.count(pieces[i].p), 0u);
    for (size_t i = 1; i < pieces.size(); i += 2)
        for (size_t b = 0; b < pieces[i].n; ++b) ASSERT_EQ(pieces[i].p[b], i & 0xff) << i;
    for (void* p : again) recordPool::release(p);
    for (size_t i = 1; i < pieces.size(); i += 2) recordPool::release(pieces[i].p);
}

TEST(RecordPool, LargeRequestsAndForeignMemoryAreLeftToTheHeap) {
    EXPECT_EQ(recordPool::allocate(recordPool::kLargest + 1), nullptr);
    EXPECT_EQ(recordPool::allocate(0), nullptr);
    void* heap = std::malloc(16);
    EXPECT_FALSE(recordPool::owns(heap));
    EXPECT_FALSE(recordPool::release(heap));
    std::free(heap);
    EXPECT_FALSE(recordPool::release(nullptr));
}

TEST(RecordPool, EmptiedBlocksGoBackToTheSystem) {
    if (!poolServes()) GTEST_SKIP() << "records come from the checked heap";
    const size_t before = recordPool::blocksInUse();
    std::vector<void*> bonds;
    for (int k = 0; k < 200000; ++k) bonds.push_back(new _ATOMBONDS{k, k + 1, 0, 0, 1});
    const size_t during = recordPool::blocksInUse();
    EXPECT_GE(during, before + 3);  // 8 MB of bonds
    for (void* b : bonds) delete static_cast<_ATOMBONDS*>(b);
    // one block of the size may stay at hand
    EXPECT_LE(recordPool::blocksInUse(), before + 1);
}

// Under a limit, the pool asks for half of what the limit leaves beyond the drawing's
// room, in whole blocks, so that the heap keeps the other half and the GL driver its room
// (under ulimit -v 600000 the pool took the driver's, and it aborted); without a limit, a
// fixed range.
TEST(RecordPool, ReservesHalfOfWhatALimitLeavesBeyondTheDrawingsRoom) {
    const double MB = 1024.0 * 1024, GB = 1024 * MB;
    ASSERT_EQ(kDrawingRoom, 128 * MB);
    const struct {
        double left, reserved;
    } cases[] = {
        {HUGE_VAL, 64 * GB}, {200 * GB, 64 * GB},  {100 * GB, 50 * GB - 64 * MB},
        {1 * GB, 448 * MB},  {769 * MB, 320 * MB}, {161 * MB, 16 * MB},
        {159 * MB, 0},       {37 * MB, 0},         {0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ((double)recordPool::reservationFor(c.left), c.reserved) << c.left / MB << " MB";
}

TEST(Containers, ListsKeepTheirPointersAcrossEveryGrowth) {
    int cells[600];
    ptrVector<int> v;
    for (int i = 0; i < 600; ++i) {
        v.push_back(&cells[i]);
        ASSERT_GE(v.capacity(), v.size());
        for (int k = 0; k <= i; k += 37) ASSERT_EQ(v[k], &cells[k]);
    }
    ptrVector<int> copy(v);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(copy[i], &cells[i]);
    ptrVector<int> shortCopy;
    shortCopy.insert(0, v.begin(), 3);
    ptrVector<int> again(shortCopy);
    EXPECT_EQ(again[2], &cells[2]);
    v.erase_all();
    copy.erase_all();
    shortCopy.erase_all();
    again.erase_all();
}

TEST(Containers, ReserveGivesTheRoomAskedForWithoutRoundingUp) {
    ptrVector<int> v;
    v.reserve(3);
    EXPECT_EQ(v.capacity(), 3u);
    v.reserve(100000);
    EXPECT_EQ(v.capacity(), 100000u);
    v.reserve(100001);  // a step by one still doubles
    EXPECT_EQ(v.capacity(), 200000u);
}

TEST(Records, FaceVerticesFromPoolAndHeapAreFreedWhereTheyCameFrom) {
    PolyFace* f = new PolyFace;
    f->vertices.push_back(new float[3]{1, 2, 3});
    float* pooled = static_cast<float*>(recordPool::allocate(3 * sizeof(float)));
    f->vertices.push_back(pooled ? pooled : new float[3]);
    f->vertices[1][2] = 6;
    EXPECT_EQ(f->vertices[0][2], 3);
    EXPECT_EQ(f->vertices[1][2], 6);
    delete f;  // the sanitizer run checks that each is freed once, by its own allocator
}

}  // namespace
