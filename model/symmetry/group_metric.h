// The cell values a set of symmetry operations fixes, read off the operations
// themselves: the metrics G that every rotation W keeps (W^T G W = G), whatever
// setting, origin or table record the operations come from. A six-fold axis fixes
// gamma at 120 degrees and b at a; a C-centred orthohexagonal cell ties b to a times
// the square root of 3.
#pragma once

#include "model/core/records.h"

struct GroupMetric {
    int lengthFollows[3];   // for a, b, c: the earlier length it is tied to, or -1
    double lengthRatio[3];  // the tied length over the one it follows
    bool angleFixed[3];     // alpha, beta, gamma: held at fixedAngle by the group
    double fixedAngle[3];   // degrees
    int angleFollows[3];    // the earlier angle it equals, or -1 (a free angle)
};

// The ties of the rotations of ops[0..n-1] (a group's; none for n = 0).
GroupMetric groupMetric(const _SYMMPOS* ops, int n);
