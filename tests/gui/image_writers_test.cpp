// The program's own raster writers: byte layouts, size limits, failed writes, and
// every file read back by an independent decoder.
#include <wx/image.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "mainwin/export/image_export.h"
#include "mainwin/export/image_writers.h"
#include "mainwin/export/vector_export.h"
#include "tests/gui/gui_test_env.h"
#include "tests/gui/image_decode.h"

using namespace imgtest;

namespace {

// A picture whose every pixel differs from its neighbours and whose rows and
// channels cannot be swapped unnoticed.
std::vector<unsigned char> pattern(int w, int h) {
    // Rows run top to bottom and pixels left to right, three bytes each with no padding, which is
    // the layout WriteBitmap is given throughout these tests. The cast to size_t comes first so
    // that the whole product is computed in that type and not in int.
    std::vector<unsigned char> rgb((size_t)w * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgb[((size_t)y * w + x) * 3];
            // The casts wrap modulo 256. Pixel (0,0) is 0, 3, 255; its right neighbour is 7, 3,
            // 250 and the one below it 1, 14, 253. At x = 36, y = 22 the red sum 274 is stored as
            // 18.
            p[0] = (unsigned char)(x * 7 + y);
            p[1] = (unsigned char)(y * 11 + 3);
            p[2] = (unsigned char)(255 - x * 5 - y * 2);
        }
    return rgb;
}

uint32_t be32(const std::vector<unsigned char>& d, size_t at) {
    // There is no bounds check, so d must hold at least at + 4 bytes. The first byte is widened to
    // uint32_t before its shift because a value of 0x80 or more, shifted by 24 as an int, would
    // not fit.
    return (uint32_t)d[at] << 24 | (uint32_t)d[at + 1] << 16 | (uint32_t)d[at + 2] << 8 | d[at + 3];
}
unsigned be16(const std::vector<unsigned char>& d, size_t at) {
    return (unsigned)d[at] << 8 | d[at + 1];
}

std::string scratch(const char* name) {
    return scratchDir() + "/" + name;
}

TEST(ImageWriters, TwoByTwoFileSizes) {
    // The picture itself is 2 * 2 * 3 = 12 bytes, and the rest of each size is header: 11 bytes of
    // text for PPM, none for RAW, 512 for RGB, 18 for TGA. TIFF adds 8 of header, 2 of entry
    // count, 14 * 12 of entries, 4 of next offset and 24 of value arrays, which gives 218.
    auto rgb = pattern(2, 2);
    const struct {
        int type;
        size_t size;
    } rows[] = {{BITMAP_PPM, 23},
                {BITMAP_RAW, 12},
                {BITMAP_RGB, 524},
                {BITMAP_TGA, 30},
                {BITMAP_TIFF, 218}};
    for (auto row : rows) {
        std::string path = scratch("two");
        // WriteBitmap returns 1 when the file was written. The assertion ends the test on anything
        // else, so readFile is not asked for a file that was never made.
        ASSERT_EQ(WriteBitmap(path.c_str(), rgb.data(), 2, 2, row.type), 1) << row.type;
        EXPECT_EQ(readFile(path).size(), row.size) << row.type;
    }
}

TEST(ImageWriters, TiffDirectoryEndsWithItsNextOffsetAtS178) {
    auto rgb = pattern(2, 2);
    std::string path = scratch("t.tif");
    ASSERT_EQ(WriteBitmap(path.c_str(), rgb.data(), 2, 2, BITMAP_TIFF), 1);
    auto d = readFile(path);
    // S is the number of pixel bytes, and the other offsets follow from it: pixels at 8 to 19, the
    // directory at S + 8 = 20, its entries from S + 10 = 22, the next offset at S + 178 = 190 and
    // the value arrays from S + 182 = 194 to the end at 218.
    const size_t S = 12;
    ASSERT_EQ(d.size(), S + 206);
    // The length is given because the mark holds a zero byte, at which a string comparison would
    // stop. "MM" declares big-endian numbers, which is why be16 and be32 read the rest.
    EXPECT_EQ(std::memcmp(d.data(), "MM\0\x2a", 4), 0);
    EXPECT_EQ(be32(d, 4), S + 8);
    EXPECT_EQ(std::memcmp(&d[8], rgb.data(), S), 0);
    ASSERT_EQ(be16(d, S + 8), 14u);
    // the last entry, SampleFormat, is whole: it ends where the next offset begins
    const size_t last = S + 10 + 13 * 12;
    // An entry is a 2-byte tag, a 2-byte type, a 4-byte count and a 4-byte value. Three 16-bit
    // values take 6 bytes and do not fit the value field, so it holds the offset of their array
    // instead. Here last is 12 + 10 + 156 = 178, and 178 + 12 = 190 is S + 178.
    EXPECT_EQ(be16(d, last), 339u);
    EXPECT_EQ(be16(d, last + 2), 3u);
    EXPECT_EQ(be32(d, last + 4), 3u);
    EXPECT_EQ(be32(d, last + 8), S + 200);
    EXPECT_EQ(last + 12, S + 178);
    // A next offset of zero tells a reader that no further directory follows.
    EXPECT_EQ(be32(d, S + 178), 0u);
    // the value arrays the entries point at
    const unsigned arrays[4][2] = {{182, 8}, {188, 0}, {194, 255}, {200, 1}};
    // Each array has one 16-bit value per channel, so they lie 6 bytes apart and the last one ends
    // at S + 206, the end of the file.
    for (auto a : arrays)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(be16(d, S + a[0] + 2 * k), a[1]) << a[0];
    // a TIFF reader accepts it as an RGB picture of 2 x 2
    EXPECT_EQ(run("identify -format '%w %h %[channels] %z' " + quote(path)), "2 2 srgb 8");
}

TEST(ImageWriters, PixelOrderOfEachLayout) {
    // Unequal sides expose a swapped width and height, and a row of 9 bytes exposes padding to a
    // multiple of four.
    const int w = 3, h = 2;
    auto rgb = pattern(w, h);
    auto px = [&](int x, int y) { return &rgb[((size_t)y * w + x) * 3]; };
    std::string path = scratch("order");

    ASSERT_EQ(WriteBitmap(path.c_str(), rgb.data(), w, h, BITMAP_TGA), 1);
    auto tga = readFile(path);
    // Type 2 is uncompressed true colour at 24 bits per pixel. A descriptor of 0 puts the origin
    // at the bottom left, so the rows have to be stored from the bottom up.
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[16], 24);
    EXPECT_EQ(tga[17], 0);
    // TGA stores its sizes low byte first, unlike the SGI and TIFF headers read with be16.
    EXPECT_EQ(tga[12] | tga[13] << 8, w);
    EXPECT_EQ(tga[14] | tga[15] << 8, h);
    // bottom row first, B G R
    EXPECT_EQ(tga[18], px(0, 1)[2]);
    EXPECT_EQ(tga[19], px(0, 1)[1]);
    EXPECT_EQ(tga[20], px(0, 1)[0]);
    // A row takes 3 * 3 = 9 bytes, so the second stored row, the top one of the picture, starts at
    // 18 + 9 = 27 with its blue byte.
    EXPECT_EQ(tga[18 + 9], px(0, 0)[2]);

    ASSERT_EQ(WriteBitmap(path.c_str(), rgb.data(), w, h, BITMAP_RGB), 1);
    auto sgi = readFile(path);
    EXPECT_EQ(be16(sgi, 0), 474u);
    EXPECT_EQ(sgi[2], 0);
    EXPECT_EQ(sgi[3], 1);
    EXPECT_EQ(be16(sgi, 4), 3u);
    EXPECT_EQ(be16(sgi, 6), (unsigned)w);
    EXPECT_EQ(be16(sgi, 8), (unsigned)h);
    EXPECT_EQ(be16(sgi, 10), 3u);
    EXPECT_EQ(be32(sgi, 16), 255u);
    EXPECT_STREQ((const char*)&sgi[24], "RGB file");
    // red plane, bottom row first, then green, then blue
    EXPECT_EQ(sgi[512], px(0, 1)[0]);
    // Each plane has w * h = 6 bytes after the 512-byte header: red from 512, green from 518, blue
    // from 524. The last check reads byte 526, the blue of the third pixel in the bottom row.
    EXPECT_EQ(sgi[512 + w], px(0, 0)[0]);
    EXPECT_EQ(sgi[512 + w * h], px(0, 1)[1]);
    EXPECT_EQ(sgi[512 + 2 * w * h + 2], px(2, 1)[2]);

    ASSERT_EQ(WriteBitmap(path.c_str(), rgb.data(), w, h, BITMAP_PPM), 1);
    auto ppm = readFile(path);
    // The header is 3 + 4 + 4 = 11 bytes while both sides have one digit. PPM keeps the order of
    // the input buffer, so the rest is compared in one piece.
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + 11), "P6\n3 2\n255\n");
    EXPECT_EQ(std::memcmp(&ppm[11], rgb.data(), rgb.size()), 0);
}

TEST(ImageWriters, EpsHeaderAndHexLines) {
    const struct {
        int w, h;
        size_t line;  // characters in a full line of hex
    } rows[] = {{30, 4, 30}, {100, 3, 72}, {7, 5, 12}};
    for (auto row : rows) {
        // A pixel takes six hex digits, so the expected line lengths 30, 72 and 12 hold 5, 12 and
        // 2 whole pixels.
        auto rgb = pattern(row.w, row.h);
        std::string path = scratch("p.eps");
        ASSERT_EQ(WriteBitmap(path.c_str(), rgb.data(), row.w, row.h, BITMAP_EPS), 1);
        auto d = readFile(path);
        std::string text(d.begin(), d.end());
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(text.rfind("%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: ", 0), 0u);
        char box[64];
        // Each pair of percent signs prints one, so four give the two that open the comment in the
        // file.
        std::snprintf(box, sizeof box, "\n%%%%BoundingBox: 0 0 %d %d\n", row.w, row.h);
        EXPECT_NE(text.find(box), std::string::npos);
        EXPECT_NE(text.find("\nfalse 3 colorimage\n"), std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 7), "\n%%EOF\n");
        // The hex data starts right after the operator's line; 11 is the length of "colorimage"
        // with its newline.
        size_t start = text.find("colorimage\n") + 11;
        std::string first = text.substr(start, text.find('\n', start) - start);
        EXPECT_EQ(first.size(), row.line) << row.w;
        char hex[7];
        // The first pixel is 0, 3, 255, so the data must open with "0003ff": the top left pixel
        // comes first.
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        EXPECT_EQ(first.substr(0, 6), hex);
    }
}

TEST(ImageWriters, IndependentDecodersReadEveryFormatBack) {
    const int w = 37, h = 23;
    auto rgb = pattern(w, h);
    // A raw file has no header, so its options must repeat w and h and have to change with them.
    // The "sgi:" prefix is needed because ImageMagick takes the extension .rgb for bare samples.
    const struct {
        int type;
        const char* file;
        const char* spec;  // how a decoder is told the format
        const char* options;
    } rows[] = {{BITMAP_PPM, "d.ppm", "", ""},
                {BITMAP_RAW, "d.raw", "rgb:", "-size 37x23 -depth 8"},
                {BITMAP_RGB, "d.rgb", "sgi:", ""},
                {BITMAP_TGA, "d.tga", "", ""},
                {BITMAP_TIFF, "d.tif", "", ""}};
    for (auto row : rows) {
        std::string path = scratch(row.file);
        ASSERT_EQ(WriteBitmap(path.c_str(), rgb.data(), w, h, row.type), 1) << row.file;
        Picture pic = decodeMagick(row.spec + path, row.options);
        ASSERT_EQ(pic.w, w) << row.file;
        ASSERT_EQ(pic.h, h) << row.file;
        EXPECT_TRUE(pic.rgb == rgb) << row.file;
    }
    // EPS through Ghostscript: 1 point per pixel at 72 dpi
    std::string eps = scratch("d.eps");
    ASSERT_EQ(WriteBitmap(eps.c_str(), rgb.data(), w, h, BITMAP_EPS), 1);
    Picture pic = decodePostScript(eps);
    ASSERT_EQ(pic.w, w);
    ASSERT_EQ(pic.h, h);
    // Corners and a middle point are enough to show a flipped picture: green is 3 in the top row
    // and 245 in the bottom one.
    for (auto [x, y] : {std::pair{0, 0}, {36, 0}, {0, 22}, {18, 11}, {36, 22}})
        EXPECT_TRUE(pic.near(x, y, &rgb[((size_t)y * w + x) * 3], 2)) << x << "," << y;
}

TEST(ImageWriters, SizesAHeaderCannotDescribeAreRefusedWithoutAFile) {
    std::vector<unsigned char> row((size_t)65536 * 3, 128);
    for (int type : {BITMAP_RGB, BITMAP_TGA, BITMAP_TIFF}) {
        std::string path = scratch("wide");
        // A file left by the previous type or an earlier run would make the check for its absence
        // fail. The result is ignored because there may be nothing to remove.
        std::remove(path.c_str());
        EXPECT_EQ(WriteBitmap(path.c_str(), row.data(), 65536, 1, type), 0) << type;
        EXPECT_FALSE(fileExists(path)) << type;
        // bitmapSizeProblem returns null for a size the format can hold. It gets only numbers, so
        // sizes can be tried without a buffer of that size. 65535 is the largest side a 16-bit
        // field holds.
        EXPECT_NE(bitmapSizeProblem(type, 65536, 1), nullptr);
        EXPECT_NE(bitmapSizeProblem(type, 1, 65536), nullptr);
        EXPECT_EQ(bitmapSizeProblem(type, 65535, 1), nullptr);
    }
    std::string path = scratch("wide.ppm");
    // PPM writes its sizes as decimal text, so the same row is accepted here.
    EXPECT_EQ(WriteBitmap(path.c_str(), row.data(), 65536, 1, BITMAP_PPM), 1);
    // a TIFF's 32-bit offsets end at 4 GiB even when both sides fit 16 bits
    EXPECT_EQ(bitmapSizeProblem(BITMAP_TIFF, 37000, 38000), nullptr);
    // 38000 * 38000 * 3 is 4332000000 bytes, above the 4294967296 that 32 bits can address; 37000
    // * 38000 * 3 is 4218000000 and still fits.
    EXPECT_NE(bitmapSizeProblem(BITMAP_TIFF, 38000, 38000), nullptr);
}

TEST(ImageWriters, AFailedWriteLeavesNoFile) {
    auto rgb = pattern(64, 64);
    // The loop relies on the type constants being consecutive from BITMAP_EPS to BITMAP_TIFF. The
    // pixels alone are 64 * 64 * 3 = 12288 bytes, so every type runs into the limit of 1000.
    for (int type = BITMAP_EPS; type <= BITMAP_TIFF; ++type) {
        std::string path = scratch("cut");
        {
            FileSizeLimit limit(1000);
            EXPECT_EQ(WriteBitmap(path.c_str(), rgb.data(), 64, 64, type), 0) << type;
        }
        EXPECT_FALSE(fileExists(path)) << type;
    }
    std::string nowhere = scratch("no/such/folder/x.ppm");
    EXPECT_EQ(WriteBitmap(nowhere.c_str(), rgb.data(), 64, 64, BITMAP_PPM), 0);
}

TEST(ImageExportRules, RasterSizeLimitsPerFormat) {
    const uint64_t GiB = 1ull << 30;
    // The BMP row is 26000 * 27000 * 3 = 2106000000 bytes, just under the largest 32-bit int. The
    // two large TIFF rows need 3.6e9 and 4.8e9 bytes, on either side of 4 GiB.
    const struct {
        int index;
        int64_t w, h;
        uint64_t memory;
        bool ok;
    } rows[] = {
        {RASTER_PNG, 400, 300, 8 * GiB, true},
        {RASTER_PNG, 40000, 30000, 64 * GiB, false},  // 3.6e9 bytes: past the toolkit's int
        {RASTER_BMP, 26000, 27000, 64 * GiB, true},
        {RASTER_JPEG, 65501, 10, 64 * GiB, false},
        {RASTER_JPEG, 65500, 10, 64 * GiB, true},
        {RASTER_TGA, 65536, 10, 64 * GiB, false},
        {RASTER_RGB, 10, 70000, 64 * GiB, false},
        {RASTER_TIFF, 40000, 30000, 64 * GiB, true},
        {RASTER_TIFF, 40000, 40000, 64 * GiB, false},  // past 4 GiB of offsets
        {RASTER_PPM, 100000, 100000, 64 * GiB, true},
        {RASTER_PPM, 100000, 100000, 16 * GiB, false},  // 30 GB of pixels
        {RASTER_PPM, 100000, 100000, 0, true},          // memory unknown
        {RASTER_JPEG2000, 10000, 10000, 1 * GiB, false},
        {RASTER_EPS, 1, 0, 8 * GiB, false},
    };
    // An empty text means that the size is accepted.
    for (auto r : rows)
        EXPECT_EQ(rasterSizeProblem(r.index, r.w, r.h, r.memory).empty(), r.ok)
            << r.index << " " << r.w << "x" << r.h;
    // Zero stands for unknown memory and lets even 30 GB of pixels pass, so the real figure must
    // not be zero or the memory limit would have no effect.
    EXPECT_GT(physicalMemory(), 0u);
}

TEST(ImageExportRules, ExtensionIsAppendedUnlessItIsThere) {
    const struct {
        const char *path, *ext, *out;
    } rows[] = {{"picture.PNG", "png", "picture.PNG"},
                {"picture", "png", "picture.png"},
                {"picture.jpg", "png", "picture.jpg.png"},
                {"/tmp/a.b/picture", "tif", "/tmp/a.b/picture.tif"},
                {"shot.Eps", "eps", "shot.Eps"}};
    // The extension is compared without regard to case and the typed case is kept. A different
    // extension stays in the name, and a dot in a folder's name does not count as one.
    for (auto r : rows) EXPECT_EQ(withExtension(r.path, r.ext), r.out) << r.path;
}

// A name typed with the extension of an offered format is written in that format under that
// name, whichever filter the chooser showed; any other name in the filter's format.
TEST(ImageExportRules, ATypedExtensionChoosesItsFormat) {
    // Only what follows the last dot of the file name counts, so "x.pdf.eps" is EPS and
    // "/tmp/a.pdf/x" has no extension. "x.png." ends in an empty one and falls back to the filter,
    // as does "x.jpeg", since the JPEG format is listed as "jpg".
    const struct {
        const char* path;
        bool vector;
        int filter, format;
        const char* written;
    } rows[] = {{"x.pdf", true, VECTOR_EPS, VECTOR_PDF, "x.pdf"},
                {"/tmp/a.eps/x.PS", true, VECTOR_PDF, VECTOR_PS, "/tmp/a.eps/x.PS"},
                {"x.pdf.eps", true, VECTOR_PDF, VECTOR_EPS, "x.pdf.eps"},
                {"/tmp/a.pdf/x", true, VECTOR_EPS, VECTOR_EPS, "/tmp/a.pdf/x.eps"},
                {"x.png.", true, VECTOR_PS, VECTOR_PS, "x.png..ps"},
                {"x.jpg", true, VECTOR_EPS, VECTOR_EPS, "x.jpg.eps"},
                {"x.png", false, RASTER_BMP, RASTER_PNG, "x.png"},
                {"x.Tif", false, RASTER_PNG, RASTER_TIFF, "x.Tif"},
                {"x.eps", false, RASTER_BMP, RASTER_EPS, "x.eps"},
                {"x.pdf", false, RASTER_JPEG, RASTER_JPEG, "x.pdf.jpg"},
                {"x.jpeg", false, RASTER_BMP, RASTER_BMP, "x.jpeg.bmp"}};
    for (auto r : rows) {
        const int format = r.vector
                               ? typedFormat(r.path, vectorExtension, VECTOR_FORMATS, r.filter)
                               : typedFormat(r.path, rasterExtension, RASTER_FORMATS, r.filter);
        EXPECT_EQ(format, r.format) << r.path;
        // When the format came from the name, its extension is already there and the name stays as
        // typed; otherwise the filter's extension is appended.
        EXPECT_EQ(
            withExtension(r.path, r.vector ? vectorExtension(format) : rasterExtension(format)),
            r.written)
            << r.path;
    }
}

TEST(ImageExportRules, FilterEntriesMatchTheirExtensions) {
    auto entries = [](const std::string& filter) {
        std::vector<std::string> parts;
        size_t a = 0, b;
        // The inner parentheses store the position before it is compared. The text after the last
        // bar has no bar behind it, so it is added after the loop.
        while ((b = filter.find('|', a)) != std::string::npos) {
            parts.push_back(filter.substr(a, b - a));
            a = b + 1;
        }
        parts.push_back(filter.substr(a));
        return parts;
    };
    auto raster = entries(kRasterFilter);
    ASSERT_EQ(raster.size(), 2u * RASTER_FORMATS);
    // Entries come in pairs, description at 2 * i and pattern at 2 * i + 1, and pair i must belong
    // to format number i. Adding a format therefore means extending the filter and the extensions
    // in the same order.
    for (int i = 0; i < RASTER_FORMATS; ++i) {
        EXPECT_EQ(raster[2 * i + 1], std::string("*.") + rasterExtension(i));
        EXPECT_NE(raster[2 * i].find(raster[2 * i + 1]), std::string::npos);
    }
    auto vector = entries(kVectorFilter);
    ASSERT_EQ(vector.size(), 2u * VECTOR_FORMATS);
    for (int i = 0; i < VECTOR_FORMATS; ++i)
        EXPECT_EQ(vector[2 * i + 1], std::string("*.") + vectorExtension(i));
    // An index outside the formats gives null, which must be checked before the result is joined
    // to a string.
    EXPECT_EQ(rasterExtension(RASTER_FORMATS), nullptr);
    EXPECT_EQ(vectorExtension(-1), nullptr);
}

// JPEG 2000 reads its BMP through the toolkit, which is started only with a display.
std::string writeBmp(const std::string& path, std::vector<unsigned char>& rgb, int w, int h) {
    // The last argument makes the image borrow the pixels. Without it wxImage would free memory
    // that belongs to the vector.
    wxImage img(w, h, rgb.data(), true);
    // The type is passed explicitly because the names used here end in "~", which tells the
    // toolkit no format.
    img.SaveFile(wxString::FromUTF8(path.c_str()), wxBITMAP_TYPE_BMP);
    return path;
}

TEST(ImageWritersJp2, LosslessFileNamedWithoutTheLastCharacter) {
    ZK_REQUIRE_DISPLAY();
    const int w = 53, h = 41;
    auto rgb = pattern(w, h);
    std::string jp2 = scratch("c.jp2");
    std::string bmp = writeBmp(jp2 + "~", rgb, w, h);
    // Success is 0 here, the opposite of WriteBitmap. The output name is the input's without its
    // last character, so "c.jp2~" gives "c.jp2".
    ASSERT_EQ(write_JPEG2000_file(bmp.c_str()), 0);
    auto d = readFile(jp2);
    const unsigned char signature[12] = {0,    0,    0,    0x0c, 0x6a, 0x50,
                                         0x20, 0x20, 0x0d, 0x0a, 0x87, 0x0a};
    ASSERT_GE(d.size(), 12u);
    EXPECT_EQ(std::memcmp(d.data(), signature, 12), 0);
    Picture pic = decodeJp2(jp2);
    ASSERT_EQ(pic.w, w);
    ASSERT_EQ(pic.h, h);
    EXPECT_TRUE(pic.rgb == rgb);
}

TEST(ImageWritersJp2, FailuresReportOneAndLeaveNoOutput) {
    ZK_REQUIRE_DISPLAY();
    // not a BMP
    std::string bad = scratch("bad.jp2~");
    FILE* fp = std::fopen(bad.c_str(), "wb");
    std::fputs("not a picture", fp);
    // Closing the file flushes the text to disk before the converter opens it.
    std::fclose(fp);
    EXPECT_EQ(write_JPEG2000_file(bad.c_str()), 1);
    EXPECT_FALSE(fileExists(scratch("bad.jp2")));
    // an output that cannot be opened
    const int w = 16, h = 16;
    auto rgb = pattern(w, h);
    std::string hidden = writeBmp(scratch("no/such/x.jp2~"), rgb, w, h);
    EXPECT_EQ(write_JPEG2000_file(hidden.c_str()), 1);
    // a write that fails halfway: noise does not compress below the limit
    const int nw = 200, nh = 200;
    std::vector<unsigned char> noise((size_t)nw * nh * 3);
    uint32_t s = 12345;
    // Unsigned arithmetic wraps, so the fixed seed gives the same noise on every run. Bits 16 to
    // 23 are taken because the low bits of such a generator repeat after a few steps.
    for (auto& b : noise) b = (unsigned char)((s = s * 1103515245u + 12345u) >> 16);
    // The BMP has to be written before the limit is set, since its 120000 bytes of pixels would
    // themselves exceed 50000.
    std::string bmp = writeBmp(scratch("noise.jp2~"), noise, nw, nh);
    {
        FileSizeLimit limit(50000);  // the BMP is read, not written
        EXPECT_EQ(write_JPEG2000_file(bmp.c_str()), 1);
    }
    EXPECT_FALSE(fileExists(scratch("noise.jp2")));
}

}  // namespace
