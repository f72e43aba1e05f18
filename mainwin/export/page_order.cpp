// The search for the order of a vector page.
#include "mainwin/export/page_order.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "mainwin/export/export_budget.h"

namespace {

// The page's depth is rescaled over this range before the search, as gl2ps does, so
// that depth and the window's pixels weigh alike in the planes.
const float kDepthScale = 1000;
// A point within this of a plane lies in it (the units above; gl2ps's tolerance).
const float kEpsilon = 5e-3f;
// Faces whose planes are tried for a region, and primitives a try is judged on.
const size_t kCandidates = 5, kSample = 64;
// A cut costs as much as a region parted this much worse (a share of the sample).
const double kCutWeight = 3;

struct Plane {
    double n[3] = {0, 0, 1};
    double d = 0;
    bool valid = false;
    double at(const float* p) const { return n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + d; }
};

// How a plane parts a primitive.
enum Side { Far, Near, In, Across };

// Which side of a plane is away from the eye (the depth grows away from it): the side
// its normal points to when it points away; one side or the other for a plane along the
// line of sight, where neither hides the other.
bool positiveIsFar(const Plane& p) {
    return p.n[2] >= 0;
}

// The plane of a polygon from its first three points; invalid when they make no plane.
Plane planeOf(const PagePoint* p, int count) {
    Plane pl;
    if (count < 3) return pl;
    const double u[3] = {(double)p[1].xyz[0] - p[0].xyz[0], (double)p[1].xyz[1] - p[0].xyz[1],
                         (double)p[1].xyz[2] - p[0].xyz[2]};
    const double v[3] = {(double)p[2].xyz[0] - p[0].xyz[0], (double)p[2].xyz[1] - p[0].xyz[1],
                         (double)p[2].xyz[2] - p[0].xyz[2]};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(len > 1e-9)) return pl;
    for (int k = 0; k < 3; ++k) pl.n[k] = n[k] / len;
    pl.d = -(pl.n[0] * p[0].xyz[0] + pl.n[1] * p[0].xyz[1] + pl.n[2] * p[0].xyz[2]);
    pl.valid = true;
    return pl;
}

// One region of space still to be parted, and what lies in it.
struct Task {
    enum Kind { Region, Paint } kind;
    std::vector<uint32_t> items;
    bool middleTried;  // a middle plane parted nothing of it
};

const uint32_t kNone = UINT32_MAX;

class Search {
  public:
    Search(PageSet& set, std::vector<uint32_t>* order, PageCount& count, ExportBudget& budget)
        : set_(set), order_(order), count_(count), budget_(budget) {}

    bool run() {
        count_ = PageCount();
        count_.primitives = (double)set_.prims.size();
        given_ = pageSetBytes(set_);
        rescale();
        planes_.resize(set_.prims.size());
        std::vector<uint32_t> all;
        all.reserve(set_.prims.size());
        for (uint32_t i = 0; i < (uint32_t)set_.prims.size(); ++i) {
            PagePrim& p = set_.prims[i];
            p.source = i;
            if (p.count >= 3) planes_[i] = planeOf(&set_.points[p.first], p.count);
            // a face of no area cuts nothing: it is sorted as a plain shape
            if (!planes_[i].valid) p.role = PageRole::Plain;
            all.push_back(i);
        }
        held(0);
        tasks_.push_back({Task::Region, std::move(all), false});
        while (!tasks_.empty()) {
            Task t = std::move(tasks_.back());
            tasks_.pop_back();
            if (t.kind == Task::Paint)
                paint(t.items);
            else
                region(t.items, t.middleTried);
            if (!budget_.go()) {
                count_.complete = false;
                break;
            }
        }
        tasks_.clear();
        held(0);
        return count_.complete;
    }

  private:
    // The depth over 0..kDepthScale, and each face's offset added to it (gl2ps's sort).
    void rescale() {
        if (set_.points.empty()) return;
        float lo = set_.points[0].xyz[2], hi = lo;
        for (const PagePoint& p : set_.points)
            lo = std::min(lo, p.xyz[2]), hi = std::max(hi, p.xyz[2]);
        const float range = hi - lo;
        float scale = range > 1e-20f ? kDepthScale / range : kDepthScale;
        scale = std::min(scale, 1e5f);
        for (PagePoint& p : set_.points) p.xyz[2] = (p.xyz[2] - lo) * scale;
        for (const PagePrim& q : set_.prims) {
            if (!q.offset || q.count < 3) continue;
            PagePoint* p = &set_.points[q.first];
            // the depth's slope across the window, as the polygon offset takes it
            const double area = (p[1].xyz[0] - p[0].xyz[0]) * (p[2].xyz[1] - p[1].xyz[1]) -
                                (p[2].xyz[0] - p[1].xyz[0]) * (p[1].xyz[1] - p[0].xyz[1]);
            double slope = 0;
            if (std::fabs(area) > 1e-12) {
                const double dx = ((p[2].xyz[1] - p[1].xyz[1]) * (p[1].xyz[2] - p[0].xyz[2]) -
                                   (p[1].xyz[1] - p[0].xyz[1]) * (p[2].xyz[2] - p[1].xyz[2])) /
                                  area;
                const double dy = ((p[1].xyz[0] - p[0].xyz[0]) * (p[2].xyz[2] - p[1].xyz[2]) -
                                   (p[2].xyz[0] - p[1].xyz[0]) * (p[1].xyz[2] - p[0].xyz[2])) /
                                  area;
                slope = std::sqrt(dx * dx + dy * dy);
            }
            const float dz = (float)(set_.offsetFactor * slope + set_.offsetUnits);
            for (int k = 0; k < q.count; ++k) p[k].xyz[2] += dz;
        }
    }

    const Plane& planeOfPrim(uint32_t i) const { return planes_[set_.prims[i].source]; }

    // Where the primitive i lies against the plane.
    Side side(uint32_t i, const Plane& pl) {
        ++count_.tests;
        const PagePrim& q = set_.prims[i];
        const PagePoint* p = &set_.points[q.first];
        bool pos = false, neg = false;
        for (int k = 0; k < q.count; ++k) {
            const double d = pl.at(p[k].xyz);
            pos = pos || d > kEpsilon;
            neg = neg || d < -kEpsilon;
        }
        const bool far = positiveIsFar(pl);
        if (pos && neg) return Across;
        if (pos) return far ? Far : Near;
        if (neg) return far ? Near : Far;
        return In;
    }

    // Where the middle of primitive i lies: the side a soft face is given when it is not cut.
    Side middleSide(uint32_t i, const Plane& pl) const {
        const PagePrim& q = set_.prims[i];
        const PagePoint* p = &set_.points[q.first];
        double d = 0;
        for (int k = 0; k < q.count; ++k) d += pl.at(p[k].xyz);
        d /= q.count;
        if (d > 0) return positiveIsFar(pl) ? Far : Near;
        return positiveIsFar(pl) ? Near : Far;
    }

    // Whether the plane of a hard face (or else of a soft face or the middle) cuts
    // primitive i where it crosses it: soft faces are cut by hard faces only.
    bool cutBy(uint32_t i, bool hardPlane) const {
        return hardPlane || set_.prims[i].role != PageRole::Soft;
    }

    // Cuts primitive i in two along the plane; the pieces are added to the set.
    void cut(uint32_t i, const Plane& pl, uint32_t& far, uint32_t& near) {
        ++count_.cuts;
        const PagePrim q = set_.prims[i];
        const size_t n = q.count;
        side_.resize(n);
        for (size_t k = 0; k < n; ++k) side_[k] = pl.at(set_.points[q.first + k].xyz);
        posPts_.clear();
        negPts_.clear();
        auto mix = [&](const PagePoint& a, const PagePoint& b, double t) {
            PagePoint m;
            for (int k = 0; k < 3; ++k) m.xyz[k] = (float)(a.xyz[k] + t * (b.xyz[k] - a.xyz[k]));
            for (int k = 0; k < 4; ++k)
                m.rgba[k] = (float)(a.rgba[k] + t * (b.rgba[k] - a.rgba[k]));
            return m;
        };
        const size_t edges = n == 2 ? 1 : n;
        for (size_t k = 0; k < n; ++k) {
            const PagePoint a = set_.points[q.first + k];
            const double da = side_[k];
            if (da >= -kEpsilon) posPts_.push_back(a);
            if (da <= kEpsilon) negPts_.push_back(a);
            if (k >= edges) continue;
            const size_t j = (k + 1) % n;
            const double db = side_[j];
            if ((da > kEpsilon && db < -kEpsilon) || (da < -kEpsilon && db > kEpsilon)) {
                const PagePoint m = mix(a, set_.points[q.first + j], da / (da - db));
                posPts_.push_back(m);
                negPts_.push_back(m);
            }
        }
        const uint32_t pos = addPiece(q, posPts_), neg = addPiece(q, negPts_);
        if (positiveIsFar(pl))
            far = pos, near = neg;
        else
            far = neg, near = pos;
    }

    uint32_t addPiece(const PagePrim& from, const std::vector<PagePoint>& pts) {
        PagePrim p = from;
        p.first = (uint32_t)set_.points.size();
        p.count = (uint16_t)std::min<size_t>(pts.size(), 0xffff);
        set_.points.insert(set_.points.end(), pts.begin(), pts.begin() + p.count);
        set_.prims.push_back(p);
        return (uint32_t)set_.prims.size() - 1;
    }

    // A plane across the region's middle in depth, through the middle of the primitives'
    // middles. (Not one along the line of sight: the soft faces it does not cut would
    // reach past it over what lies on its other side, painted in another order.)
    Plane middlePlane(const std::vector<uint32_t>& items) {
        const size_t step = std::max<size_t>(1, items.size() / 512);
        mids_.clear();
        for (size_t k = 0; k < items.size(); k += step) {
            const PagePrim& q = set_.prims[items[k]];
            double z = 0;
            for (int j = 0; j < q.count; ++j) z += set_.points[q.first + j].xyz[2];
            mids_.push_back(z / q.count);
        }
        Plane pl;
        const auto [lo, hi] = std::minmax_element(mids_.begin(), mids_.end());
        if (mids_.empty() || !(*hi - *lo > 4 * kEpsilon)) return pl;
        std::nth_element(mids_.begin(), mids_.begin() + (long)mids_.size() / 2, mids_.end());
        pl.n[0] = pl.n[1] = 0;
        pl.n[2] = 1;
        pl.d = -mids_[mids_.size() / 2];
        pl.valid = true;
        return pl;
    }

    // How well the plane parts the region, judged on a sample: the cuts it makes and the
    // larger of the two parts (lower is better).
    double score(const std::vector<uint32_t>& items, const Plane& pl, bool hardPlane) {
        const size_t step = std::max<size_t>(1, items.size() / kSample);
        double far = 0, near = 0, cuts = 0, n = 0;
        for (size_t k = 0; k < items.size(); k += step) {
            const uint32_t i = items[k];
            ++n;
            switch (side(i, pl)) {
                case Far:
                    ++far;
                    break;
                case Near:
                    ++near;
                    break;
                case In:
                    break;
                case Across:
                    if (cutBy(i, hardPlane)) {
                        ++cuts, ++far, ++near;
                    } else if (middleSide(i, pl) == Far) {
                        ++far;
                    } else {
                        ++near;
                    }
                    break;
            }
        }
        return n > 0 ? (kCutWeight * cuts + std::max(far, near)) / n : 0;
    }

    void region(std::vector<uint32_t>& items, bool middleTried) {
        if (items.empty()) return;
        // what the region holds, and where plain shapes and faces lie on the page
        size_t hard = 0, soft = 0, plain = 0;
        float softBox[4] = {1e30f, 1e30f, -1e30f, -1e30f};
        float plainBox[4] = {1e30f, 1e30f, -1e30f, -1e30f};
        for (uint32_t i : items) {
            const PagePrim& q = set_.prims[i];
            if (q.role == PageRole::Hard) {
                ++hard;
                continue;
            }
            float* box = plainBox;
            if (q.role == PageRole::Soft)
                ++soft, box = softBox;
            else
                ++plain;
            for (int k = 0; k < q.count; ++k) {
                const float* p = set_.points[q.first + k].xyz;
                box[0] = std::min(box[0], p[0]), box[1] = std::min(box[1], p[1]);
                box[2] = std::max(box[2], p[0]), box[3] = std::max(box[3], p[1]);
            }
        }
        const bool apart = softBox[0] > plainBox[2] || plainBox[0] > softBox[2] ||
                           softBox[1] > plainBox[3] || plainBox[1] > softBox[3];
        if (!hard && (!soft || !plain || apart)) {
            sortRegion(items);
            return;
        }
        // the plane that parts it: a hard face's first, then a soft face's or the middle's
        const bool hardPlane = hard > 0;
        const PageRole role = hardPlane ? PageRole::Hard : PageRole::Soft;
        const size_t stride = std::max<size_t>(1, (hardPlane ? hard : soft) / kCandidates);
        Plane best;
        uint32_t chosen = kNone;
        double bestScore = 1e300;
        size_t seen = 0;
        for (uint32_t i : items) {
            if (set_.prims[i].role != role || seen++ % stride != 0) continue;
            const Plane& pl = planeOfPrim(i);
            const double s = score(items, pl, hardPlane);
            if (s < bestScore) bestScore = s, best = pl, chosen = i;
        }
        if (!hardPlane && !middleTried && items.size() > kSample) {
            const Plane middle = middlePlane(items);
            if (middle.valid && score(items, middle, false) < bestScore)
                best = middle, chosen = kNone;
        }
        std::vector<uint32_t> far, near, in;
        far.reserve(items.size() / 2);
        near.reserve(items.size() / 2);
        for (uint32_t i : items) {
            if (!budget_.go()) {
                count_.complete = false;
                return;
            }
            switch (i == chosen ? In : side(i, best)) {
                case Far:
                    far.push_back(i);
                    break;
                case Near:
                    near.push_back(i);
                    break;
                case In:
                    in.push_back(i);
                    break;
                case Across:
                    if (cutBy(i, hardPlane)) {
                        uint32_t f, n;
                        cut(i, best, f, n);
                        far.push_back(f);
                        near.push_back(n);
                    } else if (middleSide(i, best) == Far) {
                        far.push_back(i);
                    } else {
                        near.push_back(i);
                    }
                    break;
            }
        }
        // a middle plane that left all on one side: the region again, parted by faces
        if (chosen == kNone && in.empty() &&
            (far.size() >= items.size() || near.size() >= items.size())) {
            std::vector<uint32_t> again = std::move(far);
            again.insert(again.end(), near.begin(), near.end());
            tasks_.push_back({Task::Region, std::move(again), true});
            return;
        }
        // painted: the far part, then what lies in the plane (faces before the lines and
        // points on them), then the near part
        std::stable_sort(in.begin(), in.end(), [&](uint32_t a, uint32_t b) {
            return set_.prims[a].count > 2 && set_.prims[b].count <= 2;
        });
        std::vector<uint32_t>().swap(items);
        tasks_.push_back({Task::Region, std::move(near), false});
        tasks_.push_back({Task::Paint, std::move(in), false});
        tasks_.push_back({Task::Region, std::move(far), false});
        held(0);
    }

    // A region whose primitives sort by depth alone: the farthest first by their mean
    // depth, equals in the order given.
    void sortRegion(std::vector<uint32_t>& items) {
        count_.sorted += (double)items.size();
        if (order_) {
            keys_.resize(items.size());
            for (size_t k = 0; k < items.size(); ++k) {
                const PagePrim& q = set_.prims[items[k]];
                double z = 0;
                for (int j = 0; j < q.count; ++j) z += set_.points[q.first + j].xyz[2];
                keys_[k] = {z / q.count, items[k]};
            }
            std::sort(
                keys_.begin(), keys_.end(),
                [](const std::pair<double, uint32_t>& a, const std::pair<double, uint32_t>& b) {
                    return a.first > b.first || (a.first == b.first && a.second < b.second);
                });
            for (size_t k = 0; k < items.size(); ++k) items[k] = keys_[k].second;
        }
        paint(items);
    }

    void paint(const std::vector<uint32_t>& items) {
        for (uint32_t i : items) {
            const PagePrim& q = set_.prims[i];
            count_.pieces += 1;
            const double triangles = q.count >= 3 ? q.count - 2 : 1;
            count_.triangles += triangles;
            for (int k = 0; k < q.count; ++k)
                if (set_.points[q.first + k].rgba[3] < 1) {
                    count_.translucent += triangles;
                    break;
                }
            if (order_) order_->push_back(i);
        }
    }

    // Counts the memory held now beyond the set as it was given, plus more bytes.
    void held(double more) {
        double now =
            pageSetBytes(set_) - given_ + (double)planes_.capacity() * sizeof(Plane) + more;
        for (const Task& t : tasks_) now += (double)t.items.capacity() * sizeof(uint32_t);
        if (order_) now += (double)order_->capacity() * sizeof(uint32_t);
        budget_.hold(now - holding_);
        holding_ = now;
        count_.bytes = std::max(count_.bytes, now);
    }

  public:
    ~Search() { budget_.release(holding_); }

  private:
    PageSet& set_;
    std::vector<uint32_t>* order_;
    PageCount& count_;
    ExportBudget& budget_;
    std::vector<Plane> planes_;  // of each primitive given (pieces take their source's)
    std::vector<Task> tasks_;
    std::vector<double> side_, mids_;
    std::vector<PagePoint> posPts_, negPts_;
    std::vector<std::pair<double, uint32_t>> keys_;
    double holding_ = 0, given_ = 0;
};

}  // namespace

void PageSet::add(const PagePoint* p, int n, PageRole role, bool offset) {
    PagePrim q;
    q.first = (uint32_t)points.size();
    q.count = (uint16_t)n;
    q.role = n >= 3 ? role : PageRole::Plain;
    q.offset = offset && n >= 3;
    q.source = (uint32_t)prims.size();
    points.insert(points.end(), p, p + n);
    prims.push_back(q);
}

double pageSetBytes(const PageSet& set) {
    return (double)set.points.capacity() * sizeof(PagePoint) +
           (double)set.prims.capacity() * sizeof(PagePrim);
}

bool orderPage(PageSet& set, std::vector<uint32_t>* order, PageCount& count, ExportBudget& budget) {
    if (order) order->clear();
    Search search(set, order, count, budget);
    return search.run();
}

void sortPageByDepth(const PageSet& set, std::vector<uint32_t>& order) {
    std::vector<std::pair<double, uint32_t>> keys(set.prims.size());
    for (size_t k = 0; k < set.prims.size(); ++k) {
        const PagePrim& q = set.prims[k];
        double z = 0;
        for (int j = 0; j < q.count; ++j) z += set.points[q.first + j].xyz[2];
        keys[k] = {q.count ? z / q.count : 0, (uint32_t)k};
    }
    std::sort(keys.begin(), keys.end(),
              [](const std::pair<double, uint32_t>& a, const std::pair<double, uint32_t>& b) {
                  return a.first > b.first || (a.first == b.first && a.second < b.second);
              });
    order.resize(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) order[k] = keys[k].second;
}
