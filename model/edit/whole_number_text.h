// Text typed into a whole-number box (a spin box bound to an int): judged as a whole
// before it reaches the variable, so that no box truncates, clamps or zeroes what it
// cannot hold, and every box says alike why it refused a text.
#pragma once

#include <string>

enum class WholeNumberVerdict {
    Taken,            // a whole number within the range
    NoNumber,         // empty, letters, a number with something after it
    NotWhole,         // 0.5, 12.5
    OutOfRange,       // below the minimum or above the maximum
    TooPrecise,       // more digits than the variable keeps (99999999999 in a float)
    TooManyDecimals,  // more decimals than the field keeps (0.04 where tenths are kept)
};

// Reads text (blanks around the number allowed; no hexadecimal, infinity or NaN) for a
// box of the range min..max; value receives the number when it is taken.
WholeNumberVerdict judgeWholeNumber(const std::string& text, int min, int max, int* value);

// Why a text was refused, for the messages of whole-number and decimal fields alike:
// "is not a number", "is not a whole number", "lies outside <range>", "has more digits
// than the field keeps" or "has more decimals than the field keeps"; empty when taken.
std::string verdictReason(WholeNumberVerdict why, const std::string& range);

// The message for a refused text: the box's label (may be empty), the text, why it
// cannot be held, what the box takes and the value it keeps.
std::string wholeNumberRefusal(const std::string& label, const std::string& text,
                               WholeNumberVerdict why, int min, int max, int kept);
