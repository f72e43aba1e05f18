// The PDF that gl2ps writes, finished: its streams deflated and its numbers in the
// fixed-point form that PDF knows. The gl2ps of the distributions is built without
// zlib, so it writes every stream raw, and it prints some numbers (alphas) with %g,
// whose exponent form ("9.4e-05") is no PDF syntax; the soft masks it writes for
// faces of varying alpha mask nothing. No wx, no GL.
#pragma once

#include <string>

// Rewrites a whole PDF file held in pdf: every stream without a filter deflated
// (/FlateDecode), every number in exponent form outside strings and binary streams
// written in fixed point, soft masks taken by their grey levels, and a new
// cross-reference table. False, with out left
// empty, when the file is not laid out as its own cross-reference table says (then
// it is better left as it is).
bool rewritePdf(const std::string& pdf, std::string& out);

// A number as PDF writes it: fixed point, at most six decimals, no trailing zeros
// ("0.000094" for 9.42349e-05, "0" for 1e-9).
std::string pdfNumber(double v);

// Text of a content stream or a dictionary with every number in exponent form written
// in fixed point; strings, names and comments are kept as they stand.
std::string fixedPointNumbers(const std::string& text);

// rewritePdf on the file at path, written back in place. False when the file cannot
// be read or written back; a file that rewritePdf declines is kept as it is (and
// counts as done).
bool finishPdfFile(const std::string& path);
