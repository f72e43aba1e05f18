// The first picture of a scene whose atoms and bonds ask for 16, 160, 3000 and 10000
// stacks and slices: the list build and first frame together, the frame after it, and
// the growth of the resident set (its high-water mark over the figure before). Each
// view on a grid of 7^3 atoms bonded to their neighbours, in a window of 800 x 600:
// "balls" plain balls and sticks zoomed in (balls of some 20 pixels, meshes),
// "partial" every atom of half occupancy (drawn one by one from the list), "dots" dot
// surfaces, "selected" every atom and bond selected (drawn one by one, flat).
// Needs an X display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_tessellation
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mainwin/view/gl_canvas.h"
#include "tests/bench/gui/bench_canvas.h"
#include "mainwin/view/view_gl_setup.h"
#include "mainwin/window/heap_policy.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/bench/gui/grid_scene.h"
#include "tests/bench/peak_memory.h"

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

enum View { kBalls, kPartial, kDots, kSelected };
const char* const kViewNames[] = {"balls", "partial", "dots", "selected"};

std::unique_ptr<Scene> viewScene(View v, int n) {
    auto s = gridScene(7, 1.5f);
    s->atom_slices = s->atom_stacks = s->bond_slices = s->bond_stacks = n;
    s->zoom = 2;
    Crystal& c = *s->crystals[0];
    if (v == kPartial) c.sites[0]->occ = 0.5f;
    if (v == kDots) s->dot_surface = 1;
    if (v == kSelected) {
        for (ATOMX* a : c.atoms) a->flags |= 0x02;
        for (_ATOMBONDS* b : c.bonds) b->flags |= 0x02;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeapForFrames();  // as the program does
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "bench_tessellation needs an X display (run under xvfb-run)\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    (void)argc;
    wxTheApp->CallOnInit();
    reset_default_pref();

    zkGLCanvas* canvas = openBenchCanvas(800, 600);
    if (!canvas) return 1;
    std::printf("renderer: %s\n", (const char*)glGetString(GL_RENDERER));
    std::printf("%-9s %6s %14s %10s %12s\n", "view", "asked", "first ms", "next ms", "RSS +MB");
    for (int v = kBalls; v <= kSelected; ++v) {
        for (int n : {16, 160, 3000, 10000}) {
            auto s = viewScene((View)v, n);
            canvas->scene = s.get();
            canvas->InitCanvas();
            glFinish();
            const long before = ResetPeak();
            auto t0 = std::chrono::steady_clock::now();
            canvas->set_display_List(*s);
            canvas->paintFrame();  // the first picture, as the window paints it
            canvas->SwapBuffers();
            glFinish();
            const double first = msSince(t0);
            s->rotation.RotateY(1);
            t0 = std::chrono::steady_clock::now();
            canvas->paintFrame();
            canvas->SwapBuffers();
            glFinish();
            const double next = msSince(t0);
            const long peak = StatusKb("VmHWM:");
            std::printf("%-9s %6d %14.1f %10.1f %12.1f\n", kViewNames[v], n, first, next,
                        (peak - before) / 1024.0);
            std::fflush(stdout);
            canvas->scene = nullptr;
        }
    }
    canvas->GetParent()->Destroy();
    wxTheApp->ProcessIdle();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
