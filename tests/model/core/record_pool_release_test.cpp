// The record pool hands freed slots out again before it takes fresh memory, and gives
// the pages of emptied blocks back to the system when a document closes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "model/core/record_pool.h"
#include "model/core/records.h"
#include "tests/model/pool_serves.h"
#include "model/core/scene.h"

namespace {

// The resident set of the process, in bytes.
double residentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    long size = 0, resident = -1;
    if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
    std::fclose(f);
    return resident < 0 ? -1 : (double)resident * (double)sysconf(_SC_PAGESIZE);
}

const size_t MB = size_t(1) << 20;

}  // namespace

// Records made after others were freed take the freed slots, of every size, and no
// fresh block.
TEST(RecordPoolReuse, FreedSlotsAreTakenBeforeFreshMemory) {
    if (!poolServes()) GTEST_SKIP() << "records come from the checked heap";
    for (size_t size : {16, 24, 48, 200}) {
        SCOPED_TRACE(size);
        std::vector<void*> kept, freed;
        // Enough for several blocks, so that a fresh block would be needed without reuse.
        const size_t count = 3 * (2 * MB) / size;
        for (size_t i = 0; i < count; ++i)
            (i % 3 == 1 ? freed : kept).push_back(recordPool::allocate(size));
        const size_t blocks = recordPool::blocksInUse();
        const std::set<void*> slots(freed.begin(), freed.end());
        for (void* p : freed) ASSERT_TRUE(recordPool::release(p));
        std::set<void*> again;
        for (size_t i = 0; i < freed.size(); ++i) again.insert(recordPool::allocate(size));
        EXPECT_EQ(again, slots);
        EXPECT_EQ(recordPool::blocksInUse(), blocks);
        for (void* p : again) recordPool::release(p);
        for (void* p : kept) recordPool::release(p);
    }
}

// A document's records gone, trim() gives their blocks' pages back: the pool's own
// count and the resident set of the process both fall back.
TEST(RecordPoolRelease, EmptiedBlocksLeaveTheResidentSetOnTrim) {
    if (!poolServes()) GTEST_SKIP() << "records come from the checked heap";
    recordPool::trim();
    const double held = (double)recordPool::heldBytes();
    std::vector<_ATOMBONDS*> bonds;
    for (int k = 0; k < 2000000; ++k) bonds.push_back(new _ATOMBONDS{k, k + 1, 0, 0, 1});
    const double taken = (double)recordPool::heldBytes() - held;
    ASSERT_GE(taken, 32.0 * MB);  // 2 million records of 20 bytes at least
    const double resident = residentBytes();
    for (_ATOMBONDS* b : bonds) delete b;
    bonds.clear();
    bonds.shrink_to_fit();
    recordPool::trim();
    // At most one block of the size stays partly used by records made elsewhere.
    EXPECT_LE((double)recordPool::heldBytes(), held + 2.0 * MB);
    // The pages are the system's again: most of what the records took has left the
    // resident set (the heap and the test's own pages move by far less).
    EXPECT_LT(residentBytes(), resident - 0.75 * taken);
}

// Closing a document (deleting its Scene) is what gives the pages back.
TEST(RecordPoolRelease, AClosedDocumentGivesItsBlocksBack) {
    if (!poolServes()) GTEST_SKIP() << "records come from the checked heap";
    recordPool::trim();
    const size_t held = recordPool::heldBytes();
    Scene* scene = new Scene(1);
    Crystal& c = *scene->crystals[0];
    for (int k = 0; k < 1000000; ++k) c.bonds.push_back(new _ATOMBONDS{k, k + 1, 0, 0, 1});
    ASSERT_GE(recordPool::heldBytes(), held + 16 * MB);
    delete scene;
    EXPECT_LE(recordPool::heldBytes(), held + 2 * MB);
}

namespace {

// Three blocks of records of the largest size, which no record of the program takes, all
// marked and freed before a document closes: records taken afterwards come from those
// blocks again. Their pages were given back to the system, so they come back zeroed;
// pages the pool had kept would still hold the marks. In a process of its own, so that
// no record of another test shares the blocks. The exit code tells what failed.
int closedDocumentPagesComeBackZeroed() {
    const size_t size = recordPool::kLargest, count = 3 * (2 * MB) / size;
    std::vector<void*> records;
    for (size_t k = 0; k < count; ++k) {
        void* p = recordPool::allocate(size);
        if (!p) return 2;
        std::memset(p, 0xa5, size);
        records.push_back(p);
    }
    for (void* p : records) recordPool::release(p);
    delete new Scene(1);  // a document closed
    int result = 0;
    records.clear();
    for (size_t k = 0; k < count && result == 0; ++k) {
        auto* p = static_cast<unsigned char*>(recordPool::allocate(size));
        if (!p) return 3;
        records.push_back(p);
        // past the first two words, where the pool keeps a free slot's link and mark
        for (size_t b = 16; b < size; ++b)
            if (p[b] != 0) result = 4;
    }
    for (void* p : records) recordPool::release(p);
    return result;
}

}  // namespace

TEST(RecordPoolRelease, AClosedDocumentsPagesComeBackZeroed) {
    if (!poolServes()) GTEST_SKIP() << "records come from the checked heap";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(closedDocumentPagesComeBackZeroed()), ::testing::ExitedWithCode(0), "");
}
