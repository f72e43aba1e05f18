#include "model/build/build_estimate.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "model/build/bond_search.h"
#include "model/build/build_crystal.h"
#include "model/build/build_crystal_plan.h"
#include "model/build/cluster_builder.h"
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

// Sample builds running on this thread. A sample build is priced by the build it
// samples, never by a cost check of its own: a sample whose atoms lie on one another by
// the thousand is as costly to check as the build, and each check would build a smaller
// sample again without end.
thread_local int t_sampleBuilds = 0;

// While it lives, builds are samples: no cost check, and no messages, which the build
// that is sampled says itself.
class SampleBuildScope {
  public:
    SampleBuildScope() { ++t_sampleBuilds; }
    ~SampleBuildScope() { --t_sampleBuilds; }
    SampleBuildScope(const SampleBuildScope&) = delete;
    SampleBuildScope& operator=(const SampleBuildScope&) = delete;

  private:
    zkLog::QuietScope quiet_;
};

}  // namespace

void priceBuildCost(BuildCost& cost) {
    cost.bytes = cost.atoms * kBytesPerAtom + cost.bonds * kBytesPerBond +
                 cost.faceVertices * kBytesPerFaceVertex;
    cost.seconds = kSecondsPerBuild + cost.atoms * kSecondsPerAtom + cost.bonds * kSecondsPerBond +
                   cost.polyhedra * kSecondsPerPolyhedron + cost.ligands * kSecondsPerLigandSquare +
                   cost.faceVertices * kSecondsPerFaceVertex + cost.cover * kSecondsPerViewCovered;
}

BuildCost estimateBuildCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                            const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                            objVector<Matrix4d>& symop, int hbond, double atoms) {
    BuildCost cost;
    cost.atoms = atoms;
    cost.generated = atoms;
    cost.cover = ballCover(atoms, crystalFit(c_to_xyz, boundary));
    double volume = 1;
    for (int ax = 0; ax < 3; ++ax)
        volume *= std::max(1.0, (double)boundary[2 * ax + 1] - boundary[2 * ax]);
    if (!rules.empty() && atoms > 0 && std::isfinite(volume)) {
        // Bonds and polyhedra per atom from a build of a block of cells (a part of one
        // cell when a cell alone holds more than the sample); the sites are copied, as
        // building resets their counts.
        const double perCell = std::max(atoms / volume, 1.0);
        const float edge = (float)std::min(3.0, std::cbrt(kSampleAtoms / perCell));
        float range[6] = {0, edge, 0, edge, 0, edge};
        objVector<ATOMTYPE> copies;
        for (const ATOMTYPE* s : sites) copies.push_back(new ATOMTYPE(*s));
        objVector<ATOMX> sampleAtoms;
        objVector<_ATOMBONDS> sampleBonds;
        objVector<POLYHEDRON> samplePolyhedra;
        SampleBuildScope sample;
        BuildCrystal1(copies, sampleAtoms, rules, sampleBonds, range, c_to_xyz, xyz_to_c, symop,
                      samplePolyhedra, hbond);
        // The ratios of the sample's middle third, away from its faces, where the atoms
        // have all their partners as they have within a large range.
        std::vector<bool> middle(sampleAtoms.size(), false);
        double n = 0, ends = 0, centres = 0, vertices = 0, ligands = 0;
        for (size_t i = 0; i < sampleAtoms.size(); ++i) {
            const ATOMX* a = sampleAtoms[i];
            float p[3] = {a->x, a->y, a->z}, f[3];
            Matrix3d::Transform(xyz_to_c, p, f);
            bool inside = true;
            for (int ax = 0; ax < 3; ++ax)
                inside = inside && edge / 3 <= f[ax] && f[ax] < 2 * edge / 3;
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
    }
    priceBuildCost(cost);
    return cost;
}

BuildCost estimateBuildCost(Crystal& phase, const float range[6], int hbond) {
    return estimateBuildCost(phase, phase.bond_rules, range, hbond);
}

BuildCost estimateBuildCost(Crystal& phase, objVector<_BONDSINI>& rules, const float range[6],
                            int hbond, bool sampleSmall) {
    // The builder's own planning, on copies of the sites: planning resets site flags.
    objVector<ATOMTYPE> sites;
    for (const ATOMTYPE* s : phase.sites) sites.push_back(new ATOMTYPE(*s));
    float b[6];
    for (int i = 0; i < 6; ++i) b[i] = range[i];
    BuildPlan plan;
    if (!PlanBuild(sites, rules, b, phase.c_to_xyz, phase.symop, false, plan)) return BuildCost();
    SiteImages im;
    MakeImages(sites, phase.symop, plan, im);
    const double atoms = CountAtoms(im, plan.draw, true, plan);
    const double generated = CountAtoms(im, plan.search, false, plan);
    if (generated > (double)kMaxGeneratedAtoms) {
        BuildCost cost;  // refused by the atom limit before any sample is built
        cost.atoms = atoms;
        cost.generated = generated;
        priceBuildCost(cost);
        return cost;
    }
    if (!sampleSmall && !(atoms > kCostCheckedAtoms) &&
        !(ballCover(atoms, crystalFit(phase.c_to_xyz, b)) > kCostCheckedCover)) {
        BuildCost cost;
        cost.atoms = cost.generated = atoms;
        cost.cover = ballCover(atoms, crystalFit(phase.c_to_xyz, b));
        priceBuildCost(cost);
        return cost;
    }
    BuildCost cost = estimateBuildCost(phase.sites, rules, b, phase.c_to_xyz, phase.xyz_to_c,
                                       phase.symop, hbond, atoms);
    // Candidates beyond the range that the bonds pull in are drawn too: where the range is
    // small beside the bond lengths, they are many.
    cost.generated = generated;
    cost.cover = ballCover(generated, crystalFit(phase.c_to_xyz, b));
    priceBuildCost(cost);
    return cost;
}

double ballCover(double atoms, double fit) {
    const double r = kPricedBallRadius * fit;
    return atoms * std::min(1.0, r * r);
}

BuildCost estimateClusterCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                              size_t connections, int hbond, bool sampleSmall) {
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
        BuildCluster(copies, sampleAtoms, none, sampleRules, sampleBonds, cell, center, offset,
                     samplePolyhedra, hbond);
        const double f = copies.empty() ? 1.0 : (double)copies.size() / n;
        cost.bonds = std::min({(double)sampleBonds.size() / (f * f), n * (double)kMaxNeighbours / 2,
                               (double)kMaxBonds});
    }
    cost.bonds += (double)connections;
    priceBuildCost(cost);
    return cost;
}

bool refuseCostlyBuild(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                       const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                       objVector<Matrix4d>& symop, int hbond, double atoms) {
    if (t_sampleBuilds > 0) return false;
    if (!(atoms > kCostCheckedAtoms) &&
        !(ballCover(atoms, crystalFit(c_to_xyz, boundary)) > kCostCheckedCover))
        return false;
    const BuildCost cost =
        estimateBuildCost(sites, rules, boundary, c_to_xyz, xyz_to_c, symop, hbond, atoms);
    const std::string why = buildCostRefusal(cost, currentBuildLimits());
    if (why.empty()) return false;
    zkLog::Printf("%s\n", why.c_str());
    return true;
}

bool refuseCostlyCluster(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                         size_t connections, int hbond) {
    const std::string why = buildCostRefusal(
        estimateClusterCost(sites, rules, connections, hbond, false), currentBuildLimits());
    if (why.empty()) return false;
    zkLog::Printf("%s\n", why.c_str());
    return true;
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
    // may map far less than the machine has: what the limit leaves, and the part of the
    // record pool's range that records may still take.
    const double mappable = addressSpaceLeft() + (double)recordPool::spareBytes();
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
    if (cost.bytes > limits.bytes) return BuildLimit::memory;
    if (cost.seconds > limits.seconds) return BuildLimit::time;
    return BuildLimit::none;
}

std::string buildCostRefusal(const BuildCost& cost, const BuildLimits& limits) {
    const BuildLimit passed = buildLimitPassed(cost, limits);
    if (passed == BuildLimit::atoms)
        return std::string(cost.molecule ? "This molecule has " : "This range would build ") +
               "about " + amountText(cost.generated) + " atoms, more than the " +
               amountText((double)kMaxGeneratedAtoms) + " that can be built." +
               (cost.molecule ? "" : " Narrow the drawing range.");
    if (passed == BuildLimit::none) return std::string();
    const bool memory = passed == BuildLimit::memory;
    std::string why = std::string(cost.molecule ? "This molecule" : "This range") +
                      " would build about " + amountText(cost.atoms) + " atoms, " +
                      amountText(cost.bonds) + " bonds and " + amountText(cost.polyhedra) +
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
