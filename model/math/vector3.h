// Three-component vectors of floats and doubles.
#pragma once

#include <cmath>

struct Vector3d {
    double x = 0, y = 0, z = 0;
    Vector3d() = default;
    Vector3d(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
    double* ptr() { return &x; }
    // No guard for a zero vector: the result is then not-a-number.
    void Normalize() {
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
