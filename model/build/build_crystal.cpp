// The current crystal builder: atoms in the order site, image, tx, ty, tz, and a
// grid of cells over the search range for its bond search.
#include "model/build/build_crystal.h"

#include <cmath>
#include <utility>
#include <vector>

#include "model/build/bond_search.h"
#include "model/build/bond_search_filter.h"
#include "model/build/build_crystal_plan.h"
#include "model/core/log.h"

namespace {
// Images are heard for a stop this often.
const size_t kImagesBetweenStopChecks = 1024;

// Both ends of each range are inclusive, and a coordinate that is not a number is outside.
bool Inside(const float* range, float x, float y, float z) {
    return range[0] <= x && x <= range[1] && range[2] <= y && y <= range[3] && range[4] <= z &&
           z <= range[5];
}

// Grid cell of a coordinate of the search range, between 1 and g.
int GridCell(float v, float min, int n, int g) {
    // With min 0 and n 4, v = 0.3 gives 1.2 and so cell 2; v = min gives 0 and is raised to cell
    // 1. The limits are tested while c is still a float, so a huge value or one that is not a
    // number never reaches the int conversion.
    float c = std::ceil((v - min) * (float)n);
    if (!(c >= 1.0f)) return 1;
    if (c > (float)g) return g;
    return (int)c;
}
}  // namespace

// Works from cheap to costly: plan, images, size checks, and only then atoms. A refusal returns
// true with the lists already emptied; false is kept for a stop asked by the user.
bool BuildCrystal1(objVector<ATOMTYPE>& sites, objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                   objVector<_ATOMBONDS>& bonds, float* boundary, double (*c_to_xyz)[3],
                   double (*xyz_to_c)[3], objVector<Matrix4d>& symop,
                   objVector<POLYHEDRON>& polyhedra, int hbond) {
    atoms.clear();
    bonds.clear();
    polyhedra.clear();
    for (ATOMTYPE* s : sites) s->flags = 0, s->max_bonds = 0;
    BuildPlan plan;
    if (!PlanBuild(sites, rules, boundary, c_to_xyz, symop, false, plan)) return true;
    SiteImages im;
    double total = 0;
    const ImagesMade made = MakeImages(sites, symop, plan, im, (double)kMaxGeneratedAtoms, &total);
    if (made == ImagesMade::stopped) return false;
    if (made == ImagesMade::tooMany || total > (double)kMaxGeneratedAtoms) {
        RefuseBuild("atoms (candidates beyond the drawing range included)", total,
                    (double)kMaxGeneratedAtoms);
        return true;
    }
    int g[3];
    // The cell count stays a double until it has passed the limit; BuildFromImages converts it to
    // size_t only afterwards.
    const double nCells = SearchGridCells(plan, g);
    if (nCells > kMaxGridCells) {
        RefuseBuild("cells of the bond-search grid", nCells, kMaxGridCells);
        return true;
    }
    return BuildFromImages(sites, im, plan, atoms, rules, bonds, c_to_xyz, xyz_to_c, polyhedra,
                           hbond);
}

// Expects `atoms` to be empty on entry, since it appends and uses the position in the list as the
// atom's index. Each image is repeated over the search range, sorted into drawn atoms and outside
// candidates, and those that can bond are filed in the grid for SearchBonds1.
bool BuildFromImages(objVector<ATOMTYPE>& sites, const SiteImages& im, const BuildPlan& plan,
                     objVector<ATOMX>& atoms, objVector<_BONDSINI>& rules,
                     objVector<_ATOMBONDS>& bonds, double (*c_to_xyz)[3], double (*xyz_to_c)[3],
                     objVector<POLYHEDRON>& polyhedra, int hbond) {
    const float* s = plan.search;
    int g[3];
    const double nCells = SearchGridCells(plan, g);
    const double total = CountAtoms(im, plan.search, false, plan);

    objVector<ATOMX> outside;
    std::vector<SearchGrid::Item> items;
    std::vector<bool> searched;  // per site: some rule may bond its atoms
    if (plan.mode > 0) {
        items.reserve((size_t)total);
        searched = SitesInSearch(sites, rules);
    }
    atoms.reserve((size_t)total);
    // Two extra cells per axis leave a border around cells 1 to g, so a step of one cell in any
    // direction still gives a valid index. For g = 4, 3, 2, sx is 6 and sxy is 30, and cell (1, 1,
    // 1) has index 30 + 6 + 1 = 37.
    const size_t sx = (size_t)g[0] + 2, sxy = sx * ((size_t)g[1] + 2);

    size_t made = 0;
    // The images of site i run from first[i] up to, but not including, first[i + 1]. Writing the
    // test as i + 1 < size also copes with an empty `first`.
    for (size_t i = 0; i + 1 < im.first.size() && i < sites.size(); ++i)
        for (size_t k = im.first[i]; k < im.first[i + 1]; ++k) {
            // `made` runs on across sites, so many sites with few images each still reach the stop
            // check.
            if (++made % kImagesBetweenStopChecks == 0 && zkLog::StopAsked()) {
                atoms.clear();
                return false;
            }
            const SiteImage& img = im.images[k];
            const float p[3] = {img.x, img.y, img.z};
            int first[3], last[3];
            bool any = true;
            for (int ax = 0; ax < 3 && any; ++ax)
                any = AxisSpan(p[ax], s[2 * ax], s[2 * ax + 1], false, plan.tlo[ax], plan.thi[ax],
                               first[ax], last[ax]);
            // The axis loop ends at the first axis without a translation, which leaves the spans
            // of later axes unset; they must not be used.
            if (!any) continue;
            // Changing this nesting renumbers the atoms, and with them the indices that project
            // files hold.
            for (int tx = first[0]; tx <= last[0]; ++tx)
                for (int ty = first[1]; ty <= last[1]; ++ty)
                    for (int tz = first[2]; tz <= last[2]; ++tz) {
                        const float f[3] = {Shift(p[0], tx), Shift(p[1], ty), Shift(p[2], tz)};
                        int32_t index;
                        ATOMX* atom;
                        if (Inside(plan.draw, f[0], f[1], f[2])) {
                            // Taken before push_back, so it is the position the new atom is about
                            // to get.
                            index = (int32_t)atoms.size();
                            atom = CreateAtom(f, c_to_xyz, img, (int)i, tx, ty, tz, 1);
                            atoms.push_back(atom);
                        } else if (plan.mode > 0 && searched[i]) {
                            // Candidates are numbered downwards from -1, so the sign tells the two
                            // lists apart: outside[0] is -1, outside[1] is -2, and -1 - index
                            // gives the position back.
                            index = -1 - (int32_t)outside.size();
                            atom = CreateAtom(f, c_to_xyz, img, (int)i, tx, ty, tz, 0);
                            outside.push_back(atom);
                        } else {
                            continue;  // a candidate no rule could pull in
                        }
                        // Atoms no rule can bond take no part in the search: coinciding
                        // sites of such an element would crowd its cells by the thousand.
                        if (plan.mode > 0 && searched[i]) {
                            // The cell comes from the fractional position, measured from the lower
                            // search limit of each axis, while the item stores the transformed
                            // coordinates of the atom.
                            size_t cell = (size_t)GridCell(f[2], s[4], plan.n[2], g[2]) * sxy +
                                          (size_t)GridCell(f[1], s[2], plan.n[1], g[1]) * sx +
                                          (size_t)GridCell(f[0], s[0], plan.n[0], g[0]);
                            items.push_back(
                                {(uint32_t)cell, index, (uint32_t)i, {atom->x, atom->y, atom->z}});
                        }
                    }
        }
    if (plan.mode == 0) return true;  // no rules: no bonds, no polyhedra

    SearchGrid grid;
    grid.Build((size_t)nCells, items);
    // Swapping with an empty vector gives the memory back before the search starts; clear() would
    // keep the capacity.
    std::vector<SearchGrid::Item>().swap(items);
    const int counts[6] = {plan.n[0], plan.n[1], plan.n[2], g[0], g[1], g[2]};
    if (SearchBonds1(sites, atoms, outside, rules, bonds, xyz_to_c, polyhedra, grid, plan.search,
                     counts, hbond))
        return true;
    // The search may have stopped halfway, so its partial results are dropped and false again
    // means that all three lists are empty.
    atoms.clear();
    bonds.clear();
    polyhedra.clear();
    return false;
}
