#include "model/build/least_atoms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "model/core/log.h"
#include "model/math/folded_point_index.h"
#include "model/math/matrix3d.h"

// Why the count is sure. MakeImages builds a site unless one of its images lies on an
// earlier site it built (within 1e-6 on each axis), and keeps, of the images of a site it
// builds, one of every group closer than kSameImage: each image of the site lies within
// kSameImage of a kept one. A site none of whose images lies near any earlier site (within
// that edge and the roundings) is therefore built. Where the operations make a group G
// (modulo whole cells), the kept images of a site q number at least |G| / |S|, S the
// operations that move q by no more than twice kSameImage (times what k^-1 may lengthen a
// distance where the cell is not one the rotations keep): every image g q lies within
// kSameImage of a kept image k q, so that k^-1 g is in S, and G is covered by the kept
// images' cosets k S. Which images are kept is not known here: the count takes as many of
// them as that, those that give the fewest atoms within the range, each translation counted
// only where it stays within the range by the roundings of the images. Nearness is tested
// axis by axis, which finds more near points than there are, so that the count errs low.

namespace {

// Sites are heard for a stop this often.
const size_t kSitesBetweenStopChecks = 256;
// After this many sites, the count goes on only while it is on its way to pass the bound.
const size_t kSitesBeforeProjection = 4096;
// Sites farther from the cell than this many cells are not counted: their images carry the
// rounding of large numbers.
const double kCountedReach = 8;
// Operations whose products miss the list by more than this (fractional, the roundings
// of translations written to three decimals) make no group.
const double kGroupRounding = 4e-3;

struct Operation {
    double W[3][3];
    double t[3];
};

double foldedDifference(double d) {
    return d - std::round(d);
}

double folded(double v) {
    v -= std::floor(v);
    return v >= 1 ? 0 : v;
}

// How far apart two translations are modulo whole cells, on the farthest axis.
double translationGap(const double* a, const double* b) {
    double gap = 0;
    for (int r = 0; r < 3; ++r) gap = std::max(gap, std::fabs(foldedDifference(a[r] - b[r])));
    return gap;
}

using RotationKey = std::tuple<long, long, long, long, long, long, long, long, long>;

RotationKey keyOf(const double (*W)[3]) {
    auto k = [&](int r, int c) { return std::lround(W[r][c] * 1e6); };
    return RotationKey(k(0, 0), k(0, 1), k(0, 2), k(1, 0), k(1, 1), k(1, 2), k(2, 0), k(2, 1),
                       k(2, 2));
}

// The operations of a list, and the group they make modulo whole cells: one of the list
// for each of its elements (those within kGroupRounding of one another are one), and how
// far (fractional) the list strays from a group.
class Group {
  public:
    explicit Group(objVector<Matrix4d>& symop) {
        for (const Matrix4d* m : symop) {
            Operation o;
            for (int r = 0; r < 3; ++r) {
                for (int c = 0; c < 3; ++c) o.W[r][c] = (*m)(r, c);
                o.t[r] = (*m)(r, 3);
            }
            const double gap = miss(o);
            if (gap > kGroupRounding)
                add(o, listed_.size());
            else
                duplicate_ = std::max(duplicate_, gap);
            listed_.push_back(o);
        }
        error_ = closureError();
    }
    const std::vector<Operation>& listed() const { return listed_; }
    // The index in the list of each element of the group.
    const std::vector<size_t>& elements() const { return elements_; }
    // How far (fractional) an operation of the list lies at most from the element that
    // stands for it, or a product or inverse of elements from the element it is; -1 when
    // some product or inverse is none of them (no group).
    double error() const { return error_ < 0 ? -1 : std::max(error_, duplicate_); }

    // The largest sum of a rotation row's magnitudes: how much a rotation may stretch a
    // difference on one axis.
    double stretch() const {
        double most = 1;
        for (const Operation& o : listed_)
            for (const auto& row : o.W)
                most = std::max(most, std::fabs(row[0]) + std::fabs(row[1]) + std::fabs(row[2]));
        return most;
    }

  private:
    const Operation& element(size_t k) const { return listed_[elements_[k]]; }

    // How far o lies from the nearest element with its rotation (infinite when none has it).
    double miss(const Operation& o) const {
        auto it = byRotation_.find(keyOf(o.W));
        double best = HUGE_VAL;
        if (it != byRotation_.end())
            for (size_t k : it->second) best = std::min(best, translationGap(o.t, element(k).t));
        return best;
    }
    void add(const Operation& o, size_t index) {
        byRotation_[keyOf(o.W)].push_back(elements_.size());
        elements_.push_back(index);
    }

    double closureError() const {
        double worst = 0;
        for (size_t i = 0; i < elements_.size(); ++i) {
            const Operation& a = element(i);
            // a rotation that does not keep the lattice of the cell: no group of its own
            for (const auto& row : a.W)
                for (double w : row)
                    if (!(std::fabs(w - std::round(w)) < 1e-9)) return -1;
            Matrix3d w;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) w.m[r][c] = a.W[r][c];
            w.Inverse();
            Operation inverse;
            for (int r = 0; r < 3; ++r) {
                inverse.t[r] = 0;
                for (int c = 0; c < 3; ++c) {
                    inverse.W[r][c] = w.m[r][c];
                    inverse.t[r] -= w.m[r][c] * a.t[c];
                }
            }
            worst = std::max(worst, miss(inverse));
            for (size_t j = 0; j < elements_.size(); ++j) {
                const Operation& b = element(j);
                Operation product;
                for (int r = 0; r < 3; ++r) {
                    product.t[r] = a.t[r];
                    for (int c = 0; c < 3; ++c) {
                        product.W[r][c] = 0;
                        for (int k = 0; k < 3; ++k) product.W[r][c] += a.W[r][k] * b.W[k][c];
                        product.t[r] += a.W[r][c] * b.t[c];
                    }
                }
                worst = std::max(worst, miss(product));
            }
            if (!(worst <= kGroupRounding)) return -1;
        }
        return worst;
    }

    std::vector<Operation> listed_;
    std::vector<size_t> elements_;
    std::map<RotationKey, std::vector<size_t>> byRotation_;
    double duplicate_ = 0, error_ = 0;
};

// The lattice translations t for which x + t lies within (lo, hi) on an axis, x being off by
// up to `margin` (CountAtoms takes x + t in single precision).
double surelyWithin(double x, float lo, float hi, double margin) {
    const double first = std::floor((double)lo + margin - x) + 1;
    const double last = std::ceil((double)hi - margin - x) - 1;
    return last >= first ? last - first + 1 : 0;
}

// How much the rotations of the group may lengthen a distance in A, at least 1: more where
// the cell is not one the rotations keep (the bound of the largest eigenvalue of M^T M by its
// largest row sum, M a rotation in Cartesian axes).
double lengthening(const Group& group, const double (*c_to_xyz)[3]) {
    Matrix3d inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inverse.m[r][c] = c_to_xyz[r][c];
    inverse.Inverse();
    double most = 1;
    for (size_t k : group.elements()) {
        const Operation& o = group.listed()[k];
        double WC[3][3], M[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                WC[r][c] = 0;
                for (int j = 0; j < 3; ++j) WC[r][c] += o.W[r][j] * inverse.m[j][c];
            }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                M[r][c] = 0;
                for (int j = 0; j < 3; ++j) M[r][c] += c_to_xyz[r][j] * WC[j][c];
            }
        for (int r = 0; r < 3; ++r) {
            double row = 0;
            for (int c = 0; c < 3; ++c) {
                double a = 0;
                for (int j = 0; j < 3; ++j) a += M[j][r] * M[j][c];
                row += std::fabs(a);
            }
            most = std::max(most, row);
        }
    }
    return std::isfinite(most) ? std::sqrt(most) : HUGE_VAL;
}

// Per axis, the fractional reach of a distance in A: a Cartesian distance d moves the
// coordinate of an axis by at most d times the length of that row of the inverse.
bool fractionalReach(const double (*c_to_xyz)[3], double distance, double reach[3]) {
    Matrix3d inverse;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inverse.m[r][c] = c_to_xyz[r][c];
    inverse.Inverse();
    for (int r = 0; r < 3; ++r) {
        reach[r] = distance *
                   std::sqrt(inverse.m[r][0] * inverse.m[r][0] + inverse.m[r][1] * inverse.m[r][1] +
                             inverse.m[r][2] * inverse.m[r][2]);
        if (!std::isfinite(reach[r]) || !(reach[r] < 0.25)) return false;  // no cell to speak of
    }
    return true;
}

// The boxes of a parting of the cell into 64^3 that hold a point: most images of a site fall
// where no earlier site lies, and are passed over without a search.
class Occupied {
  public:
    void mark(const float* p) {
        const size_t k = index(box(p[0]), box(p[1]), box(p[2]));
        bits_[k / 64] |= uint64_t(1) << (k % 64);
    }
    // Whether a box within `reach` of p (folded) holds a point.
    bool near(const double* p, const double* reach) const {
        int lo[3], hi[3];
        for (int r = 0; r < 3; ++r) {
            lo[r] = (int)std::floor((p[r] - reach[r]) * kSide);
            hi[r] = (int)std::floor((p[r] + reach[r]) * kSide);
        }
        for (int a = lo[0]; a <= hi[0]; ++a)
            for (int b = lo[1]; b <= hi[1]; ++b)
                for (int c = lo[2]; c <= hi[2]; ++c) {
                    const size_t k = index(a & (kSide - 1), b & (kSide - 1), c & (kSide - 1));
                    if (bits_[k / 64] & (uint64_t(1) << (k % 64))) return true;
                }
        return false;
    }

  private:
    static const int kSide = 64;
    static int box(float v) { return std::min(std::max((int)(v * kSide), 0), kSide - 1); }
    static size_t index(int a, int b, int c) {
        return ((size_t)a * kSide + (size_t)b) * kSide + (size_t)c;
    }
    std::vector<uint64_t> bits_ = std::vector<uint64_t>(kSide * kSide * kSide / 64, 0);
};

// Whether a and b lie within reach of each other on every axis, across the cell faces too.
bool near(const double* a, const float* b, const double* reach) {
    for (int r = 0; r < 3; ++r)
        if (std::fabs(foldedDifference(a[r] - (double)b[r])) > reach[r]) return false;
    return true;
}

}  // namespace

double leastImageAtoms(const objVector<ATOMTYPE>& sites, objVector<Matrix4d>& symop,
                       const BuildPlan& plan, double enough, bool* stopped) {
    if (sites.empty() || symop.empty()) return 0;
    const float* range = plan.search;
    double most = 1, far = 0;  // translations per image at most; the range's farthest end
    for (int ax = 0; ax < 3; ++ax) {
        most *= std::ceil((double)range[2 * ax + 1] - range[2 * ax]) + 1;
        far =
            std::max({far, std::fabs((double)range[2 * ax]), std::fabs((double)range[2 * ax + 1])});
    }
    // No count of these sites can pass enough: nothing to weigh.
    if (!((double)sites.size() * (double)symop.size() * most > enough) ||
        !(far <= 2 * kMaxFractional))
        return 0;
    const Group group(symop);
    const double error = group.error();
    if (error < 0) return 0;
    const std::vector<Operation>& ops = group.listed();
    const std::vector<size_t>& elements = group.elements();
    const double stretch = group.stretch();
    // The single precision of MakeImages' images, fractional.
    const double imageRounding = 1.2e-7 * (stretch * kCountedReach + 2);
    // How far an image as MakeImages has it, translated as CountAtoms does, may lie from
    // the one here.
    const double margin = imageRounding + 1.2e-7 * (far + 4);

    // An image lies on an earlier site for MakeImages within 1e-6 on each axis.
    double onSite[3];
    for (double& r : onSite) r = 1e-6 + 2 * imageRounding;
    // An operation moves a site by no more than twice kSameImage, in A, with the roundings
    // on the way: an element's distance from the operations it stands for, a product's or
    // an inverse's from the element it is (stretched by a rotation), the single precision.
    double edges = 0;
    for (int c = 0; c < 3; ++c)
        edges += std::sqrt(plan.c_to_xyz[0][c] * plan.c_to_xyz[0][c] +
                           plan.c_to_xyz[1][c] * plan.c_to_xyz[1][c] +
                           plan.c_to_xyz[2][c] * plan.c_to_xyz[2][c]);
    const double rounding = edges * (error * (2 + stretch) + 2 * imageRounding + 1e-7);
    double fixes[3];
    if (!fractionalReach(plan.c_to_xyz,
                         2 * lengthening(group, plan.c_to_xyz) * (kSameImage + rounding), fixes))
        return 0;

    FoldedPointIndex earlier(onSite);  // every site before, folded
    Occupied occupied;
    std::vector<float> at;  // 3 per site before
    std::vector<double> images(3 * ops.size()), atoms(ops.size());
    const double order = (double)elements.size();
    double total = 0;   // the atoms of the sites counted, at least
    double before = 0;  // the total kSitesBeforeProjection sites ago
    for (size_t i = 0; i < sites.size() && !(total > enough); ++i) {
        if (i % kSitesBetweenStopChecks == 0 && zkLog::StopAsked()) {
            if (stopped) *stopped = true;
            return 0;
        }
        // Sites that have come apart too seldom of late to pass `enough` by the last:
        // MakeImages counts them, as quickly.
        if (i > 0 && i % kSitesBeforeProjection == 0) {
            const double pace = (total - before) / (double)kSitesBeforeProjection;
            if (total + pace * (double)(sites.size() - i) < enough) break;
            before = total;
        }
        const double p[3] = {sites[i]->x, sites[i]->y, sites[i]->z};
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) continue;
        const float q[3] = {(float)folded(p[0]), (float)folded(p[1]), (float)folded(p[2])};
        // Sites far off are not counted, but may hide the sites after them.
        bool apart = std::fabs(p[0]) <= kCountedReach && std::fabs(p[1]) <= kCountedReach &&
                     std::fabs(p[2]) <= kCountedReach;
        for (size_t k = 0; k < ops.size() && apart; ++k) {
            double* f = &images[3 * k];
            for (int r = 0; r < 3; ++r)
                f[r] = folded(ops[k].t[r] + ops[k].W[r][0] * p[0] + ops[k].W[r][1] * p[1] +
                              ops[k].W[r][2] * p[2]);
            atoms[k] = surelyWithin(f[0], range[0], range[1], margin) *
                       surelyWithin(f[1], range[2], range[3], margin) *
                       surelyWithin(f[2], range[4], range[5], margin);
            if (!occupied.near(f, onSite)) continue;
            const float g[3] = {(float)f[0], (float)f[1], (float)f[2]};
            apart = !earlier.find(g, [&](uint32_t s) { return near(f, &at[3 * s], onSite); });
        }
        earlier.add(q, (uint32_t)(at.size() / 3));
        occupied.mark(q);
        at.insert(at.end(), q, q + 3);
        if (!apart) continue;
        double fixing = 0;
        for (size_t k : elements)
            if (near(&images[3 * k], q, fixes)) fixing += 1;
        // The kept images are at least `kept` of them: those that give the fewest atoms.
        const size_t kept = (size_t)std::ceil(order / std::max(fixing, 1.0) - 1e-9);
        std::nth_element(atoms.begin(), atoms.begin() + (long)(kept - 1), atoms.end());
        for (size_t k = 0; k < kept; ++k) total += atoms[k];
    }
    return total;
}
