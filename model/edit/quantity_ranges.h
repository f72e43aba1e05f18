// The values a quantity may take, wherever it is typed: Preferences, the Properties pages
// and the structure editor hold a bond radius or a line width to the same range.
#pragma once

#include <climits>

#include "model/core/settings.h"

struct QuantityRange {
    double min;
    double max;
    int decimals = -1;  // the decimals a value keeps where it is stored; -1: any
};

// Radius of a bond drawn as a cylinder (A): a radius of 0 or less turns the cylinders
// inside out, a huge one hides every bond.
const QuantityRange kBondRadiusRange = {0.01, 10};
// Radius of an atom drawn as a ball (A).
const QuantityRange kAtomRadiusRange = {0.01, 10};
// Width of a drawn line (pixels): bonds as lines, cell edges, polyhedral and lattice-plane
// edges, ellipsoid outlines.
const QuantityRange kLineWidthRange = {0.01, 100};
// Longest bond the search for molecules looks for (A).
const QuantityRange kMoleculeBondRange = {0.01, 100};
// Pause between two animation frames (ms).
const QuantityRange kAnimationIntervalRange = {1, INT_MAX};
// Zoom step (%): -100 % or less would shrink the picture to nothing or turn it over.
const QuantityRange kZoomFactorRange = {-99, INT_MAX};
// Rotation step of the arrow keys and of an animation frame (deg.): as the settings file
// keeps it.
const QuantityRange kRotationStepRange = {kLeastRotationStep, kMostRotationStep,
                                          kRotationStepDecimals};
// Stacks and slices of the balls and sticks drawn for atoms and bonds (Preferences, the
// ATOMP and BONDP records).
const QuantityRange kTessellationRange = {1, 10000};
// The factor the raster export raises the stacks and slices by (Preferences).
const QuantityRange kRasterFactorRange = {1, 10000};
// A red, green or blue component of a colour, and an opacity (Preferences in bytes and
// percent, the project's colour and transparency records as fractions).
const QuantityRange kColourRange = {0, 1};
const QuantityRange kOpacityRange = {0, 1};
// Point size of the log panel's font: what the toolkit's font chooser offers, up to the
// largest size Pango keeps in an int of its units.
const QuantityRange kFontSizeRange = {1, INT_MAX / 1024};
