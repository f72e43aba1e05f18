#include "model/build/build_crystal_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "model/core/log.h"
#include "model/math/folded_point_index.h"
#include "model/math/matrix3d.h"

namespace {
const char* kFrame = "======================================================\n";

// Sub-cells of the bond search are bounded so that a huge asymmetric unit without bond
// rules cannot make the plan's loop run long.
const long kMaxSubCells = 1L << 24;

bool Usable(float v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxFractional;
}

std::string Label(const ATOMTYPE& site) {
    return std::string(site.label, strnlen(site.label, sizeof site.label));
}

// A site at the position of an earlier one (a mixed site, or one listed twice) is
// not drawn; one line names them all, so that the user knows where they went.
void LogHiddenSites(const objVector<ATOMTYPE>& sites,
                    const std::vector<std::pair<size_t, size_t>>& hidden) {
    if (hidden.empty()) return;
    const size_t kNamed = 20;  // keeps the line readable for large structures
    std::string line = "Sites not drawn because another site occupies their position:";
    for (size_t k = 0; k < hidden.size() && k < kNamed; ++k)
        line += (k ? ", " : " ") + Label(*sites[hidden[k].first]) + " (at " +
                Label(*sites[hidden[k].second]) + ")";
    if (hidden.size() > kNamed) line += ", and " + std::to_string(hidden.size() - kNamed) + " more";
    zkLog::Printf("%s\n", line.c_str());
}
}  // namespace

bool PlanBuild(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules, const float* boundary,
               double (*c_to_xyz)[3], objVector<Matrix4d>& symop, bool legacy, BuildPlan& plan) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) plan.c_to_xyz[r][c] = c_to_xyz[r][c];
    for (int k = 0; k < 6; ++k)
        if (!Usable(boundary[k])) {
            zkLog::Printf(
                "%sThe structure was not built: the drawing range (%g to %g, %g to %g, %g to %g)"
                "\nis not usable; its limits must be numbers within +/-%g.\n%s",
                kFrame, boundary[0], boundary[1], boundary[2], boundary[3], boundary[4],
                boundary[5], (double)kMaxFractional, kFrame);
            return false;
        }

    bool molecule = false, beyond = false, any = false;
    double longest = 0;
    for (const _BONDSINI* r : rules) {
        if (r->mode == 2) molecule = true;
        if (r->beyond) beyond = true;
        if (std::isnan(r->dmax)) continue;
        longest = any ? std::max(longest, (double)r->dmax) : (double)r->dmax;
        any = true;
    }
    if (rules.empty())
        plan.mode = 0;
    else if (legacy)
        plan.mode = molecule ? 3 : (beyond ? 2 : 1);
    else
        plan.mode = molecule ? 2 : 1;
    plan.dmax = 1.1 * longest;

    // Sub-cells about as many as the atoms one cell can hold, never narrower than
    // the search length.
    const double e[3] = {c_to_xyz[0][0], c_to_xyz[1][1], c_to_xyz[2][2]};
    int* n = plan.n;
    n[0] = n[1] = n[2] = 1;
    const double target =
        std::min((double)symop.size() * (double)sites.size(), (double)kMaxSubCells);
    while ((double)n[0] * n[1] * n[2] < target) {
        int ax = (e[0] / n[0] > e[1] / n[1]) ? 0 : 1;
        if (e[ax] / n[ax] <= e[2] / n[2]) ax = 2;
        if (e[ax] / (n[ax] + 1) < plan.dmax) break;
        ++n[ax];
    }

    for (int ax = 0; ax < 3; ++ax) {
        float lo = boundary[2 * ax] - 2e-6f, hi = boundary[2 * ax + 1] + 2e-6f;
        plan.draw[2 * ax] = lo;
        plan.draw[2 * ax + 1] = hi;
        float cell = 1.0f / (float)n[ax];
        float slo = lo, shi = hi;  // mode 0: the drawing range itself
        float nlo = lo, nhi = hi;
        if (!legacy && plan.mode == 2) {
            slo = lo - 2.0f;
            shi = hi + 2.0f;
        } else if (plan.mode == 1 || plan.mode == 2) {
            slo = nlo = lo - cell;
            shi = nhi = hi + cell;
        } else if (plan.mode == 3) {
            nlo = std::floor(lo - cell);
            nhi = std::ceil(hi + cell);
            slo = lo - 2.0f;
            shi = hi + 2.0f;
        }
        plan.search[2 * ax] = slo;
        plan.search[2 * ax + 1] = shi;
        plan.nearRange[2 * ax] = nlo;
        plan.nearRange[2 * ax + 1] = nhi;
        plan.tlo[ax] = (int)std::floor(slo);
        plan.thi[ax] = (int)std::ceil(shi);
    }
    return true;
}

namespace {

// Whether two folded images lie within kSameImage A of each other, across the cell faces
// too.
bool SameImage(const SiteImage& a, const SiteImage& b, const double (*c_to_xyz)[3]) {
    double d[3] = {(double)a.x - b.x, (double)a.y - b.y, (double)a.z - b.z};
    for (double& v : d) v -= std::round(v);
    double sum = 0;
    for (int r = 0; r < 3; ++r) {
        double x = c_to_xyz[r][0] * d[0] + c_to_xyz[r][1] * d[1] + c_to_xyz[r][2] * d[2];
        sum += x * x;
    }
    return sum < kSameImage * kSameImage;
}

// A site's coordinate as the test against an image takes it: folded into the cell, and
// 0 within 1e-6 of either face.
float FoldedSiteCoordinate(float v) {
    v = v - std::floor(v);
    if (std::fabs(v) < 1e-6f || std::fabs(v - 1.0f) < 1e-6f) v = 0;
    return v;
}

// The fractional reach, per axis, of kSameImage A: a Cartesian distance d moves the
// coordinate of an axis by at most d times the length of that row of the inverse.
void SameImageReach(const double (*c_to_xyz)[3], double reach[3]) {
    Matrix3d m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m.m[r][c] = c_to_xyz[r][c];
    m.Inverse();
    for (int r = 0; r < 3; ++r) {
        const double len =
            std::sqrt(m.m[r][0] * m.m[r][0] + m.m[r][1] * m.m[r][1] + m.m[r][2] * m.m[r][2]);
        // a cell that cannot be inverted: every image is searched
        reach[r] = std::isfinite(len) ? kSameImage * len : 1.0;
    }
}

// Sites are heard for a stop this often.
const size_t kSitesBetweenStopChecks = 256;
// Up to this many images of one site, a new one is compared with each.
const size_t kImagesComparedOneByOne = 16;

}  // namespace

bool SameFoldedCoordinate(float a, float b) {
    const float d = std::fabs(a - b);
    return d < 1e-6f || 1.0f - d < 1e-6f;
}

ImagesMade MakeImages(const objVector<ATOMTYPE>& sites, objVector<Matrix4d>& symop,
                      const BuildPlan& plan, SiteImages& out, double mostAtoms, double* searched,
                      double mostImages) {
    // Registry of the sites already built, by their folded coordinates.
    const double siteReach[3] = {1e-6, 1e-6, 1e-6};
    FoldedPointIndex registry(siteReach);
    std::vector<float> folded;  // 3 per registered site
    std::vector<uint32_t> registered;
    double imageReach[3];
    SameImageReach(plan.c_to_xyz, imageReach);
    FoldedPointIndex ofSite(imageReach);  // the images of the current site

    out.images.clear();
    out.first.assign(sites.size() + 1, 0);
    std::vector<std::pair<size_t, size_t>> hidden;  // (site, the site at its position)
    std::vector<SiteImage> mine;                    // the images of the current site
    double atoms = 0;
    out.made = 0;

    for (size_t i = 0; i < sites.size(); ++i) {
        if (i % kSitesBetweenStopChecks == 0 && zkLog::StopAsked()) return ImagesMade::stopped;
        if (atoms > mostAtoms || (double)out.made > mostImages) {
            // Beyond what may be built: the count so far is what the refusal says.
            for (size_t k = i; k < sites.size(); ++k) out.first[k + 1] = out.images.size();
            if (searched) *searched = atoms;
            return ImagesMade::tooMany;
        }
        const ATOMTYPE* site = sites[i];
        mine.clear();
        ofSite.clear();
        bool skip = false, unusable = false;
        size_t at = 0;  // the earlier site it lies on
        const float p[3] = {site->x, site->y, site->z};
        for (size_t j = 0; j < symop.size() && !skip; ++j) {
            float f[3];
            ++out.made;
            Matrix4d::Transform(symop[j]->m, p, f);
            if (!Usable(f[0]) || !Usable(f[1]) || !Usable(f[2])) {
                skip = unusable = true;
                break;
            }
            ATOMX fold;
            fold.x = f[0];
            fold.y = f[1];
            fold.z = f[2];
            Check_FC_Range1(fold);
            const SiteImage image{
                fold.x, fold.y, fold.z, (uint32_t)j, {fold.t[0], fold.t[1], fold.t[2]}};
            const float q[3] = {image.x, image.y, image.z};
            // A site's first images are few: compared one by one, cheaper than by position.
            // The fractional reach of a hundredth of an A passes over most of them at once.
            auto same = [&](uint32_t k) {
                const SiteImage& o = mine[k];
                const float d[3] = {image.x - o.x, image.y - o.y, image.z - o.z};
                for (int ax = 0; ax < 3; ++ax) {
                    const float a = std::fabs(d[ax]);
                    if (std::fmin(a, 1.0f - a) > (float)imageReach[ax] * 1.001f + 1e-6f)
                        return false;
                }
                return SameImage(image, o, plan.c_to_xyz);
            };
            bool again = false;
            if (mine.size() <= kImagesComparedOneByOne)
                for (uint32_t k = 0; k < mine.size() && !again; ++k) again = same(k);
            else
                again = ofSite.find(q, same);
            if (again) continue;
            skip = registry.find(q, [&](uint32_t k) {
                const float* s = &folded[3 * (size_t)k];
                if (!SameFoldedCoordinate(q[0], s[0]) || !SameFoldedCoordinate(q[1], s[1]) ||
                    !SameFoldedCoordinate(q[2], s[2]))
                    return false;
                at = registered[k];
                return true;
            });
            if (skip) break;  // an image of an earlier site: no atoms of its own
            mine.push_back(image);
            if (mine.size() == kImagesComparedOneByOne + 1)
                for (uint32_t k = 0; k < mine.size(); ++k) {
                    const float r[3] = {mine[k].x, mine[k].y, mine[k].z};
                    ofSite.add(r, k);
                }
            else if (mine.size() > kImagesComparedOneByOne + 1)
                ofSite.add(q, (uint32_t)(mine.size() - 1));
        }
        if (skip) {
            if (!unusable) hidden.emplace_back(i, at);
        } else if (!mine.empty()) {
            const float s[3] = {FoldedSiteCoordinate(site->x), FoldedSiteCoordinate(site->y),
                                FoldedSiteCoordinate(site->z)};
            registry.add(s, (uint32_t)registered.size());
            registered.push_back((uint32_t)i);
            folded.insert(folded.end(), s, s + 3);
            for (const SiteImage& image : mine)
                atoms += CountAtoms(image, plan.search, false, plan);
            out.images.insert(out.images.end(), mine.begin(), mine.end());
        }
        if (unusable)
            zkLog::Printf("%sSite %.7s was not built: its coordinates are not usable numbers.\n%s",
                          kFrame, site->label, kFrame);
        out.first[i + 1] = out.images.size();
    }
    if (searched) *searched = atoms;
    LogHiddenSites(sites, hidden);
    return ImagesMade::all;
}

bool AxisSpan(float x, float lo, float hi, bool inclusive, int tlo, int thi, int& first,
              int& last) {
    auto aboveLo = [&](int t) {
        float v = Shift(x, t);
        return inclusive ? v >= lo : v > lo;
    };
    auto belowHi = [&](int t) {
        float v = Shift(x, t);
        return inclusive ? v <= hi : v < hi;
    };
    if (thi <= tlo) return false;
    // Both tests are monotonic in t: bisect for the first t above lo ...
    long a = tlo, b = thi;  // answer in [a, b]; b means none
    while (a < b) {
        long m = a + (b - a) / 2;
        if (aboveLo((int)m))
            b = m;
        else
            a = m + 1;
    }
    if (a >= thi) return false;
    first = (int)a;
    // ... and for the last t below hi.
    a = first - 1;
    b = thi - 1;  // answer in [a, b]; a means none
    while (a < b) {
        long m = b - (b - a) / 2;
        if (belowHi((int)m))
            a = m;
        else
            b = m - 1;
    }
    if (a < first) return false;
    last = (int)a;
    return true;
}

double CountAtoms(const SiteImage& image, const float* range, bool inclusive,
                  const BuildPlan& plan) {
    const float p[3] = {image.x, image.y, image.z};
    double product = 1;
    for (int ax = 0; ax < 3; ++ax) {
        int first, last;
        if (!AxisSpan(p[ax], range[2 * ax], range[2 * ax + 1], inclusive, plan.tlo[ax],
                      plan.thi[ax], first, last))
            return 0;
        product *= (double)last - first + 1;
    }
    return product;
}

double CountAtoms(const SiteImages& im, const float* range, bool inclusive, const BuildPlan& plan) {
    double total = 0;
    for (const SiteImage& image : im.images) total += CountAtoms(image, range, inclusive, plan);
    return total;
}

void RefuseBuild(const char* what, double amount, double limit) {
    zkLog::Printf(
        "%sThe structure was not built: it would need %.0f %s,\nmore than the limit of %.0f."
        " Narrow the drawing range or the bond search\nbeyond the boundary.\n%s",
        kFrame, amount, what, limit, kFrame);
}

double SearchGridCells(const BuildPlan& plan, int g[3]) {
    g[0] = g[1] = g[2] = 0;
    if (plan.mode <= 0) return 0;
    const float* s = plan.search;
    for (int ax = 0; ax < 3; ++ax) {
        float span = std::ceil((s[2 * ax + 1] - s[2 * ax]) * (float)plan.n[ax]);
        g[ax] = span > 0 ? (int)span : 0;
    }
    return ((double)g[0] + 2) * ((double)g[1] + 2) * ((double)g[2] + 2);
}
