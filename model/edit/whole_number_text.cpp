/*
 * Judges typed text first as a number, then for wholeness, then for range, and turns the verdict
 * into a message. judgeWholeNumber writes value only for Taken; wholeNumberRefusal builds on
 * verdictReason, whose empty result means there is nothing to refuse.
 */
#include "model/edit/whole_number_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

WholeNumberVerdict judgeWholeNumber(const std::string& text, int min, int max, int* value) {
    // strtod would also read hexadecimal, "inf" and "nan": none of them is typed as a
    // count or a percentage.
    if (text.find_first_of("xX") != std::string::npos) return WholeNumberVerdict::NoNumber;
    const char* start = text.c_str();
    char* end = nullptr;
    const double x = std::strtod(start, &end);
    if (end == start) return WholeNumberVerdict::NoNumber;
    while (*end == ' ' || *end == '\t') ++end;
    // A leftover character refuses the text, so "12 px" fails at the p; 1e999 overflows to
    // infinity and fails here too.
    if (*end != '\0' || !std::isfinite(x)) return WholeNumberVerdict::NoNumber;
    // The value counts, not the spelling: 12.0 and 1e3 pass.
    if (x != std::floor(x)) return WholeNumberVerdict::NotWhole;
    // Comes before the cast, because converting a double that int cannot hold is undefined.
    if (x < min || x > max) return WholeNumberVerdict::OutOfRange;
    if (value) *value = static_cast<int>(x);
    return WholeNumberVerdict::Taken;
}

std::string verdictReason(WholeNumberVerdict why, const std::string& range) {
    switch (why) {
        case WholeNumberVerdict::NoNumber:
            return "is not a number";
        case WholeNumberVerdict::NotWhole:
            return "is not a whole number";
        case WholeNumberVerdict::OutOfRange:
            return "lies outside " + range;
        case WholeNumberVerdict::TooPrecise:
            return "has more digits than the field keeps";
        case WholeNumberVerdict::TooManyDecimals:
            return "has more decimals than the field keeps";
        case WholeNumberVerdict::Taken:
            break;
    }
    return std::string();
}

// With label Size, text 12, range 1 to 10 and kept 5, OutOfRange gives: Size: "12" lies outside 1
// to 10. Type a whole number from 1 to 10; the value stays 5.
std::string wholeNumberRefusal(const std::string& label, const std::string& text,
                               WholeNumberVerdict why, int min, int max, int kept) {
    const std::string reason =
        verdictReason(why, std::to_string(min) + " to " + std::to_string(max));
    if (reason.empty()) return std::string();
    std::string head = label.empty() ? std::string() : label + ": ";
    return head + "\"" + text + "\" " + reason + ". Type a whole number from " +
           std::to_string(min) + " to " + std::to_string(max) + "; the value stays " +
           std::to_string(kept) + ".";
}
