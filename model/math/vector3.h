// Three-component vectors of floats and doubles.
#pragma once

#include <cmath>

// The three components stand next to each other, and ptr() hands out the address of x so that a
// caller can treat the vector as an array of three doubles. Keep x, y and z in this order with no
// member between them.
struct Vector3d {
    double x = 0, y = 0, z = 0;
    Vector3d() = default;
    Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    double* ptr() { return &x; }
    // No guard for a zero vector: the result is then not-a-number.
    void Normalize() {
        // The length is taken once, before a component changes, so that all three are divided by
        // the same number: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
        double len = std::sqrt(x * x + y * y + z * z);
        x /= len;
        y /= len;
        z /= len;
    }
    static void Normalize(double* v) {
        double len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
    void CrossProduct(Vector3d& a, Vector3d& b) {
        // All three results are held in locals before the members are written, so a or b may be
        // this very vector. Writing x directly would spoil the later products.
        double cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
        x = cx;
        y = cy;
        z = cz;
    }
};

struct Vector3f {
    float x = 0, y = 0, z = 0;
    Vector3f() = default;
    Vector3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    float* ptr() { return &x; }
    void Normalize() {
        // The squares are summed in float, so a component beyond about 1.8e19 already overflows to
        // infinity here, where the double version still has room.
        float len = static_cast<float>(std::sqrt(x * x + y * y + z * z));
        x /= len;
        y /= len;
        z /= len;
    }
    static void Normalize(float* v) {
        float len = static_cast<float>(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
        v[0] /= len;
        v[1] /= len;
        v[2] /= len;
    }
    void CrossProduct(Vector3f& a, Vector3f& b) {
        float cx = a.y * b.z - a.z * b.y, cy = a.z * b.x - a.x * b.z, cz = a.x * b.y - a.y * b.x;
        x = cx;
        y = cy;
        z = cz;
    }
};

// Free functions of the vectors, and the same on plain arrays of three numbers.
inline Vector3d operator-(const Vector3d& a, const Vector3d& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3d operator+(const Vector3d& a, const Vector3d& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3d operator*(double k, const Vector3d& a) {
    return {k * a.x, k * a.y, k * a.z};
}
inline double dot(const Vector3d& a, const Vector3d& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vector3d cross(const Vector3d& a, const Vector3d& b) {
    // The order of the operands sets the sign: (1,0,0) with (0,1,0) gives (0,0,1), and swapping
    // them gives (0,0,-1).
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const Vector3d& a) {
    return std::sqrt(dot(a, a));
}
inline double dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline void cross(const double* a, const double* b, double* out) {
    // The locals let out be the same array as a or b.
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2],
                 z = a[0] * b[1] - a[1] * b[0];
    out[0] = x, out[1] = y, out[2] = z;
}
inline double length(const double* a) {
    return std::sqrt(dot(a, a));
}

inline Vector3f operator-(const Vector3f& a, const Vector3f& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3f operator+(const Vector3f& a, const Vector3f& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3f operator*(float k, const Vector3f& a) {
    return {k * a.x, k * a.y, k * a.z};
}
inline Vector3f cross(const Vector3f& a, const Vector3f& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float dot(const Vector3f& a, const Vector3f& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float length(const Vector3f& a) {
    return std::sqrt(dot(a, a));
}
inline float dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float length(const float* a) {
    return std::sqrt(dot(a, a));
}
