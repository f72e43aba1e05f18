// JPEG 2000 export: a picture coded into a lossless JP2 file with OpenJPEG.
#include <openjpeg.h>
#include <wx/image.h>
#include <wx/log.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "model/core/safe_file.h"
#include "mainwin/export/image_writers.h"

namespace {

// Where the coder writes, and the first failure it met there.
struct Sink {
    FILE* fp;
    int err;
};

// OpenJPEG's own file stream retries a short write for ever; these report it.
OPJ_SIZE_T writeFn(void* buffer, OPJ_SIZE_T n, void* user) {
    Sink* s = static_cast<Sink*>(user);
    // The count is in bytes because the item size is 1; anything short of n is a failure, and only
    // the first reason is kept.
    if (std::fwrite(buffer, 1, n, s->fp) == n) return n;
    if (!s->err) s->err = errno ? errno : EIO;
    // The all-ones value is how OpenJPEG is told that the write failed.
    return (OPJ_SIZE_T)-1;
}

OPJ_OFF_T skipFn(OPJ_OFF_T n, void* user) {
    Sink* s = static_cast<Sink*>(user);
    if (fseeko(s->fp, (off_t)n, SEEK_CUR) == 0) return n;
    if (!s->err) s->err = errno ? errno : EIO;
    return (OPJ_OFF_T)-1;
}

// Needed because the coder goes back to fill in lengths it knows only after the data is written,
// so the target must be seekable.
OPJ_BOOL seekFn(OPJ_OFF_T n, void* user) {
    Sink* s = static_cast<Sink*>(user);
    if (fseeko(s->fp, (off_t)n, SEEK_SET) == 0) return OPJ_TRUE;
    if (!s->err) s->err = errno ? errno : EIO;
    return OPJ_FALSE;
}

void errorFn(const char* msg, void*) {
    // No line break is added, since OpenJPEG's messages bring their own.
    std::fprintf(stderr, "OpenJPEG: %s", msg);
}

void quietFn(const char*, void*) {}

// An sRGB image of three 8-bit components; null when it cannot be held.
opj_image_t* imageOf(const unsigned char* rgb, int w, int h) {
    opj_image_cmptparm_t parm[3] = {};
    for (auto& p : parm) {
        // A step of 1 both ways gives each component full resolution, with no subsampling.
        p.dx = p.dy = 1;
        p.w = (OPJ_UINT32)w;
        p.h = (OPJ_UINT32)h;
        p.prec = 8;
        p.sgnd = 0;
    }
    opj_image_t* image = opj_image_create(3, parm, OPJ_CLRSPC_SRGB);
    if (!image) return nullptr;
    image->x0 = image->y0 = 0;
    image->x1 = (OPJ_UINT32)w;
    image->y1 = (OPJ_UINT32)h;
    const size_t n = (size_t)w * h;
    // Splits the interleaved bytes into one plane per component: the green of pixel 2 goes from
    // rgb[7] to comps[1].data[2].
    for (size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) image->comps[k].data[i] = rgb[3 * i + k];
    return image;
}

// The picture of the BMP file; null when it cannot be read (bad) or held (noMemory).
opj_image_t* loadBmp(const char* path, bool& noMemory) {
    noMemory = false;
    wxLogNull quiet;  // the reasons are ours to print
    wxImage bmp;
    if (!bmp.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_BMP) || !bmp.IsOk()) return nullptr;
    opj_image_t* image = imageOf(bmp.GetData(), bmp.GetWidth(), bmp.GetHeight());
    // Reached only once the file has been read, so a null image here means memory ran out and the
    // caller can print the right reason.
    noMemory = !image;
    return image;
}

// Codes the image into the sink and frees the codec and stream it creates; the image stays the
// caller's to destroy. False may come with out.err still 0 when the coder itself failed.
bool encode(opj_image_t* image, Sink& out) {
    opj_cparameters_t par;
    opj_set_default_encoder_parameters(&par);
    par.tcp_numlayers = 1;
    // A rate of 0 asks for no size limit; together with the default reversible wavelet this keeps
    // every sample exact.
    par.tcp_rates[0] = 0;  // lossless
    par.cp_disto_alloc = 1;
    // Turns on the colour transform across components, which needs the three equally sized ones
    // imageOf makes.
    par.tcp_mct = 1;
    // The far corner equals the size because imageOf puts the origin at 0, 0.
    const OPJ_UINT32 w = image->x1, h = image->y1;
    // Large pictures are coded in tiles, which keeps the coder's working memory small.
    OPJ_UINT32 tw = w, th = h;
    if (w > 2048 || h > 2048) {
        par.tile_size_on = OPJ_TRUE;
        par.cp_tx0 = par.cp_ty0 = 0;
        par.cp_tdx = par.cp_tdy = 1024;
        tw = w < 1024 ? w : 1024;
        th = h < 1024 ? h : 1024;
    }
    // Each resolution level halves the picture, so the levels are cut until the smallest one still
    // has a pixel. From the default of 6, a side of 20 gives 5, since 32 is above 20 and 16 is
    // not. A 3000 x 500 picture is tiled and judged by its 500 side.
    const OPJ_UINT32 side = tw < th ? tw : th;
    while (par.numresolution > 1 && (1u << (par.numresolution - 1)) > side) --par.numresolution;

    opj_codec_t* codec = opj_create_compress(OPJ_CODEC_JP2);
    if (!codec) return false;
    opj_set_error_handler(codec, errorFn, nullptr);
    opj_set_warning_handler(codec, quietFn, nullptr);
    opj_set_info_handler(codec, quietFn, nullptr);
    bool ok = opj_setup_encoder(codec, &par, image);
    // OPJ_FALSE makes it an output stream. It is created only after the setup succeeded; otherwise
    // the null pointer leads to the failure branch.
    opj_stream_t* stream = ok ? opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_FALSE) : nullptr;
    if (stream) {
        // No free function is passed, because the sink belongs to the caller and outlives the
        // stream.
        opj_stream_set_user_data(stream, &out, nullptr);
        opj_stream_set_write_function(stream, writeFn);
        opj_stream_set_skip_function(stream, skipFn);
        opj_stream_set_seek_function(stream, seekFn);
        // The three stages must run in this order, and the first that fails skips the rest.
        ok = opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
             opj_end_compress(codec, stream);
        opj_stream_destroy(stream);
    } else {
        ok = false;
    }
    opj_destroy_codec(codec);
    return ok;
}

}  // namespace

bool writeJpeg2000To(FILE* fp, const unsigned char* rgb, int width, int height, int& err) {
    err = 0;
    // Refused arguments return false with err still 0, unlike failures of the coder or the disk.
    if (!fp || !rgb || width < 1 || height < 1) return false;
    opj_image_t* image = imageOf(rgb, width, height);
    if (!image) {
        err = ENOMEM;
        return false;
    }
    errno = 0;
    Sink sink{fp, 0};
    bool ok = encode(image, sink);
    opj_image_destroy(image);
    // The stream is flushed only after a good encode, so that an error held back by buffering
    // still turns the result into a failure.
    if (ok && (std::fflush(fp) != 0 || std::ferror(fp))) {
        ok = false;
        sink.err = errno;
    }
    // A failure inside the coder leaves no reason in the sink, so EIO is given.
    if (!ok) err = sink.err ? sink.err : EIO;
    return ok;
}

int write_JPEG2000_file(const char* path) {
    if (!path || !*path) return 1;
    const std::string input(path);
    // The output name is the input less one character: picture.jp2x is read and picture.jp2 is
    // written.
    const std::string output = input.substr(0, input.size() - 1);
    std::printf("Convert image file from BMP to JPEG2000 format. Working...");
    std::fflush(stdout);

    bool noMemory = false;
    opj_image_t* image = loadBmp(path, noMemory);
    if (!image) {
        std::fprintf(stderr,
                     noMemory ? "error: insufficient memory\n" : "error: cannot load image data\n");
        return 1;
    }
    SafeFile out;
    if (!out.open(output)) {
        std::fprintf(stderr, "error: cannot open output image file: %s\n", out.error().c_str());
        // The image is already held here, so this exit has to free it too.
        opj_image_destroy(image);
        return 1;
    }
    Sink sink{out.fp(), 0};
    const bool encoded = encode(image, sink);
    // Freed before the result is tested, so both outcomes release it.
    opj_image_destroy(image);
    if (!encoded) {
        std::fprintf(stderr, "error: cannot encode image\n");
        return 1;
    }
    if (!out.commit()) {
        std::fprintf(stderr, "error: cannot write output image file: %s\n", out.error().c_str());
        return 1;
    }
    std::printf("...................OK!!!\n");
    return 0;
}
