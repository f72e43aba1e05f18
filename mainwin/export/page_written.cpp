// The triangles a pass of a vector page writes.
#include "mainwin/export/page_written.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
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

// Whether two primitives (points, lines, triangles) come nearer than gap on the page: no
// line parts them (a side of either, or across a line) by more than that. A gap below zero
// lets them overlap by that much (a hair along an edge they share).
bool primitivesMeet(const WrittenPrim& a, const WrittenPrim& b, float gap) {
    auto apart = [&](double nx, double ny) {
        const double len = std::sqrt(nx * nx + ny * ny);
        if (!(len > 0)) return false;
        double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
        for (int s = 0; s < 2; ++s) {
            const WrittenPrim& w = s ? b : a;
            for (int k = 0; k < w.count; ++k) {
                const double d = (w.p[k].xyz[0] * nx + w.p[k].xyz[1] * ny) / len;
                lo[s] = std::min(lo[s], d), hi[s] = std::max(hi[s], d);
            }
        }
        return hi[0] + gap <= lo[1] || hi[1] + gap <= lo[0];
    };
    for (const WrittenPrim* t : {&a, &b}) {
        if (t->count < 2) continue;
        for (int k = 0; k < t->count; ++k) {
            const float* p = t->p[k].xyz;
            const float* q = t->p[(k + 1) % t->count].xyz;
            if (apart(q[1] - p[1], p[0] - q[0])) return false;
            if (t->count == 2 && apart(q[0] - p[0], q[1] - p[1])) return false;
        }
    }
    return !apart(1, 0) && !apart(0, 1);
}

// Whether two triangles cover some of the same page, more than a hair along an edge they
// share or touch along.
bool trianglesOverlap(const WrittenPrim& a, const WrittenPrim& b) {
    return primitivesMeet(a, b, -0.3f);
}

// Primitives filed by the squares of the page their boxes reach, the translucent
// triangles apart from the rest, each list in the order filed.
class FiledBoxes {
  public:
    void add(const Box& b, uint32_t id, bool soft) {
        visit(b, [&](uint64_t key) {
            Cell& c = cells_[key];
            (soft ? c.soft : c.other).push_back(id);
            return true;
        });
    }
    // Calls near with each primitive filed in a square b reaches (one in several such
    // squares, several times): the translucent ones all, the others from the last filed
    // back, while it says to go on (it returns -1 to stop, 0 to go on, 1 to go on to the
    // next square).
    template <class Near>
    void around(const Box& b, Near near) const {
        visit(b, [&](uint64_t key) {
            auto it = cells_.find(key);
            if (it == cells_.end()) return true;
            for (uint32_t id : it->second.soft)
                if (near(id, true) < 0) return false;
            for (auto id = it->second.other.rbegin(); id != it->second.other.rend(); ++id) {
                const int go = near(*id, false);
                if (go < 0) return false;
                if (go > 0) break;
            }
            return true;
        });
    }

  private:
    struct Cell {
        std::vector<uint32_t> soft, other;
    };
    static const int kCell = 32;  // pixels
    template <class F>
    static void visit(const Box& b, F f) {
        const long x0 = (long)std::floor(b.x0 / kCell), x1 = (long)std::floor(b.x1 / kCell);
        const long y0 = (long)std::floor(b.y0 / kCell), y1 = (long)std::floor(b.y1 / kCell);
        for (long y = y0; y <= y1; ++y)
            for (long x = x0; x <= x1; ++x)
                if (!f((uint64_t)(uint32_t)x << 32 | (uint32_t)y)) return;
    }
    std::unordered_map<uint64_t, Cell> cells_;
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

// How gl2ps tells triangles apart, each kind written as shadings of their own: of one
// colour or several, of one alpha (of 1 or less) or several.
int gl2psKind(const WrittenPrim& w) {
    bool oneColour = true, oneAlpha = true;
    for (int k = 1; k < w.count; ++k) {
        for (int c = 0; c < 3; ++c) oneColour = oneColour && w.p[k].rgba[c] == w.p[0].rgba[c];
        oneAlpha = oneAlpha && w.p[k].rgba[3] == w.p[0].rgba[3];
    }
    return (oneColour ? 0 : 1) + 2 * (oneAlpha ? (w.p[0].rgba[3] >= 1 ? 0 : 1) : 2);
}

// An edge of a triangle where it lies on the page, the same whichever way round.
uint64_t edgeKey(const PagePoint& a, const PagePoint& b) {
    auto bits = [](float v) {
        uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        return (uint64_t)u;
    };
    uint64_t ka = bits(a.xyz[0]) * 0x9E3779B97F4A7C15ull ^ bits(a.xyz[1]);
    uint64_t kb = bits(b.xyz[0]) * 0x9E3779B97F4A7C15ull ^ bits(b.xyz[1]);
    if (ka > kb) std::swap(ka, kb);
    return ka * 0xC2B2AE3D27D4EB4Full ^ (kb + 0x165667B19E3779F9ull);
}

// Translucent triangles gathered into as few runs as the picture allows, each sheet of a
// surface into one where it can be. Two primitives keep their order where they come near
// one another on the page (a translucent triangle and what it covers, or what their
// smoothed edges reach); any order that keeps those paints the same picture. The page is
// painted anew in such an order: what else is ready first, then a run of the translucent
// triangles ready that cover none of the run, a neighbour of the run (one that shares an
// edge with it) before any other, and so on. gl2ps paints a run as one shading under one
// mask, each point in the colour and alpha of the last triangle there: triangles that
// cover one another are never in one run, so that both sheets of a surface that lies over
// itself blend, and the pieces of one sheet meet in one shading, without seams between
// them. A primitive that comes near very many before it stays where it is, all before it
// painted before it.
void joinTranslucentRuns(std::vector<WrittenPrim>& list) {
    // The most translucent triangles one is found to cover, and primitives it is tried
    // against; and in all, as many for each primitive: past them it stays where it is.
    const size_t kMostBefore = 1024, kMostLooks = 16384, kPairsEach = 32, kLooksEach = 512;
    const uint32_t n = (uint32_t)list.size();
    const size_t mostPairs = kPairsEach * (size_t)n + kMostBefore,
                 mostLooks = kLooksEach * (size_t)n + kMostLooks;
    size_t allLooks = 0;
    std::vector<uint8_t> soft(n), barrier(n, 0);
    // what must be painted before each: the first of each in `pairs`, the later its index.
    // The primitives other than translucent triangles keep their order among themselves
    // (each after the one before it), so that of those one comes near only the last counts.
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
    std::vector<uint32_t> before;
    FiledBoxes filed;
    std::vector<uint32_t> seen(n, UINT32_MAX);
    long lastOther = -1;
    for (uint32_t j = 0; j < n; ++j) {
        // asked to stop, the list is left as it was for the caller to let go: asked often,
        // for each primitive is tried against more of those before it as the page fills
        // (up to a millisecond each late on a large page, more on a busy machine)
        if (j % 64 == 63 && zkLog::StopAsked()) return;
        const WrittenPrim& w = list[j];
        const Box box = boxOf(w);
        soft[j] = translucent(w);
        before.clear();
        size_t looks = 0;
        long other = soft[j] ? -1 : lastOther;
        bool many = allLooks > mostLooks || pairs.size() > mostPairs;
        if (!many)
            filed.around(box, [&](uint32_t i, bool softOne) {
                if ((!softOne && (long)i <= other) || seen[i] == j) return softOne ? 0 : 1;
                seen[i] = j;
                ++allLooks;
                if (++looks > kMostLooks) {
                    many = true;
                    return -1;
                }
                const WrittenPrim& o = list[i];
                const bool meet =
                    soft[j] && softOne
                        ? trianglesOverlap(o, w)
                        : primitivesMeet(o, w, o.count < 3 || w.count < 3 ? 2.5f : 1.5f);
                if (!meet) return 0;
                if (!softOne) {
                    other = i;
                    return 1;
                }
                before.push_back(i);
                if (before.size() <= kMostBefore) return 0;
                many = true;
                return -1;
            });
        if (many) {
            barrier[j] = 1;
        } else {
            if (other >= 0) pairs.push_back({(uint32_t)other, j});
            for (uint32_t i : before) pairs.push_back({i, j});
        }
        if (!soft[j]) lastOther = j;
        filed.add(box, j, soft[j]);
    }
    // the primitives each must be painted before (CSR), and how many each waits for
    std::vector<uint32_t> first(n + 1, 0), after(pairs.size()), waits(n, 0);
    for (const auto& e : pairs) ++first[e.first + 1], ++waits[e.second];
    for (uint32_t i = 0; i < n; ++i) first[i + 1] += first[i];
    {
        std::vector<uint32_t> at(first.begin(), first.end() - 1);
        for (const auto& e : pairs) after[at[e.first]++] = e.second;
    }
    std::vector<std::pair<uint32_t, uint32_t>>().swap(pairs);
    // the translucent triangles that share an edge with each (an edge shared by more than
    // a few joins none: it is no surface's)
    std::vector<uint32_t> firstNear(n + 1, 0), near;
    {
        std::vector<std::pair<uint64_t, uint32_t>> edges;
        for (uint32_t j = 0; j < n; ++j)
            if (soft[j] && list[j].count == 3)
                for (int k = 0; k < 3; ++k)
                    edges.push_back({edgeKey(list[j].p[k], list[j].p[(k + 1) % 3]), j});
        std::sort(edges.begin(), edges.end());
        std::vector<std::pair<uint32_t, uint32_t>> links;
        for (size_t a = 0, b; a < edges.size(); a = b) {
            for (b = a + 1; b < edges.size() && edges[b].first == edges[a].first;) ++b;
            if (b - a > 4) continue;
            for (size_t x = a; x < b; ++x)
                for (size_t y = a; y < b; ++y)
                    if (x != y && edges[x].second != edges[y].second)
                        links.push_back({edges[x].second, edges[y].second});
        }
        for (const auto& l : links) ++firstNear[l.first + 1];
        for (uint32_t i = 0; i < n; ++i) firstNear[i + 1] += firstNear[i];
        near.resize(links.size());
        std::vector<uint32_t> at(firstNear.begin(), firstNear.end() - 1);
        for (const auto& l : links) near[at[l.first]++] = l.second;
    }

    std::vector<WrittenPrim> out;
    out.reserve(n + n / 8);
    std::vector<uint32_t> runMembers, neighbours, blocked;
    std::vector<uint32_t> coveredBy(n, UINT32_MAX);  // the run a triangle covers one of
    std::vector<uint8_t> done(n, 0);
    // triangles found joined to what waits in a run, or not, and the search that finds it
    std::vector<uint32_t> tainted(n, 0), clean(n, 0), spread, visited;
    // how far along a sheet that search goes, and how many ready triangles are tried in
    // turn for a run before it ends
    const size_t kMostSpread = 4096, kMostTries = 256;
    uint32_t run = 0, taint = 0;
    // the translucent triangles that share an edge with triangle i
    auto neighboursOf = [&](uint32_t i, auto visit) {
        for (uint32_t k = firstNear[i]; k < firstNear[i + 1]; ++k) visit(near[k]);
    };
    bool lastRun = false;
    std::set<uint32_t> readyOther, readySoft;
    auto paint = [&](uint32_t i) {
        done[i] = 1;
        for (uint32_t k = first[i]; k < first[i + 1]; ++k) {
            const uint32_t j = after[k];
            if (soft[i]) coveredBy[j] = run;
            if (--waits[j] == 0 && !barrier[j]) (soft[j] ? readySoft : readyOther).insert(j);
        }
    };
    // the primitives from `from` up to a barrier (or the end), then the barrier
    for (uint32_t from = 0; from < n;) {
        uint32_t to = from;
        while (to < n && !barrier[to]) ++to;
        for (uint32_t j = from; j < to; ++j)
            if (waits[j] == 0 && !done[j]) (soft[j] ? readySoft : readyOther).insert(j);
        for (size_t asked = 0;; ++asked) {
            if (asked % 4096 == 4095 && zkLog::StopAsked()) return;
            while (!readyOther.empty()) {
                const uint32_t i = *readyOther.begin();
                readyOther.erase(readyOther.begin());
                out.push_back(list[i]);
                lastRun = false;
                paint(i);
            }
            if (readySoft.empty()) break;
            // Triangles joined to what still waits (through neighbours not painted yet)
            // wait too, where others can go: joined now, their sheet would be parted
            // from the rest of it, a seam along the parting. Found for each as it is
            // tried, over a part of its sheet of bounded size.
            ++taint;
            auto joinedToWaiting = [&](uint32_t i) {
                if (tainted[i] == taint) return true;
                if (clean[i] == taint) return false;
                bool waiting = false;
                size_t steps = 0;
                spread.assign(1, i);
                visited.assign(1, i);
                clean[i] = taint;
                while (!spread.empty() && !waiting && steps++ < kMostSpread) {
                    const uint32_t t = spread.back();
                    spread.pop_back();
                    neighboursOf(t, [&](uint32_t u) {
                        if (done[u] || clean[u] == taint) return;
                        if (tainted[u] == taint || waits[u] > 0 || barrier[u]) waiting = true;
                        clean[u] = taint;
                        spread.push_back(u);
                        visited.push_back(u);
                    });
                }
                if (waiting)
                    for (uint32_t u : visited) tainted[u] = taint;
                return waiting;
            };
            // a run of the first ready that waits for nothing else, where there is one
            // among the first few, else of the first ready and its neighbours
            bool free = false;
            uint32_t seed = *readySoft.begin();
            {
                size_t tried = 0;
                for (auto k = readySoft.begin(); k != readySoft.end() && tried++ < kMostTries; ++k)
                    if (!joinedToWaiting(*k)) {
                        free = true;
                        seed = *k;
                        break;
                    }
            }
            auto fits = [&](uint32_t k) {
                return coveredBy[k] != run && (!free || !joinedToWaiting(k));
            };
            // a run: its first the earliest ready, then its neighbours, then any other
            // ready that covers none of it
            ++run;
            if (lastRun) out.push_back(parting(list[*readySoft.begin()]));
            runMembers.clear();
            neighbours.clear();
            auto join = [&](uint32_t i) {
                readySoft.erase(i);
                runMembers.push_back(i);
                paint(i);
                neighboursOf(i, [&](uint32_t u) { neighbours.push_back(u); });
            };
            join(seed);
            for (;;) {
                uint32_t next = UINT32_MAX;
                while (!neighbours.empty() && next == UINT32_MAX) {
                    const uint32_t k = neighbours.back();
                    neighbours.pop_back();
                    if (fits(k) && readySoft.count(k)) next = k;
                }
                // those that cover one of the run (or, where others go, are joined to
                // what waits) wait for the next
                size_t tried = 0;
                while (next == UINT32_MAX && !readySoft.empty() && tried++ < kMostTries) {
                    const uint32_t k = *readySoft.begin();
                    if (fits(k)) {
                        next = k;
                    } else {
                        readySoft.erase(readySoft.begin());
                        blocked.push_back(k);
                    }
                }
                if (next == UINT32_MAX) break;
                join(next);
            }
            readySoft.insert(blocked.begin(), blocked.end());
            blocked.clear();
            // none of a run covers another: in any order, gathered by their kind as gl2ps
            // tells them apart (it begins a shading at each change). A triangle of one
            // colour beside one of several (where a surface's lighting is clamped) is
            // told to gl2ps as of several, by a hair, so as to stay in its neighbours'
            // shading.
            for (uint32_t i : runMembers)
                if (gl2psKind(list[i]) % 2 == 0) {
                    bool beside = false;
                    neighboursOf(i, [&](uint32_t u) {
                        beside = beside || (done[u] && gl2psKind(list[u]) % 2 == 1);
                    });
                    if (beside) {
                        float& blue = list[i].p[1].rgba[2];
                        blue =
                            blue > 0.5f ? std::nextafter(blue, 0.0f) : std::nextafter(blue, 1.0f);
                    }
                }
            std::stable_sort(runMembers.begin(), runMembers.end(), [&](uint32_t a, uint32_t b) {
                return gl2psKind(list[a]) < gl2psKind(list[b]);
            });
            for (uint32_t i : runMembers) out.push_back(list[i]);
            lastRun = true;
        }
        if (to < n) {  // all before it painted
            ++run;
            if (soft[to] && lastRun) out.push_back(parting(list[to]));
            out.push_back(list[to]);
            lastRun = soft[to];
            paint(to);
        }
        from = to + 1;
    }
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
