#include "model/symmetry/operator_check.h"

#include <cmath>
#include <cstdlib>

namespace {

// W column by column: element (r, c) is W[r + 3c].
long long entry(const _SYMMPOS& p, int r, int c) {
    return p.W[r + 3 * c];
}

bool entriesBounded(const _SYMMPOS& p) {
    for (int k = 0; k < 9; ++k)
        if (std::llabs((long long)p.W[k]) > kMaxRotationEntry) return false;
    return true;
}

// Whether the proper rotation R = d W (d its determinant, +-1) is of finite order. Its
// characteristic polynomial must be (x - 1)(x^2 - (t - 1) x + 1) with t = trace: the sum
// of its principal minors equals t, and t lies from -1 to 3. For t = 0, 1 and 2 (three-,
// four- and six-fold) the roots are distinct and R is of finite order; t = 3 needs R = I
// and t = -1 needs R R = I, which a shear with the same polynomial is not. Entries are
// bounded, so no sum below overflows.
bool finiteOrder(const _SYMMPOS& p, long long d) {
    long long R[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) R[r][c] = d * entry(p, r, c);
    const long long t = R[0][0] + R[1][1] + R[2][2];
    const long long s = R[0][0] * R[1][1] - R[0][1] * R[1][0] + R[0][0] * R[2][2] -
                        R[0][2] * R[2][0] + R[1][1] * R[2][2] - R[1][2] * R[2][1];
    if (t < -1 || t > 3 || s != t) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const long long identity = r == c ? 1 : 0;
            if (t == 3 && R[r][c] != identity) return false;
            if (t == -1) {
                long long v = 0;
                for (int k = 0; k < 3; ++k) v += R[r][k] * R[k][c];
                if (v != identity) return false;
            }
        }
    return true;
}

}  // namespace

long long rotationDeterminant(const _SYMMPOS& p) {
    if (!entriesBounded(p)) return 0;
    auto w = [&](int r, int c) { return entry(p, r, c); };
    return w(0, 0) * (w(1, 1) * w(2, 2) - w(1, 2) * w(2, 1)) -
           w(0, 1) * (w(1, 0) * w(2, 2) - w(1, 2) * w(2, 0)) +
           w(0, 2) * (w(1, 0) * w(2, 1) - w(1, 1) * w(2, 0));
}

OperationFault operationFault(const _SYMMPOS& p) {
    if (!entriesBounded(p)) return OperationFault::EntryBeyondBound;
    const long long d = rotationDeterminant(p);
    if (d != 1 && d != -1) return OperationFault::Determinant;
    if (!finiteOrder(p, d)) return OperationFault::NoFiniteOrder;
    for (double t : p.t)
        if (!(std::fabs(t) < kMaxOperatorNumber)) return OperationFault::Translation;
    return OperationFault::None;
}

bool isSymmetryOperation(const _SYMMPOS& pos) {
    return operationFault(pos) == OperationFault::None;
}

std::string operationFaultReason(const _SYMMPOS& p) {
    switch (operationFault(p)) {
        case OperationFault::None:
            return std::string();
        case OperationFault::EntryBeyondBound:
            return "(an entry of its rotation part is beyond " + std::to_string(kMaxRotationEntry) +
                   " in size, which no symmetry has)";
        case OperationFault::Determinant:
            return "(the determinant of its rotation part is " +
                   std::to_string(rotationDeterminant(p)) + ", not 1 or -1)";
        case OperationFault::NoFiniteOrder:
            return "(its rotation part, repeated, never comes back to the identity: it "
                   "keeps the lengths and angles of no cell)";
        case OperationFault::Translation:
            return "(a translation of a million cells or more keeps no fraction of a cell)";
    }
    return std::string();
}

std::string settingMatrixFaultReason(const Matrix4d& P) {
    // P(r, c) is m[r + 4c]; the shift is the fourth column.
    for (int r = 0; r < 3; ++r) {
        double reach = 0;
        for (int c = 0; c < 3; ++c) reach += std::fabs(P.m[r + 4 * c]);
        if (!(reach <= kMaxSettingReach))
            return "(a row of its 3x3 part holds no number, or entries that sum to more than " +
                   std::to_string(kMaxSettingReach) + " in size: a cell larger than is built)";
    }
    for (int r = 0; r < 3; ++r)
        if (!(std::fabs(P.m[12 + r]) < kMaxOperatorNumber))
            return "(an entry of its origin shift is no number below " +
                   std::to_string((long long)kMaxOperatorNumber) + " in size)";
    auto p = [&](int r, int c) { return P.m[r + 4 * c]; };
    const double det = p(0, 0) * (p(1, 1) * p(2, 2) - p(1, 2) * p(2, 1)) -
                       p(0, 1) * (p(1, 0) * p(2, 2) - p(1, 2) * p(2, 0)) +
                       p(0, 2) * (p(1, 0) * p(2, 1) - p(1, 1) * p(2, 0));
    if (!(std::fabs(det) >= kMinSettingDeterminant))
        return "(the determinant of its 3x3 part is 0: it maps the cell onto a plane)";
    return std::string();
}
