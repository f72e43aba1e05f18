#include "model/build/build_estimate.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/build/bond_search.h"
#include "model/build/bond_search_rules.h"
#include "model/build/build_crystal.h"
#include "model/build/build_crystal_plan.h"
#include "model/build/cluster_builder.h"
#include "model/build/least_atoms.h"
#include "model/core/address_space.h"
#include "model/core/amount_text.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/proc_values.h"
#include "model/core/record_pool.h"
#include "model/math/matrix3d.h"

namespace {
// The sample build holds about this many atoms: enough for the ratios, quick to make.
const double kSampleAtoms = 8000;
// A molecule's sample takes every k-th site, up to about this many.
const double kClusterSampleAtoms = 4000;

// The bits of i well mixed (the finaliser of splitmix64): neighbouring indices land in
// unrelated classes.
uint64_t mixedHash(uint64_t i) {
    i = (i ^ (i >> 30)) * 0xBF58476D1CE4E5B9ull;
    i = (i ^ (i >> 27)) * 0x94D049BB133111EBull;
    return i ^ (i >> 31);
}

// The fit scale the load pipeline gives a crystal drawn within `range` (fractional):
// 0.9 over the largest half body diagonal, that of one cell for a range without extent.
double crystalFit(double (*c_to_xyz)[3], const float* range) {
    double r2 = 0;
    for (int pass = 0; pass < 2 && !(r2 > 1e-12); ++pass) {
        double half[3][3];
        for (int k = 0; k < 3; ++k) {
            double f[3] = {0, 0, 0};
            f[k] = pass == 0 ? 0.5 * ((double)range[2 * k + 1] - range[2 * k]) : 0.5;
            Matrix3d::Transform(c_to_xyz, f, half[k]);
        }
        static const int signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
        for (const auto& sg : signs) {
            double q = 0;
            for (int k = 0; k < 3; ++k) {
                const double v = sg[0] * half[0][k] + sg[1] * half[1][k] + half[2][k];
                q += v * v;
            }
            r2 = std::max(r2, q);
        }
    }
    return r2 > 1e-12 && std::isfinite(r2) ? 0.9 / std::sqrt(r2) : 1.0;
}

// While it lives, a build is a sample of another: it says nothing, as the build that is
// sampled says its messages itself.
using SampleBuildScope = zkLog::QuietScope;

// The marks a build leaves on the sites (flags, max_bonds), put back when it goes: a
// sample build works on the sites themselves rather than on copies of millions of them.
class SiteMarks {
  public:
    explicit SiteMarks(objVector<ATOMTYPE>& sites) : sites_(sites) {
        flags_.reserve(sites.size());
        bonds_.reserve(sites.size());
        for (const ATOMTYPE* s : sites) flags_.push_back(s->flags), bonds_.push_back(s->max_bonds);
    }
    ~SiteMarks() {
        for (size_t i = 0; i < sites_.size() && i < flags_.size(); ++i)
            sites_[i]->flags = flags_[i], sites_[i]->max_bonds = bonds_[i];
    }
    SiteMarks(const SiteMarks&) = delete;
    SiteMarks& operator=(const SiteMarks&) = delete;

  private:
    objVector<ATOMTYPE>& sites_;
    std::vector<uint8_t> flags_;
    std::vector<int> bonds_;
};

// Bonds and polyhedra per atom from a build of a block of cells (a part of one cell when
// a cell alone holds more than the sample), made from the images of the build it
// samples; false when the user asked the work to stop.
bool sampleBuild(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules, const SiteImages& im,
                 const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                 objVector<Matrix4d>& symop, int hbond, BuildCost& cost) {
    const double atoms = cost.atoms;
    double volume = 1;
    for (int ax = 0; ax < 3; ++ax)
        volume *= std::max(1.0, (double)boundary[2 * ax + 1] - boundary[2 * ax]);
    if (rules.empty() || !(atoms > 0) || !std::isfinite(volume)) return true;
    const double perCell = std::max(atoms / volume, 1.0);
    const float edge = (float)std::min(3.0, std::cbrt(kSampleAtoms / perCell));
    float range[6] = {0, edge, 0, edge, 0, edge};
    BuildPlan plan;
    objVector<ATOMX> sampleAtoms;
    objVector<_ATOMBONDS> sampleBonds;
    objVector<POLYHEDRON> samplePolyhedra;
    {
        SampleBuildScope sample;
        SiteMarks marks(sites);
        if (!PlanBuild(sites, rules, range, c_to_xyz, symop, false, plan)) return true;
        if (!BuildFromImages(sites, im, plan, sampleAtoms, rules, sampleBonds, c_to_xyz, xyz_to_c,
                             samplePolyhedra, hbond))
            return false;
    }
    // The ratios of the sample's middle third, away from its faces, where the atoms
    // have all their partners as they have within a large range.
    std::vector<bool> middle(sampleAtoms.size(), false);
    double n = 0, ends = 0, centres = 0, vertices = 0, ligands = 0;
    for (size_t i = 0; i < sampleAtoms.size(); ++i) {
        const ATOMX* a = sampleAtoms[i];
        float p[3] = {a->x, a->y, a->z}, f[3];
        Matrix3d::Transform(xyz_to_c, p, f);
        bool inside = true;
        for (int ax = 0; ax < 3; ++ax) inside = inside && edge / 3 <= f[ax] && f[ax] < 2 * edge / 3;
        if (!inside) continue;
        middle[i] = true;
        n += 1;
    }
    // Each bond counts half for each of its atoms in the middle.
    for (const _ATOMBONDS* b : sampleBonds)
        for (int e : {b->a, b->b})
            if (e >= 0 && (size_t)e < middle.size() && middle[(size_t)e]) ends += 1;
    for (const POLYHEDRON* p : samplePolyhedra)
        if (p->center_atom >= 0 && (size_t)p->center_atom < middle.size() &&
            middle[(size_t)p->center_atom]) {
            centres += 1;
            const double k = (double)sampleAtoms[(size_t)p->center_atom]->neighbours.size();
            ligands += k * k;
            for (const PolyFace* f : p->faces) vertices += (double)f->vertices.size();
        }
    if (n > 0) {
        cost.bonds = atoms * ends / 2 / n;
        cost.polyhedra = atoms * centres / n;
        cost.faceVertices = atoms * vertices / n;
        cost.ligands = atoms * ligands / n;
    }
    return true;
}

// The candidates beyond the drawing range that bonds may pull into the drawing, at most:
// those of the sites whose element a rule searching beyond the boundary bonds to an
// element present, within that rule's reach of the range (a molecule rule's anywhere in
// the search range, as it completes molecules atom by atom).
double pullableAtoms(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                     const SiteImages& im, const BuildPlan& plan, double (*xyz_to_c)[3]) {
    std::map<std::string, bool> pulls;  // per element present
    for (const ATOMTYPE* s : sites)
        pulls.emplace(std::string(s->symbol, strnlen(s->symbol, 3)), false);
    bool molecule = false;
    double reach = 0;
    for (const _BONDSINI* r : rules) {
        if (!r->beyond) continue;
        if (r->mode == 2) {
            molecule = true;
            continue;
        }
        bool any = false;
        for (auto& b : pulls)
            for (const auto& a : pulls) {
                const char c = RuleClass(*r, a.first.c_str(), b.first.c_str());
                if (c == 'o' || c == 'n') b.second = any = true;
            }
        if (any && std::isfinite(r->dmax)) reach = std::max(reach, (double)r->dmax);
        if (any && !std::isfinite(r->dmax)) molecule = true;
    }
    float widened[6];
    for (int ax = 0; ax < 3; ++ax) {
        const double len =
            std::sqrt(xyz_to_c[ax][0] * xyz_to_c[ax][0] + xyz_to_c[ax][1] * xyz_to_c[ax][1] +
                      xyz_to_c[ax][2] * xyz_to_c[ax][2]);
        const float by = molecule || !std::isfinite(len) ? 1e30f : (float)(reach * len);
        widened[2 * ax] = std::max(plan.search[2 * ax], plan.draw[2 * ax] - by);
        widened[2 * ax + 1] = std::min(plan.search[2 * ax + 1], plan.draw[2 * ax + 1] + by);
    }
    double pulled = 0;
    for (size_t i = 0; i + 1 < im.first.size() && i < sites.size(); ++i) {
        if (!molecule && !pulls[std::string(sites[i]->symbol, strnlen(sites[i]->symbol, 3))])
            continue;
        for (size_t k = im.first[i]; k < im.first[i + 1]; ++k)
            pulled += CountAtoms(im.images[k], widened, true, plan) -
                      CountAtoms(im.images[k], plan.draw, true, plan);
    }
    return pulled;
}

// The cost of building `boundary` of the phase's sites, under `rules`: the builder's own
// planning and images, then a sample build from those images. The sites are left as they
// were.
BuildCost crystalCost(objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules, const float range[6],
                      double (*c_to_xyz)[3], double (*xyz_to_c)[3], objVector<Matrix4d>& symop,
                      int hbond, bool sampleSmall, bool* stopped) {
    float b[6];
    for (int i = 0; i < 6; ++i) b[i] = range[i];
    BuildPlan plan;
    BuildCost cost;
    {
        zkLog::QuietScope quiet;  // the build says what it finds of the range itself
        if (!PlanBuild(sites, rules, b, c_to_xyz, symop, false, plan)) return cost;
    }
    SiteImages im;
    double generated = 0;
    ImagesMade made = ImagesMade::all;
    // Sites and operations alone may tell that the images would pass the atoms that can
    // be built: the build is then refused before they are made, as MakeImages would refuse
    // it once its count passed the bound.
    bool asked = false;
    const double least = leastImageAtoms(sites, symop, plan, (double)kMaxGeneratedAtoms, &asked);
    if (asked) made = ImagesMade::stopped;
    if (least > (double)kMaxGeneratedAtoms) {
        made = ImagesMade::tooMany;
        generated = least;
    }
    if (made == ImagesMade::all) {
        zkLog::QuietScope quiet;  // and of the sites
        made = MakeImages(sites, symop, plan, im, (double)kMaxGeneratedAtoms, &generated,
                          kSortedImageSeconds / kSecondsPerImage);
    }
    if (made == ImagesMade::stopped) {
        if (stopped) *stopped = true;
        return cost;
    }
    cost.generated = generated;
    cost.counted = made == ImagesMade::all;
    // Cut short, the images are at most every site's under every operation.
    cost.images = cost.counted ? (double)im.made : (double)sites.size() * (double)symop.size();
    int g[3];
    cost.gridCells = SearchGridCells(plan, g);
    cost.atoms = made == ImagesMade::all ? CountAtoms(im, plan.draw, true, plan) : generated;
    // The balls drawn: the atoms within the range and the candidates bonds pull in.
    const double drawn = made == ImagesMade::all && plan.mode > 0
                             ? cost.atoms + pullableAtoms(sites, rules, im, plan, xyz_to_c)
                             : cost.atoms;
    cost.cover = ballCover(drawn, crystalFit(c_to_xyz, b));
    const bool small = !(cost.atoms > kCostCheckedAtoms) && !(cost.cover > kCostCheckedCover);
    if (made == ImagesMade::all && !(generated > (double)kMaxGeneratedAtoms) &&
        !(cost.gridCells > kMaxGridCells) && (sampleSmall || !small) &&
        !sampleBuild(sites, rules, im, b, c_to_xyz, xyz_to_c, symop, hbond, cost)) {
        if (stopped) *stopped = true;
        return cost;
    }
    priceBuildCost(cost);
    return cost;
}

}  // namespace

void priceBuildCost(BuildCost& cost) {
    cost.bytes = cost.atoms * kBytesPerAtom + cost.bonds * kBytesPerBond +
                 cost.faceVertices * kBytesPerFaceVertex;
    cost.seconds = kSecondsPerBuild + cost.images * kSecondsPerImage +
                   cost.atoms * kSecondsPerAtom + cost.bonds * kSecondsPerBond +
                   cost.polyhedra * kSecondsPerPolyhedron + cost.ligands * kSecondsPerLigandSquare +
                   cost.faceVertices * kSecondsPerFaceVertex + cost.cover * kSecondsPerViewCovered;
}

BuildCost estimateBuildCost(Crystal& phase, const float range[6], int hbond) {
    return estimateBuildCost(phase, phase.bond_rules, range, hbond);
}

BuildCost estimateBuildCost(Crystal& phase, objVector<_BONDSINI>& rules, const float range[6],
                            int hbond, bool sampleSmall, bool* stopped) {
    return crystalCost(phase.sites, rules, range, phase.c_to_xyz, phase.xyz_to_c, phase.symop,
                       hbond, sampleSmall, stopped);
}

double ballCover(double atoms, double fit) {
    const double r = kPricedBallRadius * fit;
    return atoms * std::min(1.0, r * r);
}

BuildCost estimateClusterCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                              size_t connections, int hbond, bool sampleSmall, bool* stopped) {
    BuildCost cost;
    cost.molecule = true;
    const double n = (double)sites.size();
    cost.atoms = cost.generated = n;
    // The fit scale of the cluster builder: its cube about the sites' extent.
    double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (const ATOMTYPE* s : sites) {
        const double p[3] = {s->x, s->y, s->z};
        for (int ax = 0; ax < 3; ++ax)
            if (std::isfinite(p[ax]))
                lo[ax] = std::min(lo[ax], p[ax]), hi[ax] = std::max(hi[ax], p[ax]);
    }
    double extent = 0;
    for (int ax = 0; ax < 3; ++ax)
        if (hi[ax] > lo[ax]) extent = std::max(extent, hi[ax] - lo[ax]);
    cost.cover = ballCover(n, extent > 0 ? 2.0 / (extent * std::sqrt(3.0)) : 1.0);
    const bool small = !(n > kCostCheckedAtoms) && !(cost.cover > kCostCheckedCover);
    if (!rules.empty() && n > 0 && n <= (double)kMaxGeneratedAtoms && (sampleSmall || !small)) {
        // Bonds of a site in k, picked by a hash of its index rather than in steps of k
        // (which would meet the rows of a file's regular order): a pair is in the sample
        // with the chance 1 / k^2.
        const uint64_t k = (uint64_t)std::ceil(n / kClusterSampleAtoms);
        objVector<ATOMTYPE> copies;
        for (size_t i = 0; i < sites.size(); ++i)
            if (k == 1 || mixedHash(i) % k == 0) copies.push_back(new ATOMTYPE(*sites[i]));
        objVector<_BONDSINI> sampleRules;
        for (const _BONDSINI* r : rules) sampleRules.push_back(new _BONDSINI(*r));
        objVector<ATOMX> sampleAtoms;
        objVector<_ATOMBONDS> sampleBonds;
        objVector<POLYHEDRON> samplePolyhedra;
        aryVector<unsigned int*> none;
        _CELLPARAM cell;
        float center[3], offset[3];
        SampleBuildScope sample;
        bool asked = false;
        BuildCluster(copies, sampleAtoms, none, sampleRules, sampleBonds, cell, center, offset,
                     samplePolyhedra, hbond, &asked);
        if (asked) {
            if (stopped) *stopped = true;
            return cost;
        }
        const double f = copies.empty() ? 1.0 : (double)copies.size() / n;
        cost.bonds = std::min({(double)sampleBonds.size() / (f * f), n * (double)kMaxNeighbours / 2,
                               (double)kMaxBonds});
    }
    cost.bonds += (double)connections;
    priceBuildCost(cost);
    return cost;
}

BuildLimits buildLimitsFor(double available) {
    BuildLimits limits;
    limits.available = available;
    limits.bytes = kBuildMemoryShare * available;
    limits.seconds = kBuildSecondsLimit;
    return limits;
}

BuildLimits currentBuildLimits() {
    BuildLimits limits;
    double kb = procValueKb("/proc/meminfo", "MemAvailable:");
    long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (kb > 0)
        limits = buildLimitsFor(kb * 1024.0);
    else if (pages > 0 && size > 0)
        limits = buildLimitsFor((double)pages * (double)size);
    else
        limits = buildLimitsFor(HUGE_VAL);  // nothing known: the time alone limits the build
    // Under a limit on its address space (shared login machines set one) the process
    // may map far less than the machine has: what the limit leaves beyond the room the GL
    // driver keeps for its drawing, and the part of the record pool's range that records
    // may still take.
    const double left = addressSpaceLeft();
    const double mappable = (std::isfinite(left) ? std::max(0.0, left - drawingRoom()) : left) +
                            (double)recordPool::spareBytes();
    if (mappable < limits.available) {
        const double seconds = limits.seconds;
        limits = buildLimitsFor(mappable);
        limits.bytes = kProcessLimitShare * mappable;
        limits.seconds = seconds;
        limits.processLimit = true;
    }
    // The benchmarks time builds beyond the limit, to measure what it should be.
    if (const char* s = std::getenv("ZELK_BUILD_SECONDS")) {
        const double v = std::strtod(s, nullptr);
        if (v > 0) limits.seconds = v;
    }
    return limits;
}

BuildLimit buildLimitPassed(const BuildCost& cost, const BuildLimits& limits) {
    if (cost.generated > (double)kMaxGeneratedAtoms) return BuildLimit::atoms;
    if (cost.gridCells > kMaxGridCells) return BuildLimit::grid;
    if (cost.bytes > limits.bytes) return BuildLimit::memory;
    if (cost.seconds > limits.seconds) return BuildLimit::time;
    return BuildLimit::none;
}

std::string buildCostRefusal(const BuildCost& cost, const BuildLimits& limits) {
    const BuildLimit passed = buildLimitPassed(cost, limits);
    if (passed == BuildLimit::atoms)
        return std::string(cost.molecule ? "This molecule has " : "This range would build ") +
               (cost.counted ? "about " + amountText(cost.generated) + " atoms, more than the " +
                                   amountText((double)kMaxGeneratedAtoms) + " that can be built."
                             : "more than the " + amountText((double)kMaxGeneratedAtoms) +
                                   " atoms that can be built.") +
               (cost.molecule ? "" : " Narrow the drawing range.");
    if (passed == BuildLimit::grid)
        return "This range would need a bond search over about " + amountText(cost.gridCells) +
               " cells, more than the " + amountText(kMaxGridCells) +
               " it can hold. Narrow the drawing range or the bond lengths.";
    if (passed == BuildLimit::none) return std::string();
    const bool memory = passed == BuildLimit::memory;
    std::string why = std::string(cost.molecule ? "This molecule" : "This range") +
                      " would build " + (cost.counted ? "about " : "more than ") +
                      amountText(cost.atoms) + " atoms, " + amountText(cost.bonds) + " bonds and " +
                      amountText(cost.polyhedra) +
                      " polyhedra, which with their drawing take about " + bytesText(cost.bytes) +
                      " and " + secondsText(cost.seconds) + " of work";
    if (memory)
        why += "; a build may take " + bytesText(limits.bytes) + " of the " +
               bytesText(limits.available) +
               (limits.processLimit ? " the limits of this process leave it"
                                    : " this machine has available");
    else
        why +=
            ", while the window would not answer; a build may take " + secondsText(limits.seconds);
    return why + (cost.molecule ? ". Shorten the bond lengths or open a smaller molecule."
                                : ". Narrow the drawing range or the bond lengths.");
}
