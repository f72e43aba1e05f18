// Folding, duplicate test and creation of the atoms of a crystal build.
#include <cmath>

#include "model/build/build_crystal.h"
#include "model/math/matrix3d.h"

void Check_FC_Range1(ATOMX& atom) {
    float* v[3] = {&atom.x, &atom.y, &atom.z};
    for (int ax = 0; ax < 3; ++ax) {
        if (!(std::fabs(*v[ax]) < 1e9f)) {  // not a number the cell can hold; left as is
            atom.t[ax] = 0;
            continue;
        }
        int n = -(int)std::floor(*v[ax]);
        *v[ax] = *v[ax] + (float)n;
        atom.t[ax] = n;
        if (std::fabs(*v[ax]) < 1e-6f) {
            *v[ax] = 0;
        } else if (std::fabs(*v[ax] - 1.0f) < 1e-6f) {
            // Just below the next lattice point: one more cell back, so that the
            // image plus `t` is still the folded position.
            *v[ax] = 0;
            atom.t[ax] = n - 1;
        }
    }
}

bool CheckDuplicate(ATOMX* atom, float x, float y, float z, bool fold) {
    float p[3] = {x, y, z};
    if (fold)
        for (float& v : p) {
            v = v - std::floor(v);
            if (std::fabs(v) < 1e-6f || std::fabs(v - 1.0f) < 1e-6f) v = 0;
        }
    if (std::fabs(atom->x - p[0]) < 1e-6f && std::fabs(atom->y - p[1]) < 1e-6f &&
        std::fabs(atom->z - p[2]) < 1e-6f) {
        delete atom;
        return true;
    }
    return false;
}

ATOMX* CreateAtom(const float frac[3], double (*c_to_xyz)[3], const SiteImage& image, int site,
                  int tx, int ty, int tz, unsigned char flags) {
    ATOMX* atom = new ATOMX;
    float f[3] = {frac[0], frac[1], frac[2]}, p[3];
    Matrix3d::Transform(c_to_xyz, f, p);
    atom->x = p[0];
    atom->y = p[1];
    atom->z = p[2];
    atom->site = (uint32_t)site;
    atom->symop = image.symop;
    atom->t[0] = image.t[0] + tx;
    atom->t[1] = image.t[1] + ty;
    atom->t[2] = image.t[2] + tz;
    atom->flags = flags;
    atom->poly_state = 255;
    atom->spin = nullptr;
    return atom;
}
