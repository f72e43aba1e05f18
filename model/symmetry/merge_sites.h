// Merging of sites that one symmetry operation of the phase maps onto each other.
#pragma once

class Crystal;

// The smallest threshold; smaller ones are raised to it.
const float MERGE_THRESHOLD_MIN = 1e-6f;
// Thresholds from this one up are refused: a coordinate difference could then be
// taken across the cell edge as well as within it.
const float MERGE_THRESHOLD_MAX = 0.5f;
// Message shown when a threshold is refused.
extern const char* const MSG_THRESHOLD_TOO_LARGE;

// Generates the operations of the phase's group and setting, then merges, in list
// order, every later site of the same element whose image under some operation
// lies within t of the first site in each fractional coordinate (directly or
// across the cell edge) into that site: the merged position and coordinate esds
// are the means (the image taken across the edge by the nearer cell only); every
// other field is the first site's. The first site is folded into the cell; the
// mean is not folded again. Group, setting and cell are kept. t below
// MERGE_THRESHOLD_MIN is raised to it; t of MERGE_THRESHOLD_MAX or more (or not a
// number) is refused: the result is false and the sites are left as they are. The later
// sites are found by position (near the first site's inverse images), so that merging
// costs about the same per site however many there are.
bool merge_duplicate_sites(Crystal& phase, float t);
