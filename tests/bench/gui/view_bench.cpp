// Figures of the 3-D view under the present GL driver: display-list build time and
// frame time in ball-and-stick for 10^3, 10^4 and 10^5 atoms, and one pick at 10^4.
// Needs an X display: xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_view [max atoms]
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mainwin/gl_canvas.h"
#include "model/scene.h"
#include "model/settings.h"

namespace {

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// A simple cubic grid of n^3 atoms 2.5 A apart, each bonded to its +x, +y, +z neighbours.
std::unique_ptr<Scene> gridScene(int n) {
    auto s = std::make_unique<Scene>(1);
    Crystal& c = *s->crystals[0];
    ATOMTYPE* t = new ATOMTYPE();
    std::memset(t, 0, sizeof *t);
    std::strcpy(t->symbol, "Na");
    std::strcpy(t->label, "Na1");
    t->radius = 1.5f;
    t->color[0] = 0.9f, t->color[1] = 0.8f, t->color[2] = 0.2f, t->color[3] = 1;
    t->occ = 1;
    c.sites.push_back(t);
    const float d = 2.5f;
    auto idx = [n](int i, int j, int k) { return (i * n + j) * n + k; };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                ATOMX* a = new ATOMX();
                a->x = i * d, a->y = j * d, a->z = k * d;
                a->flags = 0x05;
                c.atoms.push_back(a);
            }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (int k = 0; k < n; ++k) {
                const int nb[3][3] = {{i + 1, j, k}, {i, j + 1, k}, {i, j, k + 1}};
                for (int m = 0; m < 3; ++m) {
                    if (nb[m][0] >= n || nb[m][1] >= n || nb[m][2] >= n) continue;
                    _ATOMBONDS* b = new _ATOMBONDS();
                    b->a = idx(i, j, k), b->b = idx(nb[m][0], nb[m][1], nb[m][2]);
                    b->length = d;
                    b->angle = m == 2 ? 0 : 90;
                    b->flags = 0x01;
                    c.bonds.push_back(b);
                }
            }
    s->n_atoms = (int)c.atoms.size();
    s->n_bonds = (int)c.bonds.size();
    float half = (n - 1) * d / 2;
    s->center[0] = s->center[1] = s->center[2] = -half;
    s->fit_scale = 0.8 / (half * std::sqrt(3.0) + 1);
    s->model = 0;
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "bench_view needs an X display (run under xvfb-run)\n");
        return 1;
    }
    long maxAtoms = argc > 1 ? std::atol(argv[1]) : 200000;
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    wxTheApp->CallOnInit();
    reset_default_pref();

    wxFrame* frame =
        new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
    zkGLCanvas* canvas = new zkGLCanvas(frame, nullptr, wxID_ANY, wxDefaultPosition,
                                        wxSize(800, 600), wxWANTS_CHARS, "GLCanvas", gl_attrib);
    frame->SetClientSize(800, 600);
    frame->Show();
    for (int i = 0; i < 500 && !canvas->IsShownOnScreen(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    if (!canvas->MakeCurrent()) return 1;
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    std::printf("renderer: %s\n", (const char*)glGetString(GL_RENDERER));
    std::printf("%8s %8s %8s %12s %12s %12s\n", "atoms", "bonds", "res", "lists (ms)", "frame (ms)",
                "pick (ms)");

    for (int n : {10, 22, 47}) {
        if ((long)n * n * n > maxAtoms) break;
        auto s = gridScene(n);
        canvas->scene = s.get();
        canvas->InitCanvas();
        glFinish();
        auto t0 = std::chrono::steady_clock::now();
        canvas->set_display_List(*s);
        glFinish();
        double build = msSince(t0);
        const int frames = n < 40 ? 5 : 2;
        canvas->Repaint(*s, canvas->aspect, 0, canvas->font);  // warm-up
        glFinish();
        t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            s->rotation.RotateY(0.05);
            canvas->Repaint(*s, canvas->aspect, 0, canvas->font);
            canvas->SwapBuffers();
            glFinish();
        }
        double frame = msSince(t0) / frames;
        double pick = -1;
        if (n == 22) {
            t0 = std::chrono::steady_clock::now();
            canvas->PickUpObj(400, 300, 1, 1, *s, canvas->aspect, MOUSE_SELECT, 0, canvas->font);
            glFinish();
            pick = msSince(t0);
        }
        std::printf("%8d %8d %5dx%-3d %12.1f %12.1f %12.1f\n", s->n_atoms, s->n_bonds,
                    s->atom_slices, s->atom_stacks, build, frame, pick);
        std::fflush(stdout);
        canvas->scene = nullptr;
    }
    frame->Destroy();
    wxTheApp->ProcessIdle();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
