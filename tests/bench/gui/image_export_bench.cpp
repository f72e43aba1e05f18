// Figures of raster export: time and peak memory of one export of a ball-and-stick
// view of about 10^4 atoms at a given scale, one export per run so that the peak
// belongs to it.
// Needs an X display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_image_export SCALE [FORMAT [W H [N [TILE]]]]
// FORMAT is a raster extension (png, tif, raw, ...; default tif), W x H the view (400 x
// 300), N the edge of the cubic grid of atoms (22: 10648 atoms), TILE the largest side of
// the offscreen tiles (0, the default: as large as the GL allows; -1: window-sized tiles).
#include <sys/resource.h>
#include <wx/app.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "mainwin/export/image_export.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/gui/bench_canvas.h"
#include "tests/bench/gui/grid_scene.h"

namespace {

double peakMiB() {
    rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss / 1024.0;
}

int indexOf(const char* ext) {
    for (int i = 0; i < RASTER_FORMATS; ++i)
        if (!std::strcmp(rasterExtension(i), ext)) return i;
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || argc < 2) {
        std::fprintf(stderr,
                     "usage (under xvfb-run): bench_image_export SCALE [FORMAT [W H [N "
                     "[TILE]]]]\n");
        return 1;
    }
    const int scale = std::atoi(argv[1]);
    const char* ext = argc > 2 ? argv[2] : "tif";
    const int index = indexOf(ext);
    const int w = argc > 4 ? std::atoi(argv[3]) : 400, h = argc > 4 ? std::atoi(argv[4]) : 300;
    const int edge = argc > 5 ? std::atoi(argv[5]) : 22;
    const int tileLimit = argc > 6 ? std::atoi(argv[6]) : 0;
    if (index < 0 || scale < 1 || scale > 100 || edge < 1) return 1;

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    wxTheApp->CallOnInit();
    reset_default_pref();
    zkGLCanvas* canvas = openBenchCanvas(w, h);
    if (!canvas) return 1;

    auto s = gridScene(edge, 1.0f);
    canvas->scene = s.get();
    canvas->InitCanvas();
    canvas->set_display_List(*s);
    canvas->tileLimit = tileLimit;
    glFinish();
    const double before = peakMiB();
    const std::string path = std::string("/tmp/zk_bench_export.") + ext;
    auto t0 = std::chrono::steady_clock::now();
    ExportResult r = exportRasterImage(*canvas, *s, path, index, scale);
    double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    std::printf(
        "atoms %d, view %dx%d, scale %d, tile limit %d, %s %dx%d: %s in %.0f ms; peak RSS %.0f MiB "
        "(%.0f MiB before the export)\n",
        s->n_atoms, w, h, scale, tileLimit, ext, w * scale, h * scale, r.ok ? "written" : "FAILED",
        ms, peakMiB(), before);
    if (!r.ok) std::printf("%s\n", r.error.c_str());
    std::remove(path.c_str());
    canvas->scene = nullptr;
    canvas->GetParent()->Destroy();
    wxTheApp->ProcessIdle();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return r.ok ? 0 : 2;
}
