#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "mainwin/view/hand_off.h"

// The taker gets every item the filler puts, in order, whether the last chunk is
// whole or not, and also when nothing is put at all.
TEST(HandOff, TakerGetsEveryItemInOrder) {
    for (size_t count : {0u, 1u, 255u, 256u, 257u, 10000u}) {
        std::vector<uint32_t> items(count), taken;
        HandOff<uint32_t> handOff(items, 256);
        std::thread filler([&] {
            for (uint32_t i = 0; i < count; ++i) handOff.put(i * 3);
            handOff.finish();
        });
        handOff.drain([&](uint32_t v) { taken.push_back(v); });
        filler.join();
        ASSERT_EQ(taken.size(), count);
        for (uint32_t i = 0; i < count; ++i) ASSERT_EQ(taken[i], i * 3) << count;
    }
}
