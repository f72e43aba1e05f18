// Reading a written PDF back for tests: its objects' dictionaries and its streams,
// inflated, found by their /Length and not by the cross-reference table.
#pragma once

#include <string>
#include <vector>

#include "tests/gui/image_decode.h"

namespace pdftest {

struct PdfStream {
    std::string dict;  // the stream's dictionary
    std::string data;  // inflated when it says /FlateDecode
    bool inflated = false;
    bool ok = true;  // false: the data could not be inflated
};

// Every stream of the file in order; the text outside the streams in rest.
std::vector<PdfStream> pdfStreams(const std::string& pdf, std::string* rest = nullptr);

// Numbers written with an exponent in the text parts of a PDF: outside its streams,
// and in the streams that hold no binary samples. Each with a little of its context.
std::vector<std::string> exponentNumbers(const std::string& pdf);

// False, with why, unless each entry of the cross-reference table points at its
// object ("n 0 obj") and startxref at the table.
bool crossReferencesHold(const std::string& pdf, std::string& why);

// The readers a PDF figure must look right in: Poppler's own rasteriser (pdftoppm, and
// so most Linux viewers), Ghostscript, and Poppler through cairo (pdftocairo).
enum PdfReader { POPPLER, GHOSTSCRIPT, CAIRO, PDF_READERS };
const char* readerName(int reader);
// The page at 72 dpi, a pixel per point; empty when the reader fails.
imgtest::Picture rasterise(const std::string& path, int reader);

// What qpdf --check says of the file; empty when it finds nothing to say.
std::string qpdfComplaints(const std::string& path);

}  // namespace pdftest
