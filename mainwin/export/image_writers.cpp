// The program's own raster writers: EPS, PPM, RAW, SGI RGB, TGA and TIFF, byte by
// byte, written sequentially.
#include "mainwin/export/image_writers.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/core/safe_file.h"

namespace {

// Turns an RGB buffer into one of six file formats in a single forward pass. WriteBitmap checks
// the size, opens a SafeFile and lends its stream to writeBitmapTo, which picks the writer for the
// type; the file is committed only if that succeeds. The writers send their bytes through Out,
// which remembers the first failure and turns later output into no-ops, so they need not test each
// call. Nothing is patched afterwards, so sizes and offsets are worked out from width and height
// before they are written.
class Out {
  public:
    explicit Out(FILE* fp) : fp(fp) {}
    void bytes(const void* p, size_t n) {
        if (ok && n && std::fwrite(p, 1, n, fp) != n) failed();
    }
    void failed() {
        ok = false;
        // EIO stands in when the C library left no reason, so a failed write never ends with err
        // 0, the value that means a refused size.
        err = errno ? errno : EIO;
    }
    void u8(unsigned v) {
        unsigned char b = (unsigned char)v;
        bytes(&b, 1);
    }
    void be16(unsigned v) {
        unsigned char b[2] = {(unsigned char)(v >> 8), (unsigned char)v};
        bytes(b, 2);
    }
    void be32(uint32_t v) {
        unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16),
                              (unsigned char)(v >> 8), (unsigned char)v};
        bytes(b, 4);
    }
    void le16(unsigned v) {
        unsigned char b[2] = {(unsigned char)v, (unsigned char)(v >> 8)};
        bytes(b, 2);
    }
    void zeros(size_t n) {
        static const unsigned char z[512] = {};
        while (n && ok) {
            size_t k = n < sizeof z ? n : sizeof z;
            bytes(z, k);
            n -= k;
        }
    }
    void text(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        va_list ap;
        va_start(ap, fmt);
        if (ok && std::vfprintf(fp, fmt, ap) < 0) failed();
        va_end(ap);
    }

    FILE* fp;
    bool ok = true;
    int err = 0;
};

// Each pixel becomes six hex digits, rows from the top down.
void writeEps(Out& o, const unsigned char* rgb, int w, int h) {
    o.text("%%!PS-Adobe-3.0 EPSF-3.0\n");
    o.text("%%%%Creator: ZELK-II raster image export\n");
    o.text("%%%%BoundingBox: %d %d %d %d\n", 0, 0, w, h);
    o.text("%%%%LanguageLevel: 2\n");
    o.text("%%%%Pages: 1\n");
    o.text("%%%%DocumentData: Clean7Bit\n");
    o.text("%d %d scale\n", w, h);
    // The negative height and the final offset turn the picture over: PostScript counts y upwards,
    // while the first row of the buffer is the top one.
    o.text("%d %d 8 [%d 0 0 -%d 0 %d]\n", w, h, w, h, h);
    // Each call of the procedure reads one row of 3 * w bytes; readhexstring skips the line breaks
    // between digits.
    o.text("{currentfile 3 %d mul string readhexstring pop} bind\n", w);
    o.text("false 3 colorimage\n");
    // A line ends once it holds more than 71 characters or as many characters as the
    // picture is wide in pixels; the count runs on from row to row.
    static const char hex[] = "0123456789abcdef";
    std::vector<char> line;
    // Enough for the worst case, six digits and a line break for every pixel, or 7 * w characters.
    line.reserve((size_t)w * 8 + 16);
    long count = 0;
    for (int y = 0; y < h && o.ok; ++y) {
        line.clear();
        const unsigned char* p = rgb + (size_t)y * w * 3;
        for (int x = 0; x < w; ++x, p += 3) {
            for (int k = 0; k < 3; ++k) {
                line.push_back(hex[p[k] >> 4]);
                line.push_back(hex[p[k] & 15]);
            }
            count += 6;
            // At w = 100 a line ends after 12 pixels (72 characters), and the 4 pixels left over
            // from the first row start a line that the second row completes. At w = 10 it ends
            // after 2 pixels (12 characters).
            if (count > 71 || count >= w) {
                line.push_back('\n');
                count = 0;
            }
        }
        o.bytes(line.data(), line.size());
    }
    o.text("\n%%%%EOF\n");
}

// The header fields add up to 512 bytes, where the pixel data must start, so a change to one field
// has to be balanced in the padding.
void writeSgi(Out& o, const unsigned char* rgb, int w, int h) {
    o.be16(474);  // magic
    o.u8(0);      // verbatim
    o.u8(1);      // bytes per channel
    o.be16(3);    // dimension
    o.be16((unsigned)w);
    o.be16((unsigned)h);
    o.be16(3);
    o.be32(0);    // minimum pixel
    o.be32(255);  // maximum pixel
    o.zeros(4);
    char name[80] = "RGB file";
    // All 80 bytes go out; the initializer fills the rest of the array with zeros.
    o.bytes(name, sizeof name);
    o.be32(0);  // colour map: normal
    o.zeros(404);
    std::vector<unsigned char> row((size_t)w);
    // Channels are stored as separate planes, all red, then all green, then all blue, each from
    // the bottom row up.
    for (int k = 0; k < 3; ++k)
        for (int y = h - 1; y >= 0 && o.ok; --y) {
            const unsigned char* p = rgb + (size_t)y * w * 3 + k;
            for (int x = 0; x < w; ++x) row[(size_t)x] = p[(size_t)x * 3];
            o.bytes(row.data(), row.size());
        }
}

// An 18-byte header, then rows from the bottom up with each pixel as blue, green, red: 10, 20, 30
// in the buffer is stored as 30, 20, 10.
void writeTga(Out& o, const unsigned char* rgb, int w, int h) {
    o.u8(0);  // no image ID
    o.u8(0);  // no colour map
    o.u8(2);  // uncompressed true colour
    o.zeros(5);
    o.le16(0);
    o.le16(0);
    o.le16((unsigned)w);
    o.le16((unsigned)h);
    o.u8(24);
    o.u8(0);  // rows from the bottom up
    std::vector<unsigned char> row((size_t)w * 3);
    for (int y = h - 1; y >= 0 && o.ok; --y) {
        const unsigned char* p = rgb + (size_t)y * w * 3;
        for (size_t x = 0; x < (size_t)w * 3; x += 3) {
            row[x] = p[x + 2];
            row[x + 1] = p[x + 1];
            row[x + 2] = p[x];
        }
        o.bytes(row.data(), row.size());
    }
}

// Big-endian layout with the pixels first, at offset 8, and the directory behind them. A 2 x 2
// picture has S = 12, so the directory starts at 20 and the value arrays at 194. The caller must
// have passed bitmapSizeProblem, or these 32-bit sums could wrap.
void writeTiff(Out& o, const unsigned char* rgb, int w, int h) {
    const uint32_t S = (uint32_t)(3ull * (uint64_t)w * (uint64_t)h);
    o.bytes("MM", 2);
    o.be16(42);
    o.be32(S + 8);
    o.bytes(rgb, S);
    // The directory: 2 + 14 * 12 bytes from S + 8, so the next-directory offset
    // stands at S + 178 and the value arrays follow from S + 182.
    auto shortEntry = [&](unsigned tag, unsigned value) {
        o.be16(tag);
        o.be16(3);
        o.be32(1);
        o.be16(value);
        o.be16(0);
    };
    auto entry = [&](unsigned tag, unsigned type, uint32_t count, uint32_t value) {
        o.be16(tag);
        o.be16(type);
        o.be32(count);
        o.be32(value);
    };
    // Must equal the number of entries below, which stand in ascending tag order. One more entry
    // moves the value arrays by 12 bytes, so the offsets from S + 182 on would have to move too.
    o.be16(14);
    shortEntry(256, (unsigned)w);
    shortEntry(257, (unsigned)h);
    // Three 16-bit values take six bytes and do not fit in the entry, so it holds their offset;
    // the four arrays lie six bytes apart.
    entry(258, 3, 3, S + 182);
    shortEntry(259, 1);
    shortEntry(262, 2);
    entry(273, 4, 1, 8);
    shortEntry(274, 1);
    shortEntry(277, 3);
    shortEntry(278, (unsigned)h);
    entry(279, 4, 1, S);
    entry(280, 3, 3, S + 188);
    entry(281, 3, 3, S + 194);
    shortEntry(284, 1);
    entry(339, 3, 3, S + 200);
    o.be32(0);  // no next directory
    // In the order of the offsets above: bits per sample, minimum, maximum and sample format, one
    // value for each channel.
    for (unsigned v : {8u, 8u, 8u, 0u, 0u, 0u, 255u, 255u, 255u, 1u, 1u, 1u}) o.be16(v);
}

}  // namespace

const char* bitmapSizeProblem(int type, int64_t width, int64_t height) {
    if (type < BITMAP_EPS || type > BITMAP_TIFF) return "unknown image format";
    if (width < 1 || height < 1) return "the picture is empty";
    if (type == BITMAP_RGB || type == BITMAP_TGA || type == BITMAP_TIFF) {
        if (width > kMaxShortSide || height > kMaxShortSide)
            return "the format cannot describe a width or height above 65535 pixels";
    }
    // The 206 bytes are all that surrounds the pixels: 8 of header, 174 of directory and 24 of
    // value arrays. The side limit above keeps the product far within 64 bits. 30000 x 30000
    // passes with 2.7 billion bytes; 40000 x 40000, with 4.8 billion, is refused.
    if (type == BITMAP_TIFF && 3 * width * height + 206 > (int64_t)UINT32_MAX)
        return "the format cannot describe a file larger than 4 GiB";
    return nullptr;
}

void removePartialFile(const char* path) {
    struct stat st;
    if (path && stat(path, &st) == 0 && S_ISREG(st.st_mode)) std::remove(path);
}

bool writeBitmapTo(FILE* fp, const unsigned char* rgb, int width, int height, int type, int& err) {
    err = 0;
    if (!fp || !rgb || bitmapSizeProblem(type, width, height)) return false;
    // Cleared so that a stale value from earlier work is not reported as the reason for a failed
    // write.
    errno = 0;
    Out o(fp);
    switch (type) {
        case BITMAP_EPS:
            writeEps(o, rgb, width, height);
            break;
        case BITMAP_PPM:
            o.text("P6\n%d %d\n255\n", width, height);
            o.bytes(rgb, (size_t)width * height * 3);
            break;
        case BITMAP_RAW:
            o.bytes(rgb, (size_t)width * height * 3);
            break;
        case BITMAP_RGB:
            writeSgi(o, rgb, width, height);
            break;
        case BITMAP_TGA:
            writeTga(o, rgb, width, height);
            break;
        case BITMAP_TIFF:
            writeTiff(o, rgb, width, height);
            break;
    }
    // Buffered bytes may meet a full disk only when flushed, so success is not known before this.
    if (o.ok && (std::fflush(fp) != 0 || std::ferror(fp))) o.failed();
    err = o.err;
    return o.ok;
}

int WriteBitmap(const char* path, unsigned char* rgb, int width, int height, int type) {
    if (!path || !rgb || bitmapSizeProblem(type, width, height)) return 0;
    SafeFile out;
    if (!out.open(path)) return 0;
    int err = 0;
    if (!writeBitmapTo(out.fp(), rgb, width, height, type, err)) return 0;  // discarded
    // A failed commit counts as a failed export, even though every byte was written.
    return out.commit() ? 1 : 0;
}
