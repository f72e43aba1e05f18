// Raster export: size rules per format, the tiled rendering into one buffer, and the
// writer of each format.
#include "mainwin/export/image_export.h"

#include <unistd.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stream.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mainwin/window/busy_work.h"
#include "mainwin/window/file_chooser.h"
#include "mainwin/window/file_names.h"
#include "model/core/safe_file.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/export/image_writers.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

const char* const kRasterFilter =
    "BMP file (*.bmp)|*.bmp|EPS file (*.eps)|*.eps|JPEG file (*.jpg)|*.jpg|JPEG 2000 file "
    "(*.jp2)|*.jp2|PNG file (*.png)|*.png|PPM file (*.ppm)|*.ppm|RAW file (*.raw)|*.raw|RGB file "
    "(*.rgb)|*.rgb|TGA file (*.tga)|*.tga|TIFF file (*.tif)|*.tif";

namespace {

// The settings file keeps the index of a format below the count it holds.
static_assert(RASTER_FORMATS == kExportFilterCounts[1], "the settings file's count of formats");
const char* const kExtensions[RASTER_FORMATS] = {"bmp", "eps", "jpg", "jp2", "png",
                                                 "ppm", "raw", "rgb", "tga", "tif"};
const char* const kNames[RASTER_FORMATS] = {"BMP", "EPS", "JPEG", "JPEG 2000", "PNG",
                                            "PPM", "RAW", "RGB",  "TGA",       "TIFF"};

// WriteBitmap type of a raster index; 0 for the formats the toolkit writes.
int bitmapType(int index) {
    switch (index) {
        case RASTER_EPS:
            return BITMAP_EPS;
        case RASTER_PPM:
            return BITMAP_PPM;
        case RASTER_RAW:
            return BITMAP_RAW;
        case RASTER_RGB:
            return BITMAP_RGB;
        case RASTER_TGA:
            return BITMAP_TGA;
        case RASTER_TIFF:
            return BITMAP_TIFF;
        default:
            return 0;
    }
}

// The toolkit's image indexes its pixel bytes with an int.
const int64_t kMaxToolkitBytes = INT_MAX;
// libjpeg's largest side.
const int64_t kMaxJpegSide = 65500;

std::string cannotOpen(const std::string& path, const std::string& why) {
    return zkLog::Format("Unable to open file %s for writing\n%s.", path.c_str(), why.c_str());
}

std::string cannotWrite(const std::string& path, const std::string& why) {
    return zkLog::Format("Unable to write file %s\n%s.", path.c_str(), why.c_str());
}

void addHandler(wxBitmapType type) {
    if (wxImage::FindHandler(type)) return;
    if (type == wxBITMAP_TYPE_JPEG) wxImage::AddHandler(new wxJPEGHandler);
}

// The toolkit's image handlers write to a stream; this one ends in the safe writer's
// file and keeps the system's reason for the first failed write.
class FileStream : public wxOutputStream {
  public:
    explicit FileStream(FILE* fp) : fp_(fp) {}
    int err = 0;

  protected:
    size_t OnSysWrite(const void* buffer, size_t size) override {
        errno = 0;
        size_t n = std::fwrite(buffer, 1, size, fp_);
        if (n != size) fail();
        return n;
    }
    wxFileOffset OnSysSeek(wxFileOffset pos, wxSeekMode mode) override {
        int whence = mode == wxFromStart ? SEEK_SET : mode == wxFromEnd ? SEEK_END : SEEK_CUR;
        if (fseeko(fp_, (off_t)pos, whence) != 0) {
            fail();
            return wxInvalidOffset;
        }
        return OnSysTell();
    }
    wxFileOffset OnSysTell() const override { return (wxFileOffset)ftello(fp_); }

  private:
    void fail() {
        if (!err) err = errno ? errno : EIO;
        m_lasterror = wxSTREAM_WRITE_ERROR;
    }
    FILE* fp_;
};

// Writes the picture through the toolkit's image handler; false with the system's
// reason in err when a write failed.
bool saveWithToolkit(unsigned char* rgb, int w, int h, FILE* fp, wxBitmapType type, int& err) {
    wxLogNull quiet;  // the caller reports failures in its own words
    addHandler(type);
    wxImage image(w, h, rgb, true);  // the buffer stays the caller's
    FileStream out(fp);
    bool ok = image.SaveFile(out, type) && out.GetLastError() == wxSTREAM_NO_ERROR;
    if (ok && (std::fflush(fp) != 0 || std::ferror(fp))) out.err = errno ? errno : EIO;
    err = out.err;
    if (!ok && !err) err = EIO;
    return ok && !err;
}

struct FreeDeleter {
    void operator()(unsigned char* p) const { std::free(p); }
};

// Writing an image of hundreds of megapixels takes seconds: the writers (the toolkit's,
// OpenJPEG, the program's own) write into the safe writer's file through a stream that
// asks at each of its writes whether the user asked the work to stop (zkLog::StopAsked());
// once asked, every write fails and the writer gives up.
class StoppingStream {
  public:
    explicit StoppingStream(FILE* to) : to_(to) {
#ifdef __GLIBC__
        cookie_io_functions_t io{};
        io.write = write;
        io.seek = seek;
        fp_ = fopencookie(this, "w", io);
#endif
    }
    ~StoppingStream() {
        close();
    }
    StoppingStream(const StoppingStream&) = delete;
    StoppingStream& operator=(const StoppingStream&) = delete;

    // Where the writers write: the target's file itself when no such stream can be had.
    FILE* fp() const {
        return fp_ ? fp_ : to_;
    }
    bool stopped() const {
        return stopped_;
    }
    // What is left in the stream goes into the file; false when a write failed.
    bool close() {
        if (!fp_) return true;
        const bool ok = std::fclose(fp_) == 0;
        fp_ = nullptr;
        return ok;
    }

  private:
#ifdef __GLIBC__
    static ssize_t write(void* cookie, const char* data, size_t n) {
        auto* s = static_cast<StoppingStream*>(cookie);
        if (!s->stopped_) s->stopped_ = zkLog::StopAsked();
        if (s->stopped_) {
            errno = ECANCELED;
            return -1;
        }
        const size_t done = std::fwrite(data, 1, n, s->to_);
        return done > 0 || n == 0 ? (ssize_t)done : -1;
    }
    static int seek(void* cookie, off64_t* at, int whence) {
        auto* s = static_cast<StoppingStream*>(cookie);
        if (fseeko(s->to_, (off_t)*at, whence) != 0) return -1;
        *at = (off64_t)ftello(s->to_);
        return 0;
    }
#endif
    FILE* to_;
    FILE* fp_ = nullptr;
    bool stopped_ = false;
};

}  // namespace

const char* rasterExtension(int index) {
    return index >= 0 && index < RASTER_FORMATS ? kExtensions[index] : nullptr;
}

std::string withExtension(const std::string& path, const char* ext) {
    if (!ext || hasExtension(toolkitPath(path), ext, false)) return path;
    return path + "." + ext;
}

int typedFormat(const std::string& path, const char* (*extension)(int), int count, int chosen) {
    const wxString name = toolkitPath(path);
    for (int k = 0; k < count; ++k)
        if (extension(k) && hasExtension(name, extension(k), false)) return k;
    return chosen;
}

uint64_t physicalMemory() {
    long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    return pages > 0 && size > 0 ? (uint64_t)pages * (uint64_t)size : 0;
}

std::string rasterSizeProblem(int index, int64_t width, int64_t height, uint64_t memory) {
    if (index < 0 || index >= RASTER_FORMATS) return "unknown image format";
    if (width < 1 || height < 1) return "the picture is empty";
    const char* name = kNames[index];
    const int64_t bytes = 3 * width * height;  // sides are at most 100 x INT_MAX
    if (int type = bitmapType(index)) {
        if (const char* why = bitmapSizeProblem(type, width, height))
            return zkLog::Format("%s: %s", name, why);
    } else {
        if (bytes > kMaxToolkitBytes)
            return zkLog::Format("%s: the toolkit cannot hold an image of more than 2 GiB", name);
        if (index == RASTER_JPEG && (width > kMaxJpegSide || height > kMaxJpegSide))
            return zkLog::Format(
                "%s: the format cannot describe a width or height above 65500 pixels", name);
    }
    // The picture itself, and for JPEG 2000 the coder's 32-bit samples.
    uint64_t need = (uint64_t)bytes;
    if (index == RASTER_JPEG2000) need += (uint64_t)bytes * 4;
    if (memory && need > memory)
        return zkLog::Format(
            "the image needs %.1f GiB of memory, more than this machine has (%.1f GiB)",
            need / 1073741824.0, memory / 1073741824.0);
    return std::string();
}

ExportResult exportRasterImage(zkGLCanvas& canvas, Scene& s, const std::string& path, int index,
                               int scale) {
    ExportResult r;
    if (index < 0 || index >= RASTER_FORMATS || scale < 1 || scale > 100 || s.crystals.empty()) {
        r.error = "Invalid export request.";
        return r;
    }
    if (!canvas.MakeCurrent()) {
        r.error = zkGLCanvas::nothingToExport(path);
        return r;
    }
    GLint vp[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    const int64_t W = (int64_t)scale * vp[2], H = (int64_t)scale * vp[3];
    std::string why = rasterSizeProblem(index, W, H, physicalMemory());
    if (!why.empty()) {
        r.error = zkLog::Format("Unable to export an image of %lld x %lld pixels.\n%s.",
                                (long long)W, (long long)H, why.c_str());
        return r;
    }
    // A target that cannot be written is refused before anything is drawn.
    SafeFile out;
    if (!out.open(path)) {
        r.error = cannotOpen(path, out.error());
        return r;
    }
    const size_t bytes = (size_t)(3 * W * H);
    std::unique_ptr<unsigned char, FreeDeleter> buffer((unsigned char*)std::malloc(bytes));
    if (!buffer) {
        zkLog::Printf("Failed to allocate memory for image\n");
        return r;
    }
    const wxString name = shownName(fileNameOf(path));
    zkBusyWork::stage("Drawing the image of " + name + "...");
    if (scale > 1) canvas.SetGLFont(2);
    const bool drawn =
        canvas.SaveImage(s, canvas.aspect, buffer.get(), scale, canvas.mouseMode, canvas.font);
    if (scale > 1) canvas.SetGLFont(0);
    // the user asked the work to stop: nothing is written, and nothing more said
    auto stopped = [&] {
        out.discard();
        r.ok = false;
        r.stopped = true;
        return r;
    };
    if (!drawn && zkLog::StopAsked()) return stopped();
    if (!drawn) {
        zkLog::Printf("Failed to allocate memory for image\n");
        return r;
    }

    const int w = (int)W, h = (int)H;
    int err = 0;
    zkBusyWork::stage("Writing the image of " + name + "...");
    StoppingStream heard(out.fp());
    FILE* fp = heard.fp();
    switch (index) {
        case RASTER_BMP:
            r.ok = saveWithToolkit(buffer.get(), w, h, fp, wxBITMAP_TYPE_BMP, err);
            break;
        case RASTER_JPEG:
            r.ok = saveWithToolkit(buffer.get(), w, h, fp, wxBITMAP_TYPE_JPEG, err);
            break;
        case RASTER_PNG:
            r.ok = writePngTo(fp, buffer.get(), w, h, err);
            break;
        case RASTER_JPEG2000:
            r.ok = writeJpeg2000To(fp, buffer.get(), w, h, err);
            break;
        default:
            r.ok = writeBitmapTo(fp, buffer.get(), w, h, bitmapType(index), err);
            break;
    }
    if (!heard.close() && r.ok) {
        r.ok = false;
        err = errno;
    }
    // asked as it was written, or as it ends: the target is not replaced
    if (heard.stopped() || zkLog::StopAsked()) return stopped();
    if (!r.ok) {
        out.discard();
        r.error = cannotWrite(path, std::strerror(err ? err : EIO));
        return r;
    }
    if (!out.commit()) {
        r.ok = false;
        r.error = cannotWrite(path, out.error());
    }
    return r;
}
