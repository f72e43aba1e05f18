// Figures of the 3-D view under the present GL driver, ball-and-stick on a simple
// cubic grid (rock-salt-like: every atom bonded to its six neighbours): the list
// build, the frame time and the drag rate (frames per second while the view turns
// by small steps) with tessellated balls and sticks only ("tess.") and with small
// ones drawn as impostors where the GL allows, every shape sent ("all") and those
// hidden behind nearer ones left out as the program draws ("shaded"), picks from
// 10^4 atoms up (a click in Select mode, a distance and an angle pick, each timed
// from the click to the log line and the redrawn picture) and the resident set
// after the first picture.
// Needs an X display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_view [max atoms] [only [tess]]
// With "only" just the largest grid within max atoms is measured (a fresh process
// gives the resident set of that size alone); "tess" draws the first picture with
// tessellated shapes only, for the resident set without impostors. The drag rate
// is measured with the view in a mouse drag's state, as the program draws a drag.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <time.h>

#include <chrono>
#include <cmath>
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
#include "model/measure/measurements.h"
#include "tests/bench/peak_memory.h"
#include "tests/bench/gui/grid_scene.h"

namespace {

// CPU seconds of the process so far, all threads (the GL's too).
double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeapForFrames();  // as the program does
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "bench_view needs an X display (run under xvfb-run)\n");
        return 1;
    }
    long maxAtoms = argc > 1 ? std::atol(argv[1]) : 200000;
    const bool only = argc > 2 && !std::strcmp(argv[2], "only");
    const bool firstTess = argc > 3 && !std::strcmp(argv[3], "tess");
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    wxTheApp->CallOnInit();
    reset_default_pref();

    zkGLCanvas* canvas = openBenchCanvas(800, 600);
    if (!canvas) return 1;
    std::printf("renderer: %s\n", (const char*)glGetString(GL_RENDERER));
    std::printf("%8s %8s %8s %9s %9s %9s %9s %9s %9s %9s %9s %9s %8s\n", "atoms", "bonds", "res",
                "lists ms", "tess. ms", "all ms", "shaded ms", "tess. f/s", "shad. f/s",
                "select ms", "dist. ms", "angle ms", "RSS MB");

    const int sizes[] = {11, 23, 49, 65, 101};
    int largest = 0;
    for (int n : sizes)
        if ((long)n * n * n <= maxAtoms) largest = n;
    for (int n : sizes) {
        if ((long)n * n * n > maxAtoms) break;
        if (only && n != largest) continue;
        auto s = gridScene(n, 1.5f);
        canvas->scene = s.get();
        canvas->InitCanvas();
        glFinish();
        auto t0 = std::chrono::steady_clock::now();
        canvas->set_display_List(*s);
        glFinish();
        double build = msSince(t0);
        canvas->impostorDrawing = !firstTess;
        canvas->paintFrame();  // the first picture, as the window paints it
        canvas->SwapBuffers();
        glFinish();
        const long rss = StatusKb("VmRSS:");
        // frame time: a rotation key's step; drag rate: many small steps in a row
        // (and the CPU time of the last such run, user+sys of all threads, per frame)
        double cpuMs = 0;
        auto frames = [&](bool shaded, double step, int count) {
            canvas->impostorDrawing = shaded;
            canvas->Repaint(*s, canvas->aspect, 0, canvas->font);  // warm-up
            glFinish();
            auto t1 = std::chrono::steady_clock::now();
            const double cpu = cpuSeconds();
            for (int f = 0; f < count; ++f) {
                s->rotation.RotateY(step);
                canvas->paintFrame();  // as the window paints
                canvas->SwapBuffers();
                glFinish();
            }
            cpuMs = 1000 * (cpuSeconds() - cpu) / count;
            return msSince(t1) / count;
        };
        const int count = n <= 23 ? 20 : n <= 49 ? 5 : 2;
        const double tess = frames(false, 0.05, count);
        const double tessCpu = cpuMs;
        canvas->cullHidden = false;  // every shape sent, hidden or not
        const double all = frames(true, 0.05, count);
        const double allCpu = cpuMs;
        canvas->cullHidden = true;
        const double shaded = frames(true, 0.05, count);
        std::printf("(CPU per frame: tess. %.1f ms, all %.1f ms, shaded %.1f ms)\n", tessCpu,
                    allCpu, cpuMs);
        double dragTess = -1, dragShaded = -1;
        if (n <= 23) {
            // as a drag with the mouse turns the view
            canvas->dragging = 1;
            canvas->mouseMode = MOUSE_ROTATE;
            canvas->rotationMode = ROT_DRAG;
            dragTess = 1000 / frames(false, 0.01, 30);
            dragShaded = 1000 / frames(true, 0.01, 30);
            canvas->dragging = 0;
        }
        // as a click does: pick, log line, picture
        double pickOnly = -1;
        auto click = [&](int x, int y, int mode) {
            if (canvas->mouseMode != mode) {  // the picture before the click, in its mode
                canvas->mouseMode = mode;
                canvas->paintFrame();
                canvas->SwapBuffers();
            }
            auto t1 = std::chrono::steady_clock::now();
            if (mode == MOUSE_SELECT) s->reset_all_selected_objects();
            canvas->PickUpObj(x, y, 1, 1, *s, canvas->aspect, mode, 0, canvas->font);
            pickOnly = msSince(t1);
            if (!s->picks.empty() && s->picks[0]->n == 1)
                Load::Output_obj_info(*s, *s->picks[0], 0);
            if (mode == MOUSE_DISTANCE && s->picks[0]->n == 2) {
                PICKOBJ& p = *s->picks[0];
                Load::CalcAtomDist(0, *s, p.index[0], p.phase[0], p.index[1], p.phase[1]);
            }
            if (mode == MOUSE_ANGLE && s->picks[0]->n == 3) {
                PICKOBJ& p = *s->picks[0];
                Load::CalcAtomAngle(*s, p.index[0], p.phase[0], p.index[1], p.phase[1], p.index[2],
                                    p.phase[2], 0);
            }
            canvas->paintFrame();  // as the window paints after a click
            canvas->SwapBuffers();
            glFinish();
            return msSince(t1);
        };
        double pick = -1, dist = -1, angle = -1;
        if (n >= 23 && n <= 65) {
            pick = click(400, 300, MOUSE_SELECT);
            std::printf("(the pick itself, without the picture: %.1f ms)\n", pickOnly);
            s->reset_all_selected_objects();
            click(400, 300, MOUSE_DISTANCE);
            dist = click(410, 300, MOUSE_DISTANCE);
            s->reset_all_selected_objects();
            click(400, 300, MOUSE_ANGLE);
            click(410, 300, MOUSE_ANGLE);
            angle = click(410, 310, MOUSE_ANGLE);
            s->reset_all_selected_objects();
        }
        std::printf(
            "%8d %8d %5dx%-3d %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %9.1f %8.0f\n",
            s->n_atoms, s->n_bonds, s->atom_slices, s->atom_stacks, build, tess, all, shaded,
            dragTess, dragShaded, pick, dist, angle, rss / 1024.0);
        std::fflush(stdout);
        canvas->scene = nullptr;
    }
    canvas->GetParent()->Destroy();
    wxTheApp->ProcessIdle();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
