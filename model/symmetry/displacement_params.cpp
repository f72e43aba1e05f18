/*
 * Converts displacement parameters between their conventions and carries tensors through a change
 * of axes. transform_tensor unpacks six components into a symmetric matrix, works in beta form and
 * packs the result back, while the two convert functions rescale the stored site values and record
 * the new type in the phase.
 */
#include "model/symmetry/displacement_params.h"

#include "model/core/crystal.h"
#include "model/symmetry/symmetry.h"

void tensorMatrix(const float* t, Matrix3d& M) {
    M.m[0][0] = t[0];
    M.m[1][1] = t[1];
    M.m[2][2] = t[2];
    M.m[0][1] = M.m[1][0] = t[3];
    M.m[0][2] = M.m[2][0] = t[4];
    M.m[1][2] = M.m[2][1] = t[5];
}

// Reads the upper triangle only, so M has to be symmetric.
void tensor_components(const Matrix3d& M, float* t) {
    t[0] = (float)M.m[0][0];
    t[1] = (float)M.m[1][1];
    t[2] = (float)M.m[2][2];
    t[3] = (float)M.m[0][1];
    t[4] = (float)M.m[0][2];
    t[5] = (float)M.m[1][2];
}

void transform_tensor(float* t, int aniso_type, const double (*R)[3], const double* k_old,
                      const double* k_new) {
    Matrix3d B;
    tensorMatrix(t, B);
    if (aniso_type == 0) Symmetry::U_Beta_trans(0, const_cast<double*>(k_old), B);
    double RB[3][3], out[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += R[i][k] * B.m[k][j];
            RB[i][j] = s;
        }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            // Indexing R[j][k] applies the transpose. For R = diag(1, 1, -1), components 13 and 23
            // change sign and 33 does not.
            for (int k = 0; k < 3; ++k) s += RB[i][k] * R[j][k];
            out[i][j] = s;
        }
    B.Initialize(out);
    // The result now belongs to the new axes, so going back to U needs the new cell's factors.
    if (aniso_type == 0) Symmetry::U_Beta_trans(1, const_cast<double*>(k_new), B);
    tensor_components(B, t);
}

void convert_aniso_type(Crystal& phase, int type) {
    int want = type ? 1 : 0;
    // Without this return a repeated call would scale the tensors twice.
    if ((phase.aniso_type ? 1 : 0) == want) return;
    phase.aniso_type = want;
    Symmetry::Calc_U_Beta_trans_coefficients(phase.u_beta, phase.cell.params());
    for (size_t i = phase.sites.size(); i-- > 0;) {
        float* t = phase.sites[i]->aniso;
        for (int c = 0; c < 6; ++c)
            t[c] = (float)(want ? t[c] * phase.u_beta[c] : t[c] / phase.u_beta[c]);
    }
}

void convert_iso_type(Crystal& phase, int type) {
    int want = type ? 1 : 0;
    if ((phase.iso_type ? 1 : 0) == want) return;
    phase.iso_type = want;
    for (ATOMTYPE* site : phase.sites) {
        // For example, a B of 0.7895683 becomes a U of 0.01.
        if (want)
            site->biso /= EIGHT_PI_SQ;
        else
            site->biso *= EIGHT_PI_SQ;
    }
}
