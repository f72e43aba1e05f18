// Points of the unit cell (fractional coordinates folded into [0, 1)) found by position.
// The cell is parted into boxes many times as wide as the farthest a search reaches, and
// only the boxes that hold points are kept, in a hash: a search looks into at most two
// boxes per axis, most often one, so that finding the points near one costs about the same whether
// the index holds ten points or ten million, and wherever they crowd. A point is near another when
// it lies within the reach on every axis, taken across the cell faces too (0.9999995 lies 5e-7 from
// 0): the boxes at the far side of a face are searched as well.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class FoldedPointIndex {
  public:
    // `reach`: per axis, the farthest (fractional) that a search is asked to find points.
    explicit FoldedPointIndex(const double reach[3]);

    // Adds the point p (folded into [0, 1)) under the number `id`.
    void add(const float p[3], uint32_t id);
    // Forgets every point, in time proportional to the points added.
    void clear();
    size_t size() const { return ids_.size(); }
    // Boxes per axis (a power of two), for tests.
    uint32_t boxes(int axis) const { return n_[axis]; }

    // Calls visit(id) for the points within the reach of p on every axis (and maybe for a
    // few farther ones: visit makes the exact test), the latest added first within a box,
    // until visit returns true; returns whether it did.
    template <class Visit>
    bool find(const float p[3], Visit visit) const {
        uint32_t lo[3], count[3];
        for (int ax = 0; ax < 3; ++ax) span(ax, p[ax], lo[ax], count[ax]);
        for (uint32_t i = 0; i < count[0]; ++i)
            for (uint32_t j = 0; j < count[1]; ++j)
                for (uint32_t k = 0; k < count[2]; ++k) {
                    const uint32_t box[3] = {wrap(0, lo[0] + i), wrap(1, lo[1] + j),
                                             wrap(2, lo[2] + k)};
                    for (int32_t e = head(key(box)); e >= 0; e = next_[(size_t)e])
                        if (visit(ids_[(size_t)e])) return true;
                }
        return false;
    }

  private:
    struct Slot {
        uint64_t key;
        int32_t head;  // -1: an empty slot
    };
    // The boxes of an axis that a search about v looks into: lo, lo + 1, ... (count of
    // them, before wrapping).
    void span(int axis, float v, uint32_t& lo, uint32_t& count) const;
    uint32_t wrap(int axis, uint32_t b) const { return b & (n_[axis] - 1); }
    uint32_t boxOf(int axis, float v) const;
    static uint64_t key(const uint32_t box[3]) {
        return ((uint64_t)box[0] << 42) | ((uint64_t)box[1] << 21) | (uint64_t)box[2];
    }
    size_t slotOf(uint64_t key) const;
    int32_t head(uint64_t key) const {
        if (slots_.empty()) return -1;
        return slots_[slotOf(key)].head;
    }
    void grow();

    double reach_[3];
    uint32_t n_[3];
    std::vector<Slot> slots_;    // open addressing, a power of two long
    std::vector<size_t> used_;   // slots taken, for clear()
    std::vector<uint32_t> ids_;  // per point
    std::vector<int32_t> next_;  // per point: the point added before it to its box
};
