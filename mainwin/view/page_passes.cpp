// The order of the passes of a vector page over lattice planes.
#include "mainwin/view/page_passes.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether some point lies on the non-negative side of every constraint, the box's
// sides among them (so the set is bounded): such a set, if not empty, has a corner
// where three of the constraints' planes meet.
bool anyPointWithin(const std::vector<PlaneEquation>& all, double slack) {
    const size_t n = all.size();
    auto holds = [&](const double* p) {
        for (const PlaneEquation& e : all)
            if (planeValue(e, p) < -slack) return false;
        return true;
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            for (size_t k = j + 1; k < n; ++k) {
                const PlaneEquation &a = all[i], &b = all[j], &c = all[k];
                // Cramer's rule for a.x = -a3, b.x = -b3, c.x = -c3
                const double bc[3] = {b[1] * c[2] - b[2] * c[1], b[2] * c[0] - b[0] * c[2],
                                      b[0] * c[1] - b[1] * c[0]};
                const double det = a[0] * bc[0] + a[1] * bc[1] + a[2] * bc[2];
                if (std::fabs(det) < 1e-12) continue;
                const double ca[3] = {c[1] * a[2] - c[2] * a[1], c[2] * a[0] - c[0] * a[2],
                                      c[0] * a[1] - c[1] * a[0]};
                const double ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                                      a[0] * b[1] - a[1] * b[0]};
                double p[3];
                for (int d = 0; d < 3; ++d)
                    p[d] = -(a[3] * bc[d] + b[3] * ca[d] + c[3] * ab[d]) / det;
                if (holds(p)) return true;
            }
    return false;
}

struct Planner {
    const std::vector<PlaneEquation>& planes;
    const double* eye;
    const PageBounds* bounds;
    std::vector<PlaneEquation> box;  // the bounds' six sides, inwards
    double thin = 0;                 // a region thinner than this holds nothing
    std::vector<PagePass> passes;

    // Whether the half-spaces keep meet the bounds; with a plane, whether that plane
    // does within them. A region must be thicker than thin inside each of its planes
    // (between two planes that coincide lies nothing); a plane is drawn wherever it
    // touches its region.
    bool reaches(const std::vector<PlaneEquation>& keep, const PlaneEquation* plane) const {
        if (!bounds) return true;
        std::vector<PlaneEquation> all = box;
        const double inside = plane ? 0 : thin;
        for (const PlaneEquation& e : keep) all.push_back({e[0], e[1], e[2], e[3] - inside});
        if (plane) {
            all.push_back(*plane);
            all.push_back({-(*plane)[0], -(*plane)[1], -(*plane)[2], -(*plane)[3]});
        }
        return anyPointWithin(all, thin * 1e-3);
    }

    void add(size_t depth, std::vector<PlaneEquation>& keep) {
        if (depth == planes.size()) {
            passes.push_back({keep, -1});
            return;
        }
        const PlaneEquation& e = planes[depth];
        const double side = e[0] * eye[0] + e[1] * eye[1] + e[2] * eye[2] + e[3] * eye[3];
        const PlaneEquation toEye = side >= 0 ? e : PlaneEquation{-e[0], -e[1], -e[2], -e[3]};
        keep.push_back({-toEye[0], -toEye[1], -toEye[2], -toEye[3]});
        if (reaches(keep, nullptr)) add(depth + 1, keep);
        keep.pop_back();
        if (reaches(keep, &e)) passes.push_back({keep, (int)depth});
        keep.push_back(toEye);
        if (reaches(keep, nullptr)) add(depth + 1, keep);
        keep.pop_back();
    }
};

}  // namespace

double planeValue(const PlaneEquation& e, const double* p) {
    return e[0] * p[0] + e[1] * p[1] + e[2] * p[2] + e[3];
}

std::vector<PagePass> planePagePasses(const std::vector<PlaneEquation>& planes, const double* eye,
                                      const PageBounds* bounds) {
    Planner p{planes, eye, bounds, {}, 0, {}};
    if (bounds) {
        double size = 0;
        for (int d = 0; d < 3; ++d) {
            PlaneEquation lo{0, 0, 0, -bounds->lo[d]}, hi{0, 0, 0, bounds->hi[d]};
            lo[(size_t)d] = 1;
            hi[(size_t)d] = -1;
            p.box.push_back(lo);
            p.box.push_back(hi);
            size = std::max(size, bounds->hi[d] - bounds->lo[d]);
        }
        p.thin = 1e-4 * std::max(size, 1e-3);
    }
    std::vector<PlaneEquation> keep;
    p.add(0, keep);
    if (p.passes.empty()) p.passes.push_back({keep, -1});
    if (!p.passes.empty()) p.passes.back().compass = true;
    return std::move(p.passes);
}

size_t regionCount(const std::vector<PagePass>& passes) {
    return (size_t)std::count_if(passes.begin(), passes.end(),
                                 [](const PagePass& p) { return p.plane < 0 && !p.points; });
}
