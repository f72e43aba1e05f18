// 4x4 affine matrix of doubles in OpenGL's column order: element (r, c) is m[4c + r];
// the translation is held in elements 12, 13 and 14.
#pragma once

#include "model/math/vector3.h"

class Matrix4d {
  public:
    double m[16];

    Matrix4d() { Initialize(); }
    void Initialize();
    void Initialize(const double* src);
    void Initialize(double (*M)[3]);  // identity with a row-major 3x3 block
    double Determinant() const;
    // 0: identity; 1: only the translation differs; 2: the 3x3 part differs.
    int IsEdited() const;
    void Inverse();               // affine inverse by cofactors; no test for a singular matrix
    void Mult(const double* B);   // this = B * this
    void MultR(const double* B);  // this = this * B
    void Mult(const Matrix4d& B) { Mult(B.m); }
    void MultR(const Matrix4d& B) { MultR(B.m); }
    void Scale(double sx, double sy, double sz);
    void Translate(double tx, double ty, double tz);
    void Rotate(double angle, double x, double y, double z);
    void RotateX(double angle) { Rotate(angle, 1, 0, 0); }
    void RotateY(double angle) { Rotate(angle, 0, 1, 0); }
    void RotateZ(double angle) { Rotate(angle, 0, 0, 1); }
    void Transpose();
    double& operator()(int r, int c) { return m[4 * c + r]; }
    double operator()(int r, int c) const { return m[4 * c + r]; }

    // out = M * (p, 1)
    static void Transform(const double* M, const double* in, double* out);
    static void Transform(const double* M, const float* in, float* out);
    static void Transform(const double* M, float* p);
    static void Transform(const double* M, Vector3d& in, Vector3d& out);
    static void Transform(const double* M, Vector3d& p);
    static void Transform(const double* M, Vector3f& in, Vector3f& out);
    static void Transform(const double* M, Vector3f& p);
};
