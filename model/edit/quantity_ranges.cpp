/*
 * Judges numbers against a range with both edges included; the float and int forms convert to
 * double and leave the comparison to the first form.
 */
#include "model/edit/quantity_ranges.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "model/edit/typed_number.h"

bool inRange(const QuantityRange& range, double written) {
    // NaN fails both comparisons and so lies outside every range.
    return written >= range.min && written <= range.max;
}

bool inRange(const QuantityRange& range, float held) {
    if (!std::isfinite(held)) return false;
    // The float nearest to an edge (0.01 is held as 0.0099999998) is the edge.
    const std::string text = exactNumberText(held, NumberKind::Float);
    return inRange(range, std::strtod(text.c_str(), nullptr));
}

bool inRange(const QuantityRange& range, int whole) {
    return inRange(range, (double)whole);
}

std::string rangeText(const QuantityRange& range) {
    char text[64];
    // Ten significant digits print INT_MAX in full.
    std::snprintf(text, sizeof text, "%.10g to %.10g", range.min, range.max);
    return text;
}
