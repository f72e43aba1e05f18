// 3x3 matrix of doubles, row by row: element (i, j) is m[i][j].
#pragma once

#include "model/math/vector3.h"

class Matrix3d {
  public:
    double m[3][3];

    Matrix3d() { Initialize(); }
    void Initialize();
    void Initialize(double (*src)[3]);
    // Upper-left 3x3 block of a column-major 4x4 matrix.
    void Initialize(double* m4);
    double Determinant() const;
    void Inverse();  // no test for a singular matrix
    void Transpose();
    void Mult(double (*B)[3]);   // this = B * this
    void MultR(double (*B)[3]);  // this = this * B
    void Mult(Matrix3d& B) { Mult(B.m); }
    void MultR(Matrix3d& B) { MultR(B.m); }
    // Jacobi diagonalisation of a symmetric matrix: afterwards the diagonal holds
    // the eigenvalues and column j of V the unit eigenvector of eigenvalue j.
    // Returns the number of rotations, or -1 when the matrix is not symmetric.
    int Diagonalize(Matrix3d& V);

    static void Transform(double (*M)[3], float* in, float* out);
    static void Transform(double (*M)[3], float* p);
    static void Transform(double (*M)[3], Vector3d& in, Vector3d& out);
    static void Transform(double (*M)[3], Vector3d& p);
    static void Transform(double (*M)[3], Vector3f& in, Vector3f& out);
    static void Transform(double (*M)[3], Vector3f& p);
    static void Transform(double (*M)[3], double* in, double* out);

    // Fractional-to-Cartesian matrix of a cell (a, b, c, alpha, beta, gamma),
    // a along x and b in the xy plane; its columns are the cell vectors.
    static void SetC_to_XYZ(double (*M)[3], const float* cell);
    // Reciprocal-to-Cartesian matrix: transpose of the inverse of SetC_to_XYZ.
    static void SetR_to_XYZ(double (*M)[3], const float* cell);
    static double Determinant(const double (*M)[3]);
    static void Inverse(double (*M)[3]);
    static void Transpose(double (*M)[3]);
};

// The product out = A B of two 3x3 matrices, summed in extended precision; out may be A or B.
void mult3(const double (*A)[3], const double (*B)[3], double (*out)[3]);
