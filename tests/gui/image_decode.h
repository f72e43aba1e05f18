// Reading exported images back with programs that share no code with the writers:
// ImageMagick for raster files, Ghostscript and pdftoppm for PostScript and PDF,
// OpenJPEG's tools for JPEG 2000.
#pragma once

#include <string>
#include <vector>

#include "tests/file_size_limit.h"

namespace imgtest {

// A fresh scratch folder for this test binary (removed at exit unless ZK_KEEP_SCRATCH
// is set).
const std::string& scratchDir();
bool fileExists(const std::string& path);
std::vector<unsigned char> readFile(const std::string& path);
// Standard output of a shell command; status gets its exit status.
std::string run(const std::string& command, int* status = nullptr);
std::string quote(const std::string& s);

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;  // top row first
    const unsigned char* at(int x, int y) const { return &rgb[((size_t)y * w + x) * 3]; }
    bool near(int x, int y, const unsigned char* c, int tol) const;
};

// Size from `identify`, pixels from `convert`; spec may carry a coder prefix
// ("sgi:file.rgb") and size options for headerless files.
Picture decodeMagick(const std::string& spec, const std::string& options = "");
// EPS or PostScript through Ghostscript at 72 dpi (the page in points is the
// picture in pixels); PDF through pdftoppm.
Picture decodePostScript(const std::string& path);
Picture decodePdf(const std::string& path);
// JPEG 2000: size from opj_dump, pixels through opj_decompress.
Picture decodeJp2(const std::string& path);

using ::FileSizeLimit;

}  // namespace imgtest
