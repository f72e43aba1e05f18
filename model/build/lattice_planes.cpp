#include "model/build/lattice_planes.h"

#include <cmath>

#include "model/math/matrix3d.h"
#include "model/build/polyhedra.h"

namespace {

// The six faces of the clip box, in the order -a, +a, -b, +b, -c, +c: outward unit
// normals m[f] and distances d[f] from the origin. A face stands 0.1 cell outside
// the drawing range on its own side, wherever the range lies.
void boxFaces(const float* boundary, double (*R)[3], double (*m)[3], double* d) {
    for (int f = 0; f < 6; ++f) {
        double e[3] = {0, 0, 0};
        e[f / 2] = (f % 2) ? 1.0 : -1.0;
        Matrix3d::Transform(R, e, m[f]);
        double len = std::sqrt(dot(m[f], m[f]));
        for (int k = 0; k < 3; ++k) m[f][k] /= len;
        double reach = (f % 2) ? boundary[f] + 0.1 : 0.1 - boundary[f];
        d[f] = reach / len;
    }
}

}  // namespace

void CreateLatticePlane(_LATTICEPL& plane, float* boundary, double (*r_to_xyz)[3]) {
    plane.vertices.clear();

    double hkl[3] = {(double)plane.h, (double)plane.k, (double)plane.l}, n[3];
    Matrix3d::Transform(r_to_xyz, hkl, n);
    double nlen = std::sqrt(dot(n, n));
    if (!(nlen > 0) || !std::isfinite(nlen)) return;  // (0 0 0) defines no plane
    for (int k = 0; k < 3; ++k) n[k] /= nlen;
    const double D = plane.distance;

    double m[6][3], d[6];
    boxFaces(boundary, r_to_xyz, m, d);

    for (int i = 0; i < 6; ++i) {
        // The line in which the plane meets face i.
        double u[3];
        cross(n, m[i], u);
        if (std::sqrt(dot(u, u)) < 1e-6) continue;
        double c = dot(n, m[i]);
        double alpha = (d[i] - D * c) / (1 - c * c), beta = (D - d[i] * c) / (1 - c * c);
        double P[3], E[2][3];
        for (int k = 0; k < 3; ++k) {
            P[k] = beta * n[k] + alpha * m[i][k];
            E[0][k] = P[k] + 1e16 * u[k];
            E[1][k] = P[k] - 1e16 * u[k];
        }
        int cutBy[2] = {-1, -1};

        // Clip it against the other five faces.
        bool misses = false;
        for (int j = 0; j < 6 && !misses; ++j) {
            if (j == i) continue;
            double M[3][3];
            for (int k = 0; k < 3; ++k) {
                M[0][k] = n[k];
                M[1][k] = m[i][k];
                M[2][k] = m[j][k];
            }
            double det = Matrix3d::Determinant(M);
            if (std::fabs(det) >= 1e-4) {
                int out = det > 0 ? 0 : 1;
                if (dot(m[j], E[out]) >= d[j] + 1e-6) {
                    if (dot(m[j], E[1 - out]) > d[j] - 1e-6) {
                        misses = true;
                    } else {
                        double rhs[3] = {D, d[i], d[j]};
                        Matrix3d::Inverse(M);
                        Matrix3d::Transform(M, rhs, E[out]);
                        cutBy[out] = j;
                    }
                }
            } else {
                double gap = d[j] - dot(m[j], P);
                // Outside face j, or lying in it: that face yields the edge itself.
                if (gap < -1e-6 || (std::fabs(gap) < 1e-6 && j < i)) misses = true;
            }
        }
        if (misses) continue;

        // A corner on faces i and j is kept from the smaller of the two only.
        for (int k = 0; k < 2; ++k) {
            if (cutBy[k] <= i) continue;
            float* v = new float[3];
            for (int q = 0; q < 3; ++q) v[q] = (float)E[k][q];
            plane.vertices.push_back(v);
        }
    }

    if (plane.vertices.size() > 2) {
        float nf[3] = {(float)n[0], (float)n[1], (float)n[2]};
        OrderPolygonVertices(plane.vertices.begin(), (unsigned)plane.vertices.size(), nf,
                             plane.normal);
    }
}

void CreateAllPlane(objVector<_LATTICEPL>& planes, float* boundary, double (*r_to_xyz)[3]) {
    for (_LATTICEPL* p : planes) CreateLatticePlane(*p, boundary, r_to_xyz);
}
