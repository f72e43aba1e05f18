// The values a quantity may take, wherever it is given: a Preferences field, a Properties
// page, the structure editor, a line of the settings file and a record of a project hold a
// bond radius or a line width to the same range, judged alike (inRange), and each range is
// one the toolkit draws.
#pragma once

#include <climits>
#include <string>

#include "model/core/settings.h"

struct QuantityRange {
    double min;
    double max;
    int decimals = -1;  // the decimals a value keeps where it is stored; -1: any
};

// Whether a number lies in the range as it is written: `written` is the number a text names
// (typed into a field, a word of a file). A float is judged as the shortest decimal that
// reads back as it, the number it was read from or is written as: 0.01 is read into the
// float 0.0099999998, which holds 0.01, the lowest width. An int is judged as it is.
bool inRange(const QuantityRange& range, double written);
bool inRange(const QuantityRange& range, float held);
bool inRange(const QuantityRange& range, int whole);
// "0.01 to 100", as messages name the range.
std::string rangeText(const QuantityRange& range);

// Radius of a bond drawn as a cylinder (A): a radius of 0 or less turns the cylinders
// inside out, a huge one hides every bond.
inline const QuantityRange kBondRadiusRange = {0.01, 10};
// Radius of an atom drawn as a ball (A).
inline const QuantityRange kAtomRadiusRange = {0.01, 10};
// Width of a drawn line (pixels): bonds as lines, cell edges, polyhedral and lattice-plane
// edges, ellipsoid outlines. GL draws a width beyond its own largest at that largest.
inline const QuantityRange kLineWidthRange = {0.01, 100};
// Longest bond the search for molecules looks for (A).
inline const QuantityRange kMoleculeBondRange = {0.01, 100};
// Pause between two animation frames (ms).
inline const QuantityRange kAnimationIntervalRange = {1, INT_MAX};
// Zoom step (%): -100 % or less would shrink the picture to nothing or turn it over.
inline const QuantityRange kZoomFactorRange = {-99, INT_MAX};
// Rotation step of the arrow keys and of an animation frame (deg.): as the settings file
// keeps it.
inline const QuantityRange kRotationStepRange = {kLeastRotationStep, kMostRotationStep,
                                                 kRotationStepDecimals};
// Stacks and slices of the balls and sticks drawn for atoms and bonds (Preferences, the
// Properties pages, the ATOMP and BONDP records); the view cuts no finer than it can show.
inline const QuantityRange kTessellationRange = {1, 10000};
// The factor the raster export raises the stacks and slices by (Preferences).
inline const QuantityRange kRasterFactorRange = {1, 10000};
// A red, green or blue component of a colour, and an opacity (Preferences in bytes and
// percent, the project's colour and transparency records as fractions).
inline const QuantityRange kColourRange = {0, 1};
inline const QuantityRange kOpacityRange = {0, 1};
// Point size of the log panel's font: up to 72, where the toolkit's font chooser ends its
// slider. Two lines of 72 points (224 pixels at 96 dpi) fit the log panel of a main window
// of the built-in height and leave the view room. At 200 points the panel squeezes the view
// out of the window, at 1000 GTK cannot lay the window out, from 49152 points at 96 dpi
// (65536 pixels) FreeType makes no glyph and the panel stays blank, and from 1572864 Pango
// refuses the size: yet the chooser's size box offers up to 2097151.
inline const QuantityRange kFontSizeRange = {1, 72};
// The share of displacement an ellipsoid encloses (%, the ATOMP record).
inline const QuantityRange kProbabilityRange = {1, 99};
// A view's magnification (the SCENE record).
inline const QuantityRange kViewZoomRange = {1e-6, 1e6};
// The shininess of a material: an exponent GL takes from 0 to 128 only.
inline const QuantityRange kShininessRange = {0, 128};
// Choices the settings file keeps as the index of one of their options: a check box or a
// radio box of two; the compass (none, with labels, without); the cell's line style
// (solid, dotted, dashed); the format last chosen in each export's chooser.
inline const QuantityRange kSwitchRange = {0, 1};
inline const QuantityRange kCompassRange = {0, 2};
inline const QuantityRange kCellLineStyleRange = {0, 2};
inline const QuantityRange kExportDataFormatRange = {0, kExportFilterCounts[0] - 1};
inline const QuantityRange kRasterFormatRange = {0, kExportFilterCounts[1] - 1};
inline const QuantityRange kVectorFormatRange = {0, kExportFilterCounts[2] - 1};
// A place or size on the screen, or a remembered dialog's pair (-1 -1 where none is
// kept): any whole number; the window it belongs to is fitted to the screen it comes up on.
inline const QuantityRange kScreenNumberRange = {INT_MIN, INT_MAX};

// Every range above: what the settings file and the project reader hold values to.
inline const QuantityRange* const kQuantityRanges[] = {
    &kBondRadiusRange,        &kAtomRadiusRange,    &kLineWidthRange,        &kMoleculeBondRange,
    &kAnimationIntervalRange, &kZoomFactorRange,    &kRotationStepRange,     &kTessellationRange,
    &kRasterFactorRange,      &kColourRange,        &kOpacityRange,          &kFontSizeRange,
    &kProbabilityRange,       &kViewZoomRange,      &kShininessRange,        &kSwitchRange,
    &kCompassRange,           &kCellLineStyleRange, &kExportDataFormatRange, &kRasterFormatRange,
    &kVectorFormatRange,      &kScreenNumberRange};
