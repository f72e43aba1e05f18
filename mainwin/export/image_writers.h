// Raster image files written from an RGB buffer: width x height pixels of three
// bytes R, G, B, rows from the top of the picture down, stored back to back.
#pragma once

#include <cstdint>
#include <cstdio>

// The program's own formats of WriteBitmap.
enum {
    BITMAP_EPS = 1,
    BITMAP_PPM = 2,
    BITMAP_RAW = 3,
    BITMAP_RGB = 4,
    BITMAP_TGA = 5,
    BITMAP_TIFF = 6
};

// Largest width or height of the formats with 16-bit size fields (SGI, TGA, TIFF).
const int64_t kMaxShortSide = 65535;

// Writes rgb as an image file of the given type (1 EPS, 2 PPM, 3 RAW, 4 SGI RGB,
// 5 TGA, 6 TIFF) through the safe writer. Returns 1 on success; 0 when the file
// cannot be written, when the format's header cannot describe the size, or when a
// write fails (the file is then left as it was).
int WriteBitmap(const char* path, unsigned char* rgb, int width, int height, int type);

// Writes rgb in the format of WriteBitmap type to an open file. False when the format
// cannot describe the size (err 0) or a write fails (err the system's reason).
bool writeBitmapTo(FILE* fp, const unsigned char* rgb, int width, int height, int type, int& err);

// Writes rgb as a PNG file (8 bits a sample, full colour, each row filtered as libpng
// chooses, deflated at zlib's default level) to an open file, row by row. False when a write
// fails (err the system's reason) or when the user asks the work to stop meanwhile
// (zkLog::StopAsked(), asked every few rows; err ECANCELED).
bool writePngTo(FILE* fp, const unsigned char* rgb, int width, int height, int& err);

// Writes rgb as a lossless JPEG 2000 (JP2) file to an open file. False when the
// coder cannot hold the picture (err ENOMEM) or a write fails (err the system's
// reason, EIO when the coder gives none).
bool writeJpeg2000To(FILE* fp, const unsigned char* rgb, int width, int height, int& err);

// Null when the format of WriteBitmap type can hold a width x height picture,
// else why it cannot.
const char* bitmapSizeProblem(int type, int64_t width, int64_t height);

// Converts the BMP file path into a JPEG 2000 (JP2) file named path without its
// last character, through the safe writer. 0 on success, 1 on failure (the reason
// goes to standard error, and the JP2 file is left as it was).
int write_JPEG2000_file(const char* path);

// Removes path when it is a regular file (never a device or a directory that a
// failed write happened to target).
void removePartialFile(const char* path);
