#include "model/edit/view_orientation.h"

#include <cmath>

#include "model/math/matrix3d.h"

namespace {
const double kTol = 1e-6;

// Divides v by its largest component, so that squaring the components can neither
// overflow (1e300) nor underflow (1e-300) to a length of 0 or infinity; false when v has
// no finite, nonzero component to scale by.
bool scaled(Vector3d& v) {
    const double big = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
    if (!(big > 0) || !std::isfinite(big)) return false;
    v.x /= big, v.y /= big, v.z /= big;
    return true;
}

// Normalises v; false when it has no usable length.
bool normalized(Vector3d& v) {
    if (!scaled(v)) return false;
    double len = length(v);
    if (!(len > 0) || !std::isfinite(len)) return false;
    v.x /= len, v.y /= len, v.z /= len;
    return true;
}

// The unit vector along M^T r, or zeros when that has no length.
void unitRow(double (*M)[3], const double r[3], double out[3]) {
    Vector3d v;
    for (int i = 0; i < 3; ++i) v.ptr()[i] = M[0][i] * r[0] + M[1][i] * r[1] + M[2][i] * r[2];
    if (!normalized(v)) v = Vector3d();
    out[0] = v.x, out[1] = v.y, out[2] = v.z;
}
}  // namespace

bool set_ortho_vector(int mode, const Vector3d& projection, const Vector3d& upward,
                      double (*c_to_xyz)[3], double (*r_to_xyz)[3], double view_matrix[16]) {
    double(*Mp)[3] = mode == kProjectAlongUVW ? c_to_xyz : r_to_xyz;
    double(*Mu)[3] = mode == kProjectAlongUVW ? r_to_xyz : c_to_xyz;
    // Only the directions count: scaled first, a huge vector still transforms finitely.
    Vector3d p = projection, q = upward, V, U;
    if (!scaled(p)) return false;
    if (!scaled(q)) q = Vector3d();
    Matrix3d::Transform(Mp, p, V);
    Matrix3d::Transform(Mu, q, U);
    if (!normalized(V)) return false;
    bool upOk = normalized(U);
    if (!upOk || !(std::fabs(dot(V, U)) < kTol)) {
        if (std::fabs(V.y) < kTol && std::fabs(V.z) < kTol)
            U = Vector3d(0, 1, 0);
        else if (std::fabs(V.x) < kTol && std::fabs(V.z) < kTol)
            U = Vector3d(1, 0, 0);
        else if (std::fabs(V.x) < kTol && std::fabs(V.y) < kTol)
            U = Vector3d(0, 1, 0);
        else {
            U = Vector3d(V.y, -V.x, 0);
            normalized(U);
        }
    }
    Vector3d R;
    R.CrossProduct(U, V);
    const double m[16] = {R.x, U.x, V.x, 0, R.y, U.y, V.y, 0, R.z, U.z, V.z, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) view_matrix[i] = m[i];
    return true;
}

void calc_vectors(const double rotation[16], double (*c_to_xyz)[3], double (*r_to_xyz)[3],
                  double uvw[3][3], double hkl[3][3]) {
    for (int k = 0; k < 3; ++k) {
        const double r[3] = {rotation[k], rotation[k + 4], rotation[k + 8]};
        unitRow(r_to_xyz, r, uvw[k]);
        unitRow(c_to_xyz, r, hkl[k]);
    }
}
