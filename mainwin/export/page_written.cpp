// The triangles a pass of a vector page writes.
#include "mainwin/export/page_written.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "model/core/log.h"

namespace {

bool translucent(const WrittenPrim& w) {
    if (w.count < 3) return false;
    for (int k = 0; k < w.count; ++k)
        if (w.p[k].rgba[3] < 1) return true;
    return false;
}

struct Box {
    float x0, y0, x1, y1;
};

Box boxOf(const WrittenPrim& w) {
    Box b{w.p[0].xyz[0], w.p[0].xyz[1], w.p[0].xyz[0], w.p[0].xyz[1]};
    for (int k = 1; k < w.count; ++k) {
        b.x0 = std::min(b.x0, w.p[k].xyz[0]), b.y0 = std::min(b.y0, w.p[k].xyz[1]);
        b.x1 = std::max(b.x1, w.p[k].xyz[0]), b.y1 = std::max(b.y1, w.p[k].xyz[1]);
    }
    // what a reader's smoothing and a line's width reach beyond
    const float reach = 1.5f;
    return {b.x0 - reach, b.y0 - reach, b.x1 + reach, b.y1 + reach};
}

// Whether two triangles cover some of the same page, more than a hair along an edge they
// share or touch along: no line parts them (the sides of either), as far as it goes.
bool trianglesOverlap(const WrittenPrim& a, const WrittenPrim& b) {
    const float hair = 0.3f;  // pixels
    for (const WrittenPrim* t : {&a, &b})
        for (int k = 0; k < 3; ++k) {
            const float* p = t->p[k].xyz;
            const float* q = t->p[(k + 1) % 3].xyz;
            const double nx = q[1] - p[1], ny = p[0] - q[0];
            const double len = std::hypot(nx, ny);
            if (!(len > 0)) continue;
            double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
            for (int s = 0; s < 2; ++s)
                for (const PagePoint& v : (s ? b : a).p) {
                    const double d = (v.xyz[0] * nx + v.xyz[1] * ny) / len;
                    lo[s] = std::min(lo[s], d), hi[s] = std::max(hi[s], d);
                }
            if (hi[0] <= lo[1] + hair || hi[1] <= lo[0] + hair) return false;
        }
    return true;
}

// Boxes of primitives (each with a number), filed by the squares of the page they reach.
class PendingBoxes {
  public:
    void add(const Box& b, uint32_t id) {
        boxes_.push_back({b, id});
        const uint32_t i = (uint32_t)boxes_.size() - 1;
        visit(b, [&](uint64_t key) {
            auto& list = cells_[key];
            if (list.empty()) keys_.push_back(key);
            list.push_back(i);
            return true;
        });
    }
    // Whether a box filed meets b, and the primitive it holds meets it as closely as
    // near says.
    template <class Near>
    bool meets(const Box& b, Near near) {
        bool met = false;
        visit(b, [&](uint64_t key) {
            auto it = cells_.find(key);
            if (it == cells_.end()) return true;
            for (uint32_t i : it->second) {
                const Box& o = boxes_[i].first;
                if (o.x0 <= b.x1 && b.x0 <= o.x1 && o.y0 <= b.y1 && b.y0 <= o.y1 &&
                    near(boxes_[i].second)) {
                    met = true;
                    return false;
                }
            }
            return true;
        });
        return met;
    }
    bool meets(const Box& b) {
        return meets(b, [](uint32_t) { return true; });
    }
    void clear() {
        for (uint64_t key : keys_) cells_.erase(key);
        keys_.clear();
        boxes_.clear();
    }

  private:
    static const int kCell = 32;  // pixels
    // Calls f with each square b reaches, while f says to go on.
    template <class F>
    void visit(const Box& b, F f) {
        const long x0 = (long)std::floor(b.x0 / kCell), x1 = (long)std::floor(b.x1 / kCell);
        const long y0 = (long)std::floor(b.y0 / kCell), y1 = (long)std::floor(b.y1 / kCell);
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x)
                if (!f((uint64_t)(uint32_t)x << 32 | (uint32_t)y)) return;
    }
    std::vector<std::pair<Box, uint32_t>> boxes_;
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    std::vector<uint64_t> keys_;
};

// A line of no length: gl2ps writes it as a stroke that paints nothing (butt caps), and
// it parts the runs of triangles on either side of it.
WrittenPrim parting(const WrittenPrim& near) {
    WrittenPrim w;
    w.count = 2;
    w.p[0] = w.p[1] = near.p[0];
    w.p[0].rgba[3] = w.p[1].rgba[3] = 1;
    return w;
}

// Moves each translucent triangle back to the run of translucent triangles before it when
// nothing painted since that run comes near it on the page, and what comes near neither
// the run nor what was painted since it in front of the run: the picture is the same,
// and the runs are longer. gl2ps paints a run as one shading, each point of it in the
// colour and alpha of the last triangle there: triangles that cover one another are kept
// in runs apart, so that their colours blend.
void joinTranslucentRuns(std::vector<WrittenPrim>& list) {
    std::vector<WrittenPrim> out;
    out.reserve(list.size());
    std::vector<size_t> run, pending;
    PendingBoxes runBoxes, pendingBoxes;
    auto flush = [&] {
        for (size_t i : run) out.push_back(list[i]);
        for (size_t i : pending) out.push_back(list[i]);
        run.clear();
        pending.clear();
        runBoxes.clear();
        pendingBoxes.clear();
    };
    for (size_t i = 0; i < list.size(); ++i) {
        // asked to stop, what is left half joined is let go by the caller
        if (i % 4096 == 4095 && zkLog::StopAsked()) return;
        const WrittenPrim& w = list[i];
        const Box box = boxOf(w);
        if (translucent(w)) {
            const bool covers = !run.empty() && runBoxes.meets(box, [&](uint32_t j) {
                return trianglesOverlap(list[j], w);
            });
            if (run.empty() || covers || pendingBoxes.meets(box)) {
                const bool touching = covers && pending.empty();
                flush();
                if (touching) out.push_back(parting(w));
            }
            run.push_back(i);
            runBoxes.add(box, (uint32_t)i);
        } else if (run.empty() || (!runBoxes.meets(box) && !pendingBoxes.meets(box))) {
            out.push_back(w);
        } else {
            pending.push_back(i);
            pendingBoxes.add(box, (uint32_t)i);
        }
    }
    flush();
    list.swap(out);
}

void addFan(const PagePoint* p, int count, bool offset, std::vector<WrittenPrim>& out) {
    WrittenPrim w;
    w.offset = offset;
    if (count < 3) {
        w.count = (uint8_t)count;
        for (int k = 0; k < count; ++k) w.p[k] = p[k];
        out.push_back(w);
        return;
    }
    w.count = 3;
    for (int k = 1; k + 1 < count; ++k) {
        w.p[0] = p[0];
        w.p[1] = p[k];
        w.p[2] = p[k + 1];
        out.push_back(w);
    }
}

bool opaque(const PageSet& set, const PagePrim& q) {
    if (q.count < 3) return false;
    for (int k = 0; k < q.count; ++k)
        if (set.points[q.first + k].rgba[3] < 1) return false;
    return true;
}

}  // namespace

void writtenAsGiven(const PageSet& set, std::vector<WrittenPrim>& out) {
    out.clear();
    for (const PagePrim& q : set.prims) addFan(&set.points[q.first], q.count, q.offset, out);
}

void writtenInOrder(const PageSet& set, const std::vector<uint32_t>& order, const WrittenWay& way,
                    std::vector<WrittenPrim>& out) {
    out.clear();
    // the primitives the feedback gave come first in the set, the pieces after them
    size_t given = 0;
    while (given < set.prims.size() && set.prims[given].source == given) ++given;
    std::vector<uint8_t> cut(given, 0), painted(given, 0);
    for (uint32_t i : order)
        if (i >= given && set.prims[i].source < given) cut[set.prims[i].source] = 1;
    size_t done = 0;
    for (uint32_t i : order) {
        if (++done % 8192 == 0 && zkLog::StopAsked()) return;
        const PagePrim* q = &set.prims[i];
        const uint32_t source = q->source;
        const bool whole = source < given && cut[source] && opaque(set, set.prims[source]);
        if (whole && !painted[source]) {
            painted[source] = 1;
            q = &set.prims[source];
        }
        addFan(&set.points[q->first], q->count, false, out);
    }
    if (way.joinTranslucent) joinTranslucentRuns(out);
}

void sortAsGl2ps(std::vector<WrittenPrim>& list, float offsetFactor, float offsetUnits) {
    if (list.empty()) return;
    float lo = list[0].p[0].xyz[2], hi = lo;
    for (const WrittenPrim& w : list)
        for (int k = 0; k < w.count; ++k)
            lo = std::min(lo, w.p[k].xyz[2]), hi = std::max(hi, w.p[k].xyz[2]);
    const float range = hi - lo;
    float scale = range > 1e-20f ? 1000 / range : 1000;
    scale = std::min(scale, 1e5f);
    std::vector<std::pair<float, uint32_t>> keys(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const WrittenPrim& w = list[i];
        float z[3];
        for (int k = 0; k < w.count; ++k) z[k] = (w.p[k].xyz[2] - lo) * scale;
        if (w.offset && w.count == 3) {
            const PagePoint* p = w.p;
            const float area = (p[1].xyz[0] - p[0].xyz[0]) * (p[2].xyz[1] - p[1].xyz[1]) -
                               (p[2].xyz[0] - p[1].xyz[0]) * (p[1].xyz[1] - p[0].xyz[1]);
            float slope = 0;
            if (area != 0) {
                const float dx = ((p[2].xyz[1] - p[1].xyz[1]) * (z[1] - z[0]) -
                                  (p[1].xyz[1] - p[0].xyz[1]) * (z[2] - z[1])) /
                                 area;
                const float dy = ((p[1].xyz[0] - p[0].xyz[0]) * (z[2] - z[1]) -
                                  (p[2].xyz[0] - p[1].xyz[0]) * (z[1] - z[0])) /
                                 area;
                slope = std::sqrt(dx * dx + dy * dy);
            }
            const float dz = offsetFactor * slope + offsetUnits;
            for (float& v : z) v += dz;
        }
        float mean = 0;
        for (int k = 0; k < w.count; ++k) mean += z[k];
        keys[i] = {w.count ? mean / w.count : 0, (uint32_t)i};
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const std::pair<float, uint32_t>& a, const std::pair<float, uint32_t>& b) {
                         return a.first > b.first;
                     });
    std::vector<WrittenPrim> sorted(list.size());
    for (size_t i = 0; i < keys.size(); ++i) sorted[i] = list[keys[i].second];
    list.swap(sorted);
}
