#include "model/math/folded_point_index.h"

#include <algorithm>

namespace {
// Boxes per axis at most: three 21-bit box numbers make the key.
const uint32_t kMostBoxes = 1u << 20;
// A box is this many times the reach wide (at least 2): a search about a point looks into
// two boxes of an axis only when the point lies within the reach of their edge.
const double kWidthsOfReach = 16;

// The bits of k well mixed (the finaliser of splitmix64): neighbouring boxes land in
// unrelated slots.
uint64_t mixed(uint64_t k) {
    k = (k ^ (k >> 30)) * 0xBF58476D1CE4E5B9ull;
    k = (k ^ (k >> 27)) * 0x94D049BB133111EBull;
    return k ^ (k >> 31);
}
}  // namespace

FoldedPointIndex::FoldedPointIndex(const double reach[3]) {
    for (int ax = 0; ax < 3; ++ax) {
        // A little beyond the reach asked for: the tests of the callers round in single
        // precision, the boxes here in double.
        const double r = std::isfinite(reach[ax]) ? std::max(reach[ax], 0.0) : 1.0;
        reach_[ax] = r * (1 + 1e-5) + 1e-12;
        // Boxes of at least twice the reach: a search spans at most two per axis; and some
        // times more, so that most searches look into one box only.
        uint32_t n = 1;
        while (n < kMostBoxes && 1.0 / (2.0 * n) >= kWidthsOfReach * reach_[ax]) n *= 2;
        n_[ax] = n;
    }
}

uint32_t FoldedPointIndex::boxOf(int axis, float v) const {
    // a point a little outside [0, 1) lands in the box it folds into; one that is not a
    // number in the first
    const double b = std::floor((double)v * n_[axis]);
    if (!(std::fabs(b) < 1e9)) return 0;
    return wrap(axis, (uint32_t)(int64_t)b);
}

void FoldedPointIndex::span(int axis, float v, uint32_t& lo, uint32_t& count) const {
    const uint32_t n = n_[axis];
    const double x = std::isfinite(v) ? (double)v : 0.0;
    const double a = std::floor((x - reach_[axis]) * n), b = std::floor((x + reach_[axis]) * n);
    if (!(b - a + 1 < (double)n) || !(a > -1e9) || !(b < 1e9)) {
        lo = 0;  // the whole axis, each box once
        count = n;
        return;
    }
    lo = (uint32_t)(int64_t)a & (n - 1);
    count = (uint32_t)(b - a) + 1;
}

size_t FoldedPointIndex::slotOf(uint64_t k) const {
    const size_t mask = slots_.size() - 1;
    size_t s = (size_t)mixed(k) & mask;
    while (slots_[s].head >= 0 && slots_[s].key != k) s = (s + 1) & mask;
    return s;
}

void FoldedPointIndex::grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{0, -1});
    used_.clear();
    for (const Slot& s : old)
        if (s.head >= 0) {
            const size_t at = slotOf(s.key);
            slots_[at] = s;
            used_.push_back(at);
        }
}

void FoldedPointIndex::add(const float p[3], uint32_t id) {
    if (2 * (used_.size() + 1) > slots_.size()) grow();
    const uint32_t box[3] = {boxOf(0, p[0]), boxOf(1, p[1]), boxOf(2, p[2])};
    const uint64_t k = key(box);
    const size_t at = slotOf(k);
    Slot& s = slots_[at];
    if (s.head < 0) {
        s.key = k;
        used_.push_back(at);
    }
    ids_.push_back(id);
    next_.push_back(s.head);
    s.head = (int32_t)(ids_.size() - 1);
}

void FoldedPointIndex::clear() {
    for (size_t at : used_) slots_[at].head = -1;
    used_.clear();
    ids_.clear();
    next_.clear();
}
