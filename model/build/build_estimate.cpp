#include "model/build/build_estimate.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/build/build_crystal.h"
#include "model/build/build_crystal_plan.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/math/matrix3d.h"

namespace {
// The sample build holds about this many atoms: enough for the ratios, quick to make.
const double kSampleAtoms = 8000;

std::string Amount(double v) {
    char buf[32];
    if (v >= 1e6)
        std::snprintf(buf, sizeof buf, "%.1f million", v / 1e6);
    else
        std::snprintf(buf, sizeof buf, "%.0f", v);
    return buf;
}

std::string Seconds(double v) {
    char buf[32];
    if (v >= 120)
        std::snprintf(buf, sizeof buf, "%.0f minutes", v / 60);
    else
        std::snprintf(buf, sizeof buf, "%.0f s", std::max(v, 1.0));
    return buf;
}

// The memory and time of what the cost counts.
void Price(BuildCost& cost) {
    cost.bytes = cost.atoms * kBytesPerAtom + cost.bonds * kBytesPerBond +
                 cost.faceVertices * kBytesPerFaceVertex;
    cost.seconds = cost.atoms * kSecondsPerAtom + cost.bonds * kSecondsPerBond +
                   cost.faceVertices * kSecondsPerFaceVertex;
}

std::string Bytes(double v) {
    char buf[32];
    if (v >= 1024.0 * 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f GB", v / (1024.0 * 1024 * 1024));
    else
        std::snprintf(buf, sizeof buf, "%.0f MB", v / (1024.0 * 1024));
    return buf;
}

// A value in kB of /proc/meminfo; -1 when absent.
double MeminfoKb(const char* key) {
    FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            kb = std::strtod(line + n + 1, nullptr);
            break;
        }
    std::fclose(f);
    return kb;
}
}  // namespace

BuildCost EstimateBuildCost(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                            const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                            objVector<Matrix4d>& symop, int hbond, double atoms) {
    BuildCost cost;
    cost.atoms = atoms;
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
        BuildCrystal1(copies, sampleAtoms, rules, sampleBonds, range, c_to_xyz, xyz_to_c, symop,
                      samplePolyhedra, hbond);
        // The ratios of the sample's middle third, away from its faces, where the atoms
        // have all their partners as they have within a large range.
        std::vector<bool> middle(sampleAtoms.size(), false);
        double n = 0, ends = 0, centres = 0, vertices = 0;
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
                for (const PolyFace* f : p->faces) vertices += (double)f->vertices.size();
            }
        if (n > 0) {
            cost.bonds = atoms * ends / 2 / n;
            cost.polyhedra = atoms * centres / n;
            cost.faceVertices = atoms * vertices / n;
        }
    }
    Price(cost);
    return cost;
}

BuildCost EstimateBuildCost(Crystal& phase, const float range[6], int hbond) {
    return EstimateBuildCost(phase, phase.bond_rules, range, hbond);
}

BuildCost EstimateBuildCost(Crystal& phase, objVector<_BONDSINI>& rules, const float range[6],
                            int hbond) {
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
    if (CountAtoms(im, plan.search, false, plan) > (double)kMaxGeneratedAtoms) {
        BuildCost cost;  // refused by the atom limit before any sample is built
        cost.atoms = atoms;
        Price(cost);
        return cost;
    }
    return EstimateBuildCost(phase.sites, rules, b, phase.c_to_xyz, phase.xyz_to_c, phase.symop,
                             hbond, atoms);
}

bool RefuseCostlyBuild(const objVector<ATOMTYPE>& sites, objVector<_BONDSINI>& rules,
                       const float* boundary, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                       objVector<Matrix4d>& symop, int hbond, double atoms) {
    if (!(atoms > kCostCheckedAtoms)) return false;
    const BuildCost cost =
        EstimateBuildCost(sites, rules, boundary, c_to_xyz, xyz_to_c, symop, hbond, atoms);
    const std::string why = BuildCostRefusal(cost, CurrentBuildLimits());
    if (why.empty()) return false;
    zkLog::Printf("%s\n", why.c_str());
    return true;
}

BuildLimits BuildLimitsFor(double available) {
    BuildLimits limits;
    limits.available = available;
    limits.bytes = kBuildMemoryShare * available;
    limits.seconds = kBuildSecondsLimit;
    return limits;
}

BuildLimits CurrentBuildLimits() {
    double kb = MeminfoKb("MemAvailable");
    if (kb > 0) return BuildLimitsFor(kb * 1024.0);
    long pages = sysconf(_SC_AVPHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && size > 0) return BuildLimitsFor((double)pages * (double)size);
    return BuildLimitsFor(HUGE_VAL);  // nothing known: the time alone limits the build
}

std::string BuildCostRefusal(const BuildCost& cost, const BuildLimits& limits) {
    const bool memory = cost.bytes > limits.bytes, time = cost.seconds > limits.seconds;
    if (!memory && !time) return std::string();
    std::string why = "This range would build about " + Amount(cost.atoms) + " atoms, " +
                      Amount(cost.bonds) + " bonds and " + Amount(cost.polyhedra) +
                      " polyhedra, which with their drawing take about " + Bytes(cost.bytes) +
                      " and " + Seconds(cost.seconds) + " of work";
    if (memory)
        why += "; a build may take " + Bytes(limits.bytes) + " of the " + Bytes(limits.available) +
               " this machine has available";
    else
        why += ", while the window would not answer; a build may take " + Seconds(limits.seconds);
    return why + ". Narrow the drawing range or the bond lengths.";
}
