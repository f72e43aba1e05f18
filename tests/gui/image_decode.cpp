/*
 * Decodes image files by running command-line tools through a shell and loads the result as 8-bit
 * RGB. PostScript, PDF and JPEG 2000 are first converted to a PNG or PPM in the scratch folder,
 * then take the same path as raster files through decodeMagick. A failed step yields an empty
 * Picture with w and h 0, so check the size before reading pixels. Intermediate files have fixed
 * names, so decodes must run one after another.
 */
#include "tests/gui/image_decode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

namespace imgtest {

namespace {
std::string g_scratch;
void removeScratch() {
    if (!g_scratch.empty() && !std::getenv("ZK_KEEP_SCRATCH"))
        std::system(("rm -rf " + quote(g_scratch)).c_str());
}
}  // namespace

const std::string& scratchDir() {
    if (g_scratch.empty()) {
        // mkdtemp writes the final name into this buffer, so it has to be a writable array.
        char tmpl[] = "/tmp/zk_image_test_XXXXXX";
        if (mkdtemp(tmpl)) {
            g_scratch = tmpl;
            std::atexit(removeScratch);
        }
    }
    return g_scratch;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// A file that cannot be opened gives the same empty result as an empty one.
std::vector<unsigned char> readFile(const std::string& path) {
    std::vector<unsigned char> data;
    FILE* fp = std::fopen(path.c_str(), "rb");
    if (!fp) return data;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) data.insert(data.end(), buf, buf + n);
    std::fclose(fp);
    return data;
}

// Inside single quotes the shell treats everything literally except the quote itself, which is
// closed, escaped and reopened: it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) {
        if (status) *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    // This is the wait status, not the bare exit code: on Linux exit code 1 arrives as 256.
    // Compare it with 0 only.
    int rc = pclose(p);
    if (status) *status = rc;
    return out;
}

// The tolerance is inclusive and per channel: with tol 2, a wanted 100 accepts 98 to 102. A point
// outside the picture counts as a mismatch.
bool Picture::near(int x, int y, const unsigned char* c, int tol) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const unsigned char* p = at(x, y);
    for (int k = 0; k < 3; ++k)
        if (std::abs((int)p[k] - (int)c[k]) > tol) return false;
    return true;
}

Picture decodeMagick(const std::string& spec, const std::string& options) {
    Picture pic;
    std::string size = run("identify " + options + " -format '%w %h\\n' " + quote(spec));
    if (std::sscanf(size.c_str(), "%d %d", &pic.w, &pic.h) != 2) return Picture();
    // Raw RGB has no header, hence the separate size query above.
    const std::string raw = scratchDir() + "/decoded.rgb";
    int rc = 0;
    run("convert " + options + " " + quote(spec) + " -auto-orient -depth 8 " + quote("rgb:" + raw),
        &rc);
    if (rc != 0) return Picture();
    pic.rgb = readFile(raw);
    std::remove(raw.c_str());
    // at() relies on this exact length: 400 x 300 needs 360000 bytes.
    if (pic.rgb.size() != (size_t)pic.w * pic.h * 3) return Picture();
    return pic;
}

Picture decodePostScript(const std::string& path) {
    const std::string png = scratchDir() + "/ps.png";
    // An EPS file is cropped to its bounding box; a PostScript page gets the size of
    // the box it declares.
    std::string media = "-dEPSCrop";
    auto text = readFile(path);
    std::string head(text.begin(), text.begin() + std::min<size_t>(text.size(), 4096));
    size_t box = head.find("%%BoundingBox:");
    int x0, y0, x1, y1;
    // rfind from position 0 tests only the start of the file. A box of 0 0 400 300 gives a 400 x
    // 300 point page, which is 400 x 300 pixels at 72 dpi.
    if (head.rfind("%!PS-Adobe-3.0 EPSF", 0) != 0 && box != std::string::npos &&
        std::sscanf(head.c_str() + box, "%%%%BoundingBox: %d %d %d %d", &x0, &y0, &x1, &y1) == 4)
        media = "-dFIXEDMEDIA -dDEVICEWIDTHPOINTS=" + std::to_string(x1) +
                " -dDEVICEHEIGHTPOINTS=" + std::to_string(y1);
    int rc = 0;
    run("gs -q -dSAFER -dBATCH -dNOPAUSE " + media +
            " -r72 -sDEVICE=png16m -sOutputFile=" + quote(png) + " " + quote(path),
        &rc);
    if (rc != 0) return Picture();
    Picture pic = decodeMagick(png);
    std::remove(png.c_str());
    return pic;
}

Picture decodePdf(const std::string& path) {
    // pdftoppm appends .png to this stem; -singlefile keeps a page number out of the name.
    const std::string stem = scratchDir() + "/pdf";
    int rc = 0;
    run("pdftoppm -r 72 -singlefile -png " + quote(path) + " " + quote(stem), &rc);
    if (rc != 0) return Picture();
    Picture pic = decodeMagick(stem + ".png");
    std::remove((stem + ".png").c_str());
    return pic;
}

Picture decodeJp2(const std::string& path) {
    Picture dumped;
    std::string dump = run("opj_dump -i " + quote(path));
    const char* p = std::strstr(dump.c_str(), "x1=");
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    const char* q = std::strstr(dump.c_str(), "x0=");
    if (!p || !q || std::sscanf(q, "x0=%d, y0=%d", &x0, &y0) != 2 ||
        std::sscanf(p, "x1=%d, y1=%d", &x1, &y1) != 2)
        return Picture();
    const std::string ppm = scratchDir() + "/jp2.ppm";
    int rc = 0;
    run("opj_decompress -quiet -i " + quote(path) + " -o " + quote(ppm), &rc);
    if (rc != 0) return Picture();
    Picture pic = decodeMagick(ppm);
    std::remove(ppm.c_str());
    // The decoded size must agree with the extent in the dump, x1 - x0 by y1 - y0.
    if (pic.w != x1 - x0 || pic.h != y1 - y0) return Picture();
    return pic;
}

}  // namespace imgtest
