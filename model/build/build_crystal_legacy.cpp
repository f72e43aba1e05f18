// The legacy crystal builder (project files of format version 0): atoms in the
// order site, tx, ty, tz, image, with per-site lists of candidates near and far
// beyond the drawing range for its bond search.
#include <memory>

#include "model/build/bond_search.h"
#include "model/build/build_crystal.h"
#include "model/build/build_crystal_plan.h"
#include "model/core/log.h"

namespace {
// Lattice translations are heard for a stop this often.
const size_t kTranslationsBetweenStopChecks = 256;

// Both ends of each low/high pair count as inside, and a NaN coordinate fails every comparison, so
// it is outside.
bool Within(const float* range, const float* f) {
    return range[0] <= f[0] && f[0] <= range[1] && range[2] <= f[1] && f[1] <= range[3] &&
           range[4] <= f[2] && f[2] <= range[5];
}
}  // namespace

// Plans the build, makes the distinct images, checks the size, then sorts translated images into
// drawn atoms and per-site candidates for SearchBonds. A refused build still returns true, with
// atoms, bonds and polyhedra empty; false means a stop was asked or SearchBonds returned false.
bool BuildCrystal(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                  objVector<_ATOMBONDS>& bonds, float* boundary, double (*c_to_xyz)[3],
                  double (*xyz_to_c)[3], objVector<Matrix4d>& symop,
                  objVector<POLYHEDRON>& polyhedra, int hbond) {
    atoms.clear();
    for (ATOMTYPE* s : sites) s->flags = 0, s->max_bonds = 0;
    BuildPlan plan;
    bool usable = PlanBuild(sites, rules, boundary, c_to_xyz, symop, true, plan);
    SiteImages im;
    if (usable) {
        // Every atom kept lies in the search range; the loops visit its whole box.
        double total = 0;
        const ImagesMade made =
            MakeImages(sites, symop, plan, im, (double)kMaxGeneratedAtoms, &total);
        if (made == ImagesMade::stopped) {
            bonds.clear();
            polyhedra.clear();
            return false;
        }
        // MakeImages counts with open limits, while Within includes them, so the total is taken
        // again. After tooMany the images are incomplete and the total stays the least count.
        if (made == ImagesMade::all) total = CountAtoms(im, plan.search, true, plan);
        const double box = LegacyBox(plan);
        // Few atoms may still need many visits, so the box is bounded as well. A drawing range of
        // 0 to 1 in mode 1 with one sub-cell gives translations -2 to 2 per axis, hence 125 visits
        // per image.
        if (made == ImagesMade::tooMany || total > (double)kMaxGeneratedAtoms) {
            RefuseBuild("atoms (candidates beyond the drawing range included)", total,
                        (double)kMaxGeneratedAtoms);
            usable = false;
        } else if (box * (double)im.images.size() > kMaxLegacyVisits) {
            RefuseBuild("lattice translations", box * (double)im.images.size(), kMaxLegacyVisits);
            usable = false;
        }
    }
    if (!usable) {
        bonds.clear();
        polyhedra.clear();
        return true;
    }

    const size_t nSites = sites.size();
    std::unique_ptr<objVector<ATOMX>[]> near(new objVector<ATOMX>[nSites]);
    // Only mode 3 fills far lists; in other modes SearchBonds receives a null pointer here.
    std::unique_ptr<objVector<ATOMX>[]> far(plan.mode == 3 ? new objVector<ATOMX>[nSites]
                                                           : nullptr);
    size_t visited = 0;
    for (size_t i = 0; i < nSites; ++i) {
        const size_t k0 = im.first[i], k1 = im.first[i + 1];
        // A hidden or unusable site has no images, so its box need not be walked.
        if (k0 == k1) continue;
        for (int tx = plan.tlo[0]; tx < plan.thi[0]; ++tx)
            for (int ty = plan.tlo[1]; ty < plan.thi[1]; ++ty)
                for (int tz = plan.tlo[2]; tz < plan.thi[2]; ++tz) {
                    // The counter runs on across sites, so many sites with small boxes still reach
                    // the check.
                    if (++visited % kTranslationsBetweenStopChecks == 0 && zkLog::StopAsked()) {
                        atoms.clear();
                        bonds.clear();
                        polyhedra.clear();
                        return false;
                    }
                    for (size_t k = k0; k < k1; ++k) {
                        const SiteImage& img = im.images[k];
                        const float f[3] = {Shift(img.x, tx), Shift(img.y, ty), Shift(img.z, tz)};
                        // The ranges nest, so the narrowest is tested first and an atom lands in
                        // one list only. In mode 3 with range 0 to 1 and four sub-cells, 0.5 is
                        // drawn, 1.5 is near and 2.5 is far.
                        if (Within(plan.draw, f))
                            atoms.push_back(CreateAtom(f, c_to_xyz, img, (int)i, tx, ty, tz, 1));
                        else if (plan.mode > 0 && Within(plan.nearRange, f))
                            near[i].push_back(CreateAtom(f, c_to_xyz, img, (int)i, tx, ty, tz, 1));
                        else if (plan.mode == 3 && Within(plan.search, f))
                            far[i].push_back(CreateAtom(f, c_to_xyz, img, (int)i, tx, ty, tz, 1));
                    }
                }
    }
    im.images.clear();
    // The candidates left in the lists are deleted with them.
    if (SearchBonds(sites, atoms, near.get(), far.get(), plan.nearRange, xyz_to_c, rules, bonds,
                    polyhedra, hbond))
        return true;
    atoms.clear();
    bonds.clear();
    polyhedra.clear();
    return false;
}

double LegacyBox(const BuildPlan& plan) {
    double box = 1;
    // Subtracting as double avoids int overflow; an axis without translations makes the whole box
    // 0.
    for (int ax = 0; ax < 3; ++ax)
        box *= plan.thi[ax] > plan.tlo[ax] ? (double)plan.thi[ax] - plan.tlo[ax] : 0.0;
    return box;
}
