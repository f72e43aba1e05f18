// The PDF that gl2ps writes, finished so that every common reader shows it as the
// screen does, read and written with libqpdf. The gl2ps of the distributions is built
// without zlib, so it writes every stream raw; it prints some numbers (alphas) with
// %g, whose exponent form ("9.4e-05") is no PDF syntax; the soft masks it writes for
// faces of varying alpha mask nothing, and their groups hold no resources, which
// readers fill in differently; and it fills a translucent face split into pieces
// piece by piece, so that the smoothed edges of neighbouring pieces blend twice and
// draw a web of seams. No wx, no GL.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "formats/pdf_fill_runs.h"

// How the work of finishing a PDF is bounded: go is asked now and then while the page is
// read and joined, and stays false once it has said to stop; mayWrite, once the page is
// joined, with the CPU seconds the reading and joining took and the objects the file will
// hold, says whether the writing and the reading back may begin (they cannot be stopped
// once begun, and take about as long for each object).
struct FinishBound {
    std::function<bool()> go;
    std::function<bool(double seconds, size_t objects)> mayWrite;
};

// A whole PDF in pdf, finished: every number in fixed point, soft masks taken by
// their grey levels with the resources they draw with, the pieces of one translucent
// face filled as one shape, every stream deflated and the file laid out anew. The
// result is read back and every stream decoded before it is given out. False, with
// out empty and the reason in why, when the file cannot be read, the result does not
// read back cleanly, or the bound said to stop (why then "stopped").
bool finishPdf(const std::string& pdf, std::string& out, std::string& why,
               const FinishBound& bound = FinishBound());
// The same of a PDF in a file open for reading, read where it lies: the page is held
// in memory once, while it is finished.
bool finishPdf(FILE* pdf, std::string& out, std::string& why,
               const FinishBound& bound = FinishBound());

// A number as PDF writes it: fixed point, at most six decimals, no trailing zeros
// ("0.000094" for 9.42349e-05, "0" for 1e-9).
std::string pdfNumber(double v);

// Whether a token is a number written with an exponent ("1e-5", "-2.5E+3", ".5e1").
bool hasExponentForm(const std::string& token);

// A content stream finished: numbers in exponent form written in fixed point, the
// soft masks' grey no longer painted on the page, and the pieces of one colour and
// one state filled as one shape (see JoinedPage). Strings, names, comments and inline
// images are kept byte for byte.
//
// With fills given, a shading painted under a graphics state ("/GS1 gs /Sh1 sh") is
// replaced by the text fills gives for the two names, when it gives one. With area
// given, pieces may be moved past the shadings it knows the place of.
using ShadingFills =
    std::function<bool(const std::string& state, const std::string& shading, std::string& fills)>;
std::string finishContent(const std::string& content, const ShadingFills& fills = nullptr,
                          const ShadingArea& area = nullptr);
