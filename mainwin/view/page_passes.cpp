// The order of the passes of a vector page over lattice planes.
#include "mainwin/view/page_passes.h"

namespace {

struct Planner {
    const std::vector<PlaneEquation>& planes;
    const double* eye;
    std::vector<PagePass> passes;

    void add(size_t depth, std::vector<PlaneEquation>& keep) {
        if (depth == planes.size()) {
            passes.push_back({keep, -1});
            return;
        }
        const PlaneEquation& e = planes[depth];
        const double side = e[0] * eye[0] + e[1] * eye[1] + e[2] * eye[2] + e[3] * eye[3];
        const PlaneEquation toEye = side >= 0 ? e : PlaneEquation{-e[0], -e[1], -e[2], -e[3]};
        keep.push_back({-toEye[0], -toEye[1], -toEye[2], -toEye[3]});
        add(depth + 1, keep);
        keep.pop_back();
        passes.push_back({keep, (int)depth});
        keep.push_back(toEye);
        add(depth + 1, keep);
        keep.pop_back();
    }
};

}  // namespace

double planeValue(const PlaneEquation& e, const double* p) {
    return e[0] * p[0] + e[1] * p[1] + e[2] * p[2] + e[3];
}

std::vector<PagePass> planePagePasses(const std::vector<PlaneEquation>& planes, const double* eye) {
    Planner p{planes, eye, {}};
    std::vector<PlaneEquation> keep;
    p.add(0, keep);
    if (!p.passes.empty()) p.passes.back().compass = true;
    return std::move(p.passes);
}
