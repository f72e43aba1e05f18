// A list that one thread fills while another takes what is in it so far, in order:
// the filler publishes every `chunk` items, and the taker waits only while nothing
// new is there.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

template <class T>
class HandOff {
  public:
    // Over `items`, sized for the most that will be put (nothing moves while the
    // taker reads it).
    HandOff(std::vector<T>& items, size_t chunk) : items(items), chunk(chunk) {}

    // Filler side.
    void put(const T& item) {
        items[filled++] = item;
        if (filled % chunk == 0) publish(false);
    }
    void finish() { publish(true); }

    // Taker side: take(item) for each item as it comes, until the filler finishes.
    template <class Take>
    void drain(Take take) {
        size_t taken = 0;
        for (;;) {
            size_t upTo;
            bool last;
            {
                std::unique_lock<std::mutex> hold(lock);
                ready.wait(hold, [&] { return published > taken || finished; });
                upTo = published, last = finished;
            }
            for (; taken < upTo; ++taken) take(items[taken]);
            if (last) return;
        }
    }

  private:
    void publish(bool end) {
        {
            std::lock_guard<std::mutex> hold(lock);
            published = filled;
            finished = end;
        }
        ready.notify_one();
    }

    std::vector<T>& items;
    const size_t chunk;
    size_t filled = 0;  // the filler's own count
    std::mutex lock;
    std::condition_variable ready;
    size_t published = 0;  // under the lock, as is finished
    bool finished = false;
};
