#include "model/build/build_crystal_plan.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "model/core/log.h"

namespace {
const char* kFrame = "======================================================\n";

// Sub-cell lists of the site registry are bounded so that a huge asymmetric unit
// without bond rules cannot make the registry itself exhaust memory.
const long kMaxSubCells = 1L << 24;

// The registry's sub-cell of a folded coordinate.
int SubCell(float v, int n) {
    int c = (int)std::floor(v * (float)n);
    return std::clamp(c, 0, n - 1);
}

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

// Whether two folded images lie within kSameImage A of each other, across the cell
// faces too.
bool SameImage(const ATOMX& a, const ATOMX& b, const double (*c_to_xyz)[3]) {
    double d[3] = {(double)a.x - b.x, (double)a.y - b.y, (double)a.z - b.z};
    for (double& v : d) v -= std::round(v);
    double sum = 0;
    for (int r = 0; r < 3; ++r) {
        double x = c_to_xyz[r][0] * d[0] + c_to_xyz[r][1] * d[1] + c_to_xyz[r][2] * d[2];
        sum += x * x;
    }
    return sum < kSameImage * kSameImage;
}

}  // namespace

void MakeImages(objVector<ATOMTYPE>& sites, objVector<Matrix4d>& symop, const BuildPlan& plan,
                SiteImages& out) {
    const int* n = plan.n;
    const size_t nSub = (size_t)n[0] * n[1] * n[2];
    // Registry of the sites already built, as linked lists per sub-cell.
    std::vector<int32_t> head(nSub, -1), next(sites.size(), -1);
    out.images.clear();
    out.first.assign(sites.size() + 1, 0);
    std::vector<ATOMX*> list;
    std::vector<std::pair<size_t, size_t>> hidden;  // (site, the site at its position)

    for (size_t i = 0; i < sites.size(); ++i) {
        ATOMTYPE* site = sites[i];
        site->flags = 0;
        site->max_bonds = 0;
        list.clear();
        bool skip = false, unusable = false;
        const float p[3] = {site->x, site->y, site->z};
        for (size_t j = 0; j < symop.size() && !skip; ++j) {
            ATOMX* atom = new ATOMX;
            float f[3];
            Matrix4d::Transform(symop[j]->m, p, f);
            if (!Usable(f[0]) || !Usable(f[1]) || !Usable(f[2])) {
                delete atom;
                skip = unusable = true;
                break;
            }
            atom->x = f[0];
            atom->y = f[1];
            atom->z = f[2];
            atom->symop = (uint32_t)j;
            Check_FC_Range1(*atom);
            bool duplicate = false;
            for (ATOMX* im : list)
                if (SameImage(*atom, *im, plan.c_to_xyz)) {
                    delete atom;
                    duplicate = true;
                    break;
                }
            if (duplicate) continue;
            size_t cell = ((size_t)SubCell(atom->z, n[2]) * n[1] + SubCell(atom->y, n[1])) * n[0] +
                          SubCell(atom->x, n[0]);
            for (int32_t s = head[cell]; s >= 0; s = next[(size_t)s]) {
                const ATOMTYPE* other = sites[(size_t)s];
                if (CheckDuplicate(atom, other->x, other->y, other->z, true)) {
                    skip = true;  // an image of an earlier site: no atoms of its own
                    hidden.emplace_back(i, (size_t)s);
                    break;
                }
            }
            if (!skip) list.push_back(atom);
        }
        if (skip) {
            for (ATOMX* a : list) delete a;
            list.clear();
        } else if (!list.empty()) {
            size_t cell =
                ((size_t)SubCell(list[0]->z, n[2]) * n[1] + SubCell(list[0]->y, n[1])) * n[0] +
                SubCell(list[0]->x, n[0]);
            next[i] = head[cell];
            head[cell] = (int32_t)i;
        }
        if (unusable)
            zkLog::Printf("%sSite %.7s was not built: its coordinates are not usable numbers.\n%s",
                          kFrame, site->label, kFrame);
        for (ATOMX* a : list) out.images.push_back(a);
        out.first[i + 1] = out.images.size();
    }
    LogHiddenSites(sites, hidden);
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

double CountAtoms(const SiteImages& im, const float* range, bool inclusive, const BuildPlan& plan) {
    double total = 0;
    for (const ATOMX* a : im.images) {
        const float p[3] = {a->x, a->y, a->z};
        double product = 1;
        for (int ax = 0; ax < 3; ++ax) {
            int first, last;
            if (!AxisSpan(p[ax], range[2 * ax], range[2 * ax + 1], inclusive, plan.tlo[ax],
                          plan.thi[ax], first, last)) {
                product = 0;
                break;
            }
            product *= (double)last - first + 1;
        }
        total += product;
    }
    return total;
}

void RefuseBuild(const char* what, double amount, double limit) {
    zkLog::Printf(
        "%sThe structure was not built: it would need %.0f %s,\nmore than the limit of %.0f."
        " Narrow the drawing range or the bond search\nbeyond the boundary.\n%s",
        kFrame, amount, what, limit, kFrame);
}
