// File > Export Raster Image: the file dialog, the scale dialog, and the picture
// rendered in tiles at 1 to 100 times the window size and written in one of ten
// raster formats.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <cstdint>
#include <string>

class Scene;
class zkSpinCtrl;
class zkFrame;
class zkGLCanvas;

// Filter indices of the raster export dialog.
enum {
    RASTER_BMP,
    RASTER_EPS,
    RASTER_JPEG,
    RASTER_JPEG2000,
    RASTER_PNG,
    RASTER_PPM,
    RASTER_RAW,
    RASTER_RGB,
    RASTER_TGA,
    RASTER_TIFF,
    RASTER_FORMATS
};

extern const char* const kRasterFilter;
// Extension of a raster filter index ("bmp" ... "tif"); null when out of range.
const char* rasterExtension(int index);

// The chosen path with "." and ext appended unless the text after its last '.'
// already equals ext, ignoring case (picture.PNG stays, picture.jpg becomes
// picture.jpg.png with the PNG filter).
std::string withExtension(const std::string& path, const char* ext);
// The format a chosen path names by its extension among the count offered (extension
// gives each one's, compared ignoring case: picture.PNG names PNG), whatever the
// chooser's filter showed; chosen, the filter's, when the name carries none of them.
int typedFormat(const std::string& path, const char* (*extension)(int), int count, int chosen);

// Bytes of memory the machine has (0 when unknown: no limit is applied).
uint64_t physicalMemory();
// Empty when a width x height picture can be exported in the format of a raster
// index on a machine with `memory` bytes (0: unknown); else why not.
std::string rasterSizeProblem(int index, int64_t width, int64_t height, uint64_t memory);

// What an export came to. When it failed, `error` is the text for the error box
// (empty when the reason has already gone to the log, or when the user stopped it).
struct ExportResult {
    bool ok = false;
    std::string error;
    bool stopped = false;  // the user asked it to stop (Ctrl+Q, the close box)
};

// Renders the Scene shown by the canvas at `scale` times the window size and writes
// it to path in the format of the raster index. Needs the canvas on screen. Sizes
// that a format or the machine cannot hold, and targets that cannot be written, are
// refused before anything is drawn; a failed write leaves the target as it was, and so
// does the user's asking the work to stop (zkLog::StopAsked(): Ctrl+Q, the close box),
// heard after each tile drawn and as the file is written (`stopped`).
ExportResult exportRasterImage(zkGLCanvas& canvas, Scene& s, const std::string& path, int index,
                               int scale);

// The modal "Export image" dialog: "Scale  x" with a spin box 1..100 and OK.
class DlgExportScale : public wxDialog {
  public:
    explicit DlgExportScale(wxWindow* parent);
    // The chosen scale; valid however the dialog was closed (a text refused or abandoned
    // leaves the scale taken last).
    int scale() const;

    zkSpinCtrl* spin;

  private:
    int value = 1;
};

// The menu commands of a main window.
void ExportRasterImage(zkFrame* frame);
void ExportVectorImage(zkFrame* frame);
// Shows the outcome of an export: the success box with the given title, or the error.
void reportExport(zkFrame* frame, const ExportResult& result, const char* title);
