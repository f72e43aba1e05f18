// Normalisation of the input of a build: bond-rule modes of old project files and
// the displacement parameters of the sites.
#include <cmath>

#include "model/build/load_pipeline.h"
#include "model/core/scene.h"

namespace {

// Whether the fixed symbol field holds "XX" anywhere (the field may be unterminated).
bool holdsAny(const char* s) {
    for (int i = 0; i + 1 < 3 && s[i]; ++i)
        if (s[i] == 'X' && s[i + 1] == 'X') return true;
    return false;
}

const double kDegToRad = 0.0174533;
const double k8Pi2 = 78.956835;
const double k6Pi2 = 59.2176264;

struct Reciprocal {
    double a, b, c;           // a*, b*, c*
    double cosA, cosB, cosG;  // cos alpha*, cos beta*, cos gamma*
};

Reciprocal reciprocalOf(const _CELLPARAM& cell) {
    double ca = std::cos(cell.alpha * kDegToRad), cb = std::cos(cell.beta * kDegToRad),
           cg = std::cos(cell.gamma * kDegToRad);
    double sa = std::sin(cell.alpha * kDegToRad), sb = std::sin(cell.beta * kDegToRad),
           sg = std::sin(cell.gamma * kDegToRad);
    double m = std::sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg);
    Reciprocal r;
    r.a = sa / (cell.a * m);
    r.b = sb / (cell.b * m);
    r.c = sg / (cell.c * m);
    r.cosA = (cb * cg - ca) / (sb * sg);
    r.cosB = (cg * ca - cb) / (sg * sa);
    r.cosG = (ca * cb - cg) / (sa * sb);
    return r;
}

// Equivalent isotropic U of a site's tensor (taken as beta).
double equivalentU(const Crystal& c, const ATOMTYPE& s) {
    double b[6];
    for (int k = 0; k < 6; ++k) b[k] = c.aniso_type == 0 ? s.aniso[k] * c.u_beta[k] : s.aniso[k];
    const _CELLPARAM& cell = c.cell;
    double ca = std::cos(cell.alpha * kDegToRad), cb = std::cos(cell.beta * kDegToRad),
           cg = std::cos(cell.gamma * kDegToRad);
    double A = cell.a, B = cell.b, C = cell.c;
    return (A * A * b[0] + B * B * b[1] + C * C * b[2] +
            2 * (A * B * cg * b[3] + A * C * cb * b[4] + B * C * ca * b[5])) /
           k6Pi2;
}

// The tensor equivalent to the isotropic parameter B.
void fillTensor(const Crystal& c, const Reciprocal& r, double B, ATOMTYPE& s) {
    if (c.aniso_type == 0) {
        double u = B / k8Pi2;
        const double t[6] = {u, u, u, u * r.cosG, u * r.cosB, u * r.cosA};
        for (int k = 0; k < 6; ++k) s.aniso[k] = (float)t[k];
    } else {
        double V = B / 4;
        const double t[6] = {V * r.a * r.a,          V * r.b * r.b,
                             V * r.c * r.c,          V * r.a * r.b * r.cosG,
                             V * r.a * r.c * r.cosB, V * r.b * r.c * r.cosA};
        for (int k = 0; k < 6; ++k) s.aniso[k] = (float)t[k];
    }
}

}  // namespace

void get_bond_search_mode(objVector<_BONDSINI>& rules) {
    for (_BONDSINI* r : rules) {
        if (r->mode != -1) continue;
        r->mode = 0;
        r->beyond = 1;
        r->poly = 1;
        if (holdsAny(r->A1) && holdsAny(r->A2)) {
            r->mode = 2;
            r->poly = 0;  // a molecule rule draws no polyhedra
        } else if (holdsAny(r->A2)) {
            r->mode = 1;
        }
    }
}

void check_iso_uniso_parameters(Scene& scene) {
    if (scene.crystals.empty()) return;
    Crystal& c = *scene.crystals[0];
    // A displacement of 0 is none given: it becomes B = 1 A^2, kept as U in a phase of U.
    const float unset = c.iso_type != 0 ? (float)(1.0 / k8Pi2) : 1.0f;
    if (c.use_aniso == 0) {
        for (ATOMTYPE* s : c.sites)
            if (s->biso == 0.0f) s->biso = unset;
        return;
    }
    if (c.use_aniso != 1) return;
    Reciprocal r = reciprocalOf(c.cell);
    for (ATOMTYPE* s : c.sites) {
        if (std::fabs(s->biso) < 1e-6f) {
            if (s->aniso[0] == 0.0f || s->aniso[1] == 0.0f || s->aniso[2] == 0.0f) {
                s->biso = unset;
            } else {
                double u = equivalentU(c, *s);
                s->biso = (float)(c.iso_type != 0 ? u : k8Pi2 * u);
            }
        } else if (std::fabs(s->aniso[0]) < 1e-6f || std::fabs(s->aniso[1]) < 1e-6f ||
                   std::fabs(s->aniso[2]) < 1e-6f) {
            double B = c.iso_type == 0 ? s->biso : k8Pi2 * s->biso;
            fillTensor(c, r, B, *s);
        }
    }
}
