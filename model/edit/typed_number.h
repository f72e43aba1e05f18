// Text typed into a number field (a text box bound to an int, a float or a double):
// judged as a whole before it reaches the variable, by the same verdicts as the spin
// boxes, so that no field truncates, rounds away or silently drops what it cannot hold.
#pragma once

#include <string>

#include "model/edit/whole_number_text.h"

enum class NumberKind { Int, Float, Double };

// What a field holds: the kind of its variable and the values it accepts (the kind's own
// limits unless the field asks for narrower ones).
struct NumberField {
    NumberKind kind = NumberKind::Double;
    double min = 0;
    double max = 0;
    // The decimals a value may have, where it is kept to them (a settings-file line); -1:
    // as many as the kind keeps.
    int decimals = -1;
};

// A field of the given kind with the kind's limits.
NumberField numberField(NumberKind kind);
// The same with its range narrowed to min..max, and with at most `decimals` decimals (-1:
// any).
NumberField numberField(NumberKind kind, double min, double max, int decimals = -1);

// True when the text is one number, not an expression: a field keeps such a text as typed.
bool singleNumberText(const std::string& text);

// The shortest text that reads back as v in a variable of the kind: what a field names
// as the value it keeps, whatever it shows.
std::string exactNumberText(double v, NumberKind kind);

// The text a field shows for the value v it holds: with `decimals` decimals, or more where
// fewer would show another number (0.25 in a field of one decimal is "0.25", not "0.2");
// decimals < 0: the shortest form. A double is shown to at most 15 significant digits,
// as many as any number typed into it keeps.
std::string shownNumberText(double v, NumberKind kind, int decimals);

// Reads a number or a two-operand expression (a/b, a*b, a+b, a-b; no blank before the
// operator), blanks around allowed; no hexadecimal, infinity or NaN. Division by a
// number nearer to zero than 1.1920929e-7 is no number. A float field refuses a number
// it would not keep at the significant digits typed (trailing zeros of the decimals are
// none: "0.27740000" is 0.2774; an expression's result is held to 6 digits), a field of
// few decimals a number with more. value receives the number (rounded to float for a
// float field) when it is taken.
WholeNumberVerdict judgeTypedNumber(const std::string& text, const NumberField& field,
                                    double* value);

// The message for a refused text: the field's label (may be empty), the text, why it
// cannot be held (for too many digits: what the field would hold instead), what the
// field takes and the text of the value it keeps.
std::string typedNumberRefusal(const std::string& label, const std::string& text,
                               WholeNumberVerdict why, const NumberField& field,
                               const std::string& kept);
