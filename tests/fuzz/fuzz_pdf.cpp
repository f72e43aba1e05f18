// The finishing of vector export's PDF: a whole file read, mended and written anew,
// and the same bytes taken as a page's content stream.
#include <cstdint>
#include <string>

#include "formats/pdf_finish.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::string out, why;
    if (finishPdf(input, out, why)) {
        // what was given out reads back and is finished already
        std::string again;
        if (!finishPdf(out, again, why)) __builtin_trap();
    }
    finishContent(input);
    return 0;
}
