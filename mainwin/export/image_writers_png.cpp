// PNG files of the raster export, written row by row: an image of hundreds of megapixels
// takes seconds to filter and deflate, and the toolkit's writer, which takes the image whole,
// could not be stopped meanwhile.
#include <zlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mainwin/export/image_writers.h"
#include "model/core/log.h"

namespace {

// Rows deflated between two looks at whether the user asked the work to stop.
const int kRowsBetweenStopChecks = 32;
// The deflated stream goes out in chunks of this size at most.
const size_t kChunkBytes = 1 << 16;

struct Out {
    FILE* fp;
    int err = 0;

    void bytes(const void* p, size_t n) {
        if (err || n == 0) return;
        errno = 0;
        if (std::fwrite(p, 1, n, fp) != n) err = errno ? errno : EIO;
    }
    void u32(uint32_t v) {
        const unsigned char b[4] = {(unsigned char)(v >> 24), (unsigned char)(v >> 16),
                                    (unsigned char)(v >> 8), (unsigned char)v};
        bytes(b, 4);
    }
    // A chunk: its length, type and data, and the CRC of type and data.
    void chunk(const char* type, const unsigned char* data, size_t n) {
        u32((uint32_t)n);
        bytes(type, 4);
        bytes(data, n);
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
        if (n) crc = crc32(crc, data, (uInt)n);
        u32((uint32_t)crc);
    }
};

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// The row filtered with each of the five filters, the one whose bytes, taken as signed,
// sum to the least kept in out (its filter byte first): the choice libpng makes for a
// picture of full colour.
void filterRow(const unsigned char* row, const unsigned char* above, size_t n,
               std::vector<unsigned char>& out, std::vector<unsigned char>& trial) {
    const size_t bpp = 3;
    long best = -1;
    for (int type = 0; type < 5; ++type) {
        trial.assign(n + 1, (unsigned char)type);
        long sum = 0;
        for (size_t i = 0; i < n; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = above ? above[i] : 0,
                      c = above && i >= bpp ? above[i - bpp] : 0;
            const int predicted = type == 0   ? 0
                                  : type == 1 ? a
                                  : type == 2 ? b
                                  : type == 3 ? (a + b) / 2
                                              : paeth(a, b, c);
            const unsigned char v = (unsigned char)(row[i] - predicted);
            trial[i + 1] = v;
            sum += v < 128 ? v : 256 - v;
        }
        if (best < 0 || sum < best) {
            best = sum;
            out.swap(trial);
        }
    }
}

}  // namespace

bool writePngTo(FILE* fp, const unsigned char* rgb, int width, int height, int& err) {
    err = 0;
    if (!fp || !rgb || width < 1 || height < 1) return false;
    Out out{fp};
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    out.bytes(signature, sizeof signature);
    unsigned char header[13];
    const uint32_t size[2] = {(uint32_t)width, (uint32_t)height};
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 4; ++j) header[4 * k + j] = (unsigned char)(size[k] >> (24 - 8 * j));
    header[8] = 8;   // bits a sample
    header[9] = 2;   // full colour
    header[10] = 0;  // deflate
    header[11] = 0;  // the five filters
    header[12] = 0;  // not interlaced
    out.chunk("IHDR", header, sizeof header);

    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) {
        err = ENOMEM;
        return false;
    }
    std::vector<unsigned char> deflated(kChunkBytes), filtered, trial;
    const size_t rowBytes = (size_t)width * 3;
    bool stopped = false;
    for (int y = 0; y <= height && !out.err && !stopped; ++y) {
        if (y < height && y % kRowsBetweenStopChecks == 0) stopped = zkLog::StopAsked();
        const bool last = y == height;
        if (!last) {
            const unsigned char* row = rgb + (size_t)y * rowBytes;
            filterRow(row, y > 0 ? row - rowBytes : nullptr, rowBytes, filtered, trial);
            z.next_in = filtered.data();
            z.avail_in = (uInt)filtered.size();
        }
        int r = Z_OK;
        do {
            z.next_out = deflated.data();
            z.avail_out = (uInt)deflated.size();
            r = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            const size_t made = deflated.size() - z.avail_out;
            if (made) out.chunk("IDAT", deflated.data(), made);
        } while (!out.err && (z.avail_in > 0 || z.avail_out == 0 || (last && r != Z_STREAM_END)));
    }
    deflateEnd(&z);
    if (stopped) {
        err = ECANCELED;
        return false;
    }
    out.chunk("IEND", nullptr, 0);
    if (!out.err && (std::fflush(fp) != 0 || std::ferror(fp))) out.err = errno ? errno : EIO;
    err = out.err;
    return !err;
}
