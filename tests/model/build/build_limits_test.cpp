// What a build may take: the decision against the limits, the limits an address-space
// limit of the process sets, and a build under such a limit that either fits or is
// refused, never ending the process.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <new>
#include <vector>

#include "model/build/build_estimate.h"
#include "model/core/address_space.h"
#include "model/core/proc_values.h"
#include "model/core/record_pool.h"
#include "model/core/records.h"
#include "tests/model/pool_serves.h"

namespace {
const double MB = 1024.0 * 1024;
const double GB = 1024 * MB;
}  // namespace

// The decision itself, at each side of each limit: the atoms that can be built, the share
// of the memory, and the seconds the window may go without answering.
TEST(BuildLimits, DecideAtEachSideOfEachLimit) {
    const BuildLimits limits = buildLimitsFor(16 * GB);
    const struct {
        const char* name;
        double generated, bytes, seconds;
        BuildLimit passed;
    } cases[] = {
        {"small", 1e3, 1 * MB, 0.6, BuildLimit::none},
        {"at the atoms", 4e6, 1 * GB, 1, BuildLimit::none},
        {"beyond the atoms", 4e6 + 1, 1 * GB, 1, BuildLimit::atoms},
        {"below the memory share", 1e6, 7.9 * GB, 1, BuildLimit::none},
        {"beyond the memory share", 1e6, 8.1 * GB, 1, BuildLimit::memory},
        {"a few seconds", 1e6, 1 * GB, 7.5, BuildLimit::none},
        {"beyond a few seconds", 1e6, 1 * GB, 8.5, BuildLimit::time},
        {"beyond both", 1e6, 9 * GB, 20, BuildLimit::memory},
        {"atoms before all", 5e6, 9 * GB, 20, BuildLimit::atoms},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        BuildCost cost;
        cost.atoms = cost.generated = k.generated;
        cost.bytes = k.bytes;
        cost.seconds = k.seconds;
        EXPECT_EQ(buildLimitPassed(cost, limits), k.passed);
        EXPECT_EQ(buildCostRefusal(cost, limits).empty(), k.passed == BuildLimit::none);
    }
    // The seconds hold whatever the memory: a machine with little memory waits no longer.
    EXPECT_EQ(buildLimitsFor(1 * GB).seconds, limits.seconds);
}

TEST(AddressSpace, LimitsLeaveWhatIsNotMappedYet) {
    const struct {
        double asLimit, mapped, dataLimit, dataMapped, left;
    } cases[] = {
        {-1, 3 * GB, -1, 2 * GB, HUGE_VAL},           {1.2 * GB, 0.5 * GB, -1, 0.3 * GB, 0.7 * GB},
        {1.2 * GB, 1.5 * GB, -1, 0.3 * GB, 0},        {-1, 3 * GB, 1 * GB, 0.25 * GB, 0.75 * GB},
        {4 * GB, 1 * GB, 2 * GB, 1.5 * GB, 0.5 * GB},
    };
    for (const auto& k : cases)
        EXPECT_DOUBLE_EQ(addressSpaceLeftFor(k.asLimit, k.mapped, k.dataLimit, k.dataMapped),
                         k.left)
            << k.asLimit / GB << " " << k.mapped / GB;
}

namespace {

// In a process of its own under `ulimit -v` (what it has mapped and 768 MB more): the
// limits of a build count what the limit leaves beyond the GL driver's room, the record
// pool reserves half of that, and the memory left beside the pool still serves the heap. The exit
// code tells which of these failed; a limit that cannot be set fails too, for nothing would be
// measured.
int underAnAddressSpaceLimit() {
    if (recordPool::reservedBytes() != 0) return 7;  // reserved before the limit was set
    const double mapped = procValueKb("/proc/self/status", "VmSize:") * 1024;
    if (mapped <= 0) return 8;
    struct rlimit r;
    if (getrlimit(RLIMIT_AS, &r) != 0) return 9;
    r.rlim_cur = (rlim_t)(mapped + 768 * MB);
    if (setrlimit(RLIMIT_AS, &r) != 0) return 10;
    const BuildLimits before = currentBuildLimits();
    if (before.available > 768 * MB - kDrawingRoom || !before.processLimit ||
        before.bytes != kProcessLimitShare * before.available)
        return 2;
    std::vector<_ATOMBONDS*> bonds;
    try {
        for (int k = 0; k < 2000000; ++k) bonds.push_back(new _ATOMBONDS{k, k, 0, 0, 1});
        // half of what the limit left beyond the driver's room when the pool was first
        // asked: the rest is the heap's and the driver's
        const double reserved = (double)recordPool::reservedBytes(), room = 768 * MB - kDrawingRoom;
        if (poolServes() && !(reserved <= 0.5 * room && reserved >= 0.45 * room)) return 3;
        // What a build holds outside the pool: lists, vertex arrays.
        std::vector<char> heap((size_t)(300 * MB), 1);
        if (heap[1000] != 1) return 4;
        if (!(currentBuildLimits().available < 768 * MB)) return 5;
    } catch (const std::bad_alloc&) {
        return 6;
    }
    for (_ATOMBONDS* b : bonds) delete b;
    return 0;
}

}  // namespace

TEST(AddressSpace, UnderALimitThePoolLeavesTheHeapItsShare) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(underAnAddressSpaceLimit()), ::testing::ExitedWithCode(0), "");
}

// What the address space left at start allows: drawing, the window without drawing (with a
// message that says how much is left, what drawing takes and the limit that would do), or
// not even the window.
TEST(AddressSpace, AStartSaysPlainlyWhatALimitLeavesNoRoomFor) {
    const struct {
        double leftMB;
        StartRoom room;
        const char* said;
    } cases[] = {
        {HUGE_VAL, StartRoom::draw, ""},
        {318, StartRoom::draw, ""},  // ulimit -v 600000
        {279, StartRoom::noDrawing,
         "The address-space limit of this process leaves 279 MB at start, too little for the "
         "OpenGL driver to draw, which takes about 280 MB. ZELK-II runs without drawing: files "
         "open, are built, measured, edited and saved, but the view stays empty and no image "
         "can be exported. Raise the limit (ulimit -v 580000) to draw."},
        {111, StartRoom::noDrawing, "too little for the OpenGL driver to draw"},
        {74, StartRoom::tooLittle,
         "The address-space limit of this process leaves 74 MB at start, too little for the "
         "window, which takes about 110 MB. ZELK-II cannot start; raise the limit (ulimit -v "
         "390000)."},
    };
    const double limit = 560.0 * 1024 * 1024;  // with 279 MB of it left
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftMB);
        const double left = c.leftMB * MB;
        EXPECT_EQ(startRoomFor(left), c.room);
        const std::string said =
            startRoomMessage(c.room, left, c.leftMB < 100 ? 350000.0 * 1024 : limit);
        if (*c.said == 0)
            EXPECT_EQ(said, "");
        else
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    // foreseen before the toolkit starts (ulimit -v 300000)
    EXPECT_EQ(startRoomMessage(StartRoom::tooLittle, 17 * MB, 300000.0 * 1024, true),
              "The address-space limit of this process leaves 17 MB once the toolkit has "
              "started, too little for the window, which takes about 110 MB. ZELK-II cannot "
              "start; raise the limit (ulimit -v 400000).");
}
