// Small phases for the tests of the crystal, bond, cluster and polyhedron builders.
#pragma once

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/build/bond_search.h"
#include "model/build/build_crystal.h"
#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/math/matrix3d.h"

namespace builders_test {

// Returns a site the caller owns, normally by pushing it into a phase's list. The memset comes
// first so that fields not set here are zero, and it would wipe the texts if it came later.
// Without a label the symbol serves as both.
inline ATOMTYPE* NewSite(const char* symbol, float x, float y, float z,
                         const char* label = nullptr) {
    ATOMTYPE* s = new ATOMTYPE;
    std::memset(s, 0, sizeof *s);
    copyText(s->symbol, symbol);
    copyText(s->label, label ? label : symbol);
    s->x = x;
    s->y = y;
    s->z = z;
    s->occ = 1;
    return s;
}

// The rule is zeroed and then filled, like a site, so a field added to _BONDSINI starts at zero in
// these tests. The caller owns the result.
inline _BONDSINI* NewRule(const char* A1, const char* A2, float dmin, float dmax, int mode = 0,
                          int poly = 1, int beyond = 0) {
    _BONDSINI* r = new _BONDSINI;
    std::memset(r, 0, sizeof *r);
    copyText(r->A1, A1);
    copyText(r->A2, A2);
    r->dmin = dmin;
    r->dmax = dmax;
    r->mode = mode;
    r->poly = poly;
    r->beyond = beyond;
    return r;
}

// A symmetry operation from a row-major integer rotation and a translation.
inline Matrix4d* NewOp(const int (&R)[9], double tx = 0, double ty = 0, double tz = 0) {
    Matrix4d* m = new Matrix4d;
    // R[3 * r + c] walks the rows, so row 1, column 2 comes from R[5]. Going through the call
    // operator leaves the storage order to Matrix4d, whereas the translation is written straight
    // into elements 12 to 14.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) (*m)(r, c) = R[3 * r + c];
    m->m[12] = tx;
    m->m[13] = ty;
    m->m[14] = tz;
    return m;
}
const int kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const int kInversion[9] = {-1, 0, 0, 0, -1, 0, 0, 0, -1};

// A phase with an orthogonal cell and the matrices the builders need.
inline void SetCell(Crystal& c, float a, float b, float cc) {
    c.cell.a = a;
    c.cell.b = b;
    c.cell.c = cc;
    c.cell.alpha = c.cell.beta = c.cell.gamma = 90;
    // Both matrices are computed from cell.params(), so the lengths and angles have to be set
    // before this point.
    Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
    Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
    // The reciprocal basis, transposed, is the inverse of the direct one, so xyz_to_c turns
    // Cartesian positions into fractions. With a = 4, x = 2 becomes 0.5.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c.xyz_to_c[i][j] = c.r_to_xyz[j][i];
}

inline void SetRange(Crystal& c, float x0, float x1, float y0, float y1, float z0, float z1) {
    // The limits are stored as minimum and maximum pairs in the order x, y, z.
    const float b[6] = {x0, x1, y0, y1, z0, z1};
    std::memcpy(c.boundary, b, sizeof b);
}

inline void Build1(Crystal& c, int hbond = 0) {
    // Needs SetCell and SetRange to have run, since the builder reads the boundary and both
    // matrices. BuildLegacy passes the same arguments to the other builder, so one phase can be
    // run through either.
    BuildCrystal1(c.sites, c.atoms, c.bond_rules, c.bonds, c.boundary, c.c_to_xyz, c.xyz_to_c,
                  c.symop, c.polyhedra, hbond);
}
inline void BuildLegacy(Crystal& c, int hbond = 0) {
    BuildCrystal(c.sites, c.atoms, c.bond_rules, c.bonds, c.boundary, c.c_to_xyz, c.xyz_to_c,
                 c.symop, c.polyhedra, hbond);
}

// Fractional position of a generated atom.
inline void Frac(const Crystal& c, const ATOMX* a, double f[3]) {
    // Multiplies by xyz_to_c row by row in double, so it is meaningful only for a phase whose cell
    // was set.
    const double p[3] = {a->x, a->y, a->z};
    for (int i = 0; i < 3; ++i)
        f[i] = c.xyz_to_c[i][0] * p[0] + c.xyz_to_c[i][1] * p[1] + c.xyz_to_c[i][2] * p[2];
}

// The caller owns the atom. Fields not assigned here keep what the ATOMX constructor gave them.
inline ATOMX* NewAtom(float x, float y, float z, uint32_t site = 0) {
    ATOMX* a = new ATOMX;
    a->x = x;
    a->y = y;
    a->z = z;
    a->site = site;
    return a;
}

// Collects what the builders write to the log.
class LogCapture : public zkLog::Sink {
  public:
    // The sink found here is put back by the destructor, so nested captures must end in reverse
    // order. Log and error text share one string in the order of arrival, status text is dropped,
    // and scanf reports that nothing was read.
    LogCapture() { previous_ = zkLog::setSink(this); }
    ~LogCapture() override { zkLog::setSink(previous_); }
    void append(const std::string& t) override { text += t; }
    void status(const std::string&) override {}
    void error(const std::string& t) override { text += t; }
    int scanf(const std::string&, const char*, void*) override { return 0; }
    std::string text;

  private:
    zkLog::Sink* previous_;
};

}  // namespace builders_test
