// How alike the bonds of a large structure look on the screen, by direction: a
// rock-salt block seen down an axis, ball and stick, its bonds a fraction of a
// pixel thick. For every bond segment of the front layer the gap between its two
// balls is read from the picture: at each pixel along it the darkest grey within
// two pixels across it, and the segment's grey the median of those. A segment is
// invisible when its grey is within 10 levels of the background, pale when it
// has less than half the contrast of the bond colour against the background.
// Printed per screen direction: segments, invisible %, pale %, median grey.
// Needs an X display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_bond_look CIF [--cells N]
//            [--size WxH] [--zooms Z1,Z2,..] [--shot PREFIX]
// CIF: one conventional rock-salt cell from tests/bench/make_rocksalt_cif.py 1;
// --cells N shows N x N x N cells (default 24) with a Na-Cl bond rule. --shot
// writes PREFIX-zoomZ.ppm of each picture.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "formats/format_detect.h"
#include "formats/read_dispatch.h"
#include "mainwin/batched_geometry.h"
#include "mainwin/gl_canvas.h"
#include "mainwin/heap_policy.h"
#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/core/view_interface.h"
#include "model/symmetry/spacegroup_names.h"

namespace {

class QuietSink : public zkLog::Sink {
  public:
    void append(const std::string&) override {}
    void status(const std::string&) override {}
    void error(const std::string& s) override { std::fprintf(stderr, "error: %s\n", s.c_str()); }
    int scanf(const std::string&, const char*, void*) override { return 0; }
};

class NoLists : public ViewHooks {
  public:
    void set_display_List(Scene&) override {}
    void get_spin_from_file(const std::string&, Scene&) override {}
};

struct Picture {
    int w, h;
    std::vector<unsigned char> rgb;  // bottom row first
    // grey of window pixel (x, y up), or -1 outside
    int grey(int x, int y) const {
        if (x < 0 || y < 0 || x >= w || y >= h) return -1;
        const unsigned char* p = &rgb[((size_t)y * w + x) * 3];
        return (p[0] + p[1] + p[2]) / 3;
    }
};

struct Tally {
    int segments = 0, invisible = 0, pale = 0;
    std::vector<int> greys;
    void print(const char* name) {
        std::sort(greys.begin(), greys.end());
        const int median = greys.empty() ? -1 : greys[greys.size() / 2];
        std::printf("  %-8s %7d segments  invisible %5.1f %%  pale %5.1f %%  median grey %3d\n",
                    name, segments, segments ? 100.0 * invisible / segments : 0.0,
                    segments ? 100.0 * pale / segments : 0.0, median);
    }
};

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeapForFrames();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CIF [--cells N] [--size WxH] [--zooms Z,..] [--shot P]\n",
                     argv[0]);
        return 2;
    }
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "needs an X display (run under xvfb-run)\n");
        return 1;
    }
    int cells = 24, width = 1051, height = 743;
    std::vector<float> zooms = {1.0f};
    const char* shot = nullptr;
    for (int i = 2; i + 1 < argc; ++i) {
        if (!std::strcmp(argv[i], "--cells"))
            cells = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--size"))
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--shot"))
            shot = argv[++i];
        else if (!std::strcmp(argv[i], "--zooms")) {
            zooms.clear();
            for (char* t = std::strtok(argv[++i], ","); t; t = std::strtok(nullptr, ","))
                zooms.push_back((float)std::atof(t));
        }
    }
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
    load_spgra();
    prefvar = progvar + "ZELK_def.ini";
    if (!load_default_pref()) reset_default_pref();
    QuietSink quiet;
    zkLog::setSink(&quiet);

    Scene* scene = new Scene(1);
    scene->type = check_format(argv[1]);
    scene->path = argv[1];
    if (scene->type < 0 || scene->type >= 100 || readdata(scene->type, argv[1], 0, *scene) == -1) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    scene->model = 0;  // ball and stick
    Crystal& c = *scene->crystals[0];
    for (int k = 0; k < 3; ++k) c.boundary[2 * k] = 0, c.boundary[2 * k + 1] = (float)cells;
    c.bond_rules.clear();
    _BONDSINI rule{};
    rule.mode = 0;
    std::strcpy(rule.A1, "Na");
    std::strcpy(rule.A2, "Cl");
    rule.dmax = 3.0f;
    c.bond_rules.push_back(new _BONDSINI(rule));
    NoLists hooks;
    Load::load_data(2, *scene, &hooks);
    std::printf("%d atoms, %d bonds, window %dx%d\n", scene->n_atoms, scene->n_bonds, width,
                height);

    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    wxTheApp->CallOnInit();
    wxFrame* frame =
        new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
    zkGLCanvas* canvas =
        new zkGLCanvas(frame, nullptr, wxID_ANY, wxDefaultPosition, wxSize(width, height),
                       wxWANTS_CHARS, "GLCanvas", gl_attrib);
    frame->SetClientSize(width, height);
    frame->Show();
    for (int i = 0; i < 500 && !canvas->IsShownOnScreen(); ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    canvas->SetSize(width, height);
    if (!canvas->MakeCurrent()) return 1;
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1, 1);
    canvas->scene = scene;
    canvas->InitCanvas();
    canvas->set_display_List(*scene);

    const float bg = 255 * (scene->bkgr_color[0] + scene->bkgr_color[1] + scene->bkgr_color[2]) / 3;
    const float bond =
        255 * (scene->bond_color[0] + scene->bond_color[1] + scene->bond_color[2]) / 3;
    const float paleAbove = bg - (bg - bond) / 2;
    for (float zoom : zooms) {
        scene->zoom = zoom;
        canvas->Repaint(*scene, canvas->aspect, 0, canvas->font);
        glFinish();
        Picture pic{canvas->width, canvas->height, {}};
        pic.rgb.resize((size_t)pic.w * pic.h * 3);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, pic.w, pic.h, GL_RGB, GL_UNSIGNED_BYTE, pic.rgb.data());
        if (shot) {
            const std::string name = std::string(shot) + "-zoom" + std::to_string(zoom) + ".ppm";
            if (FILE* f = std::fopen(name.c_str(), "wb")) {
                std::fprintf(f, "P6\n%d %d\n255\n", pic.w, pic.h);
                for (int y = pic.h - 1; y >= 0; --y)
                    std::fwrite(&pic.rgb[(size_t)y * pic.w * 3], 1, (size_t)pic.w * 3, f);
                std::fclose(f);
            }
        }
        // the window positions of the atoms, under the modelview of the frame
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glTranslatef(0, 0, -5);
        applyModelTransform(*scene);
        const ScreenScale screen;
        glPopMatrix();
        // the front bond of each screen segment (down an axis the layers cover each other)
        std::map<std::pair<long, long>, std::pair<float, size_t>> front;
        for (size_t j = 0; j < c.bonds.size(); ++j) {
            const _ATOMBONDS* b = c.bonds[j];
            const ATOMX *A = c.atoms[(size_t)b->a], *B = c.atoms[(size_t)b->b];
            const float pa[3] = {A->x, A->y, A->z}, pb[3] = {B->x, B->y, B->z};
            float ax, ay, bx, by;
            if (!screen.toWindow(pa, ax, ay) || !screen.toWindow(pb, bx, by)) continue;
            if (std::hypot(bx - ax, by - ay) < 2) continue;  // end-on
            const float z = screen.mv[2] * (pa[0] + pb[0]) + screen.mv[6] * (pa[1] + pb[1]) +
                            screen.mv[10] * (pa[2] + pb[2]);
            const std::pair<long, long> key{std::lround(ax + bx), std::lround(ay + by)};
            auto it = front.find(key);
            if (it == front.end() || z > it->second.first) front[key] = {z, j};
        }
        Tally along[2];  // screen x, screen y
        for (const auto& kv : front) {
            const _ATOMBONDS* b = c.bonds[kv.second.second];
            const ATOMX *A = c.atoms[(size_t)b->a], *B = c.atoms[(size_t)b->b];
            const float pa[3] = {A->x, A->y, A->z}, pb[3] = {B->x, B->y, B->z};
            float ax, ay, bx, by;
            screen.toWindow(pa, ax, ay);
            screen.toWindow(pb, bx, by);
            const float ra = screen.radiusPx(0.4f * c.sites[A->site]->radius / c.cell.scale, pa);
            const float rb = screen.radiusPx(0.4f * c.sites[B->site]->radius / c.cell.scale, pb);
            const float dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
            const bool xMajor = std::fabs(dx) >= std::fabs(dy);
            const float from = (ra + 1.5f) / len, to = 1 - (rb + 1.5f) / len;
            if (to <= from) continue;  // the balls meet
            std::vector<int> samples;
            const float steps = std::fabs(xMajor ? dx : dy);
            for (int k = (int)std::ceil(from * steps); k <= (int)std::floor(to * steps); ++k) {
                const float t = k / steps, px = ax + t * dx, py = ay + t * dy;
                int darkest = 256;
                for (int o = -2; o <= 2; ++o) {
                    const int g = xMajor ? pic.grey((int)std::floor(px), (int)std::floor(py) + o)
                                         : pic.grey((int)std::floor(px) + o, (int)std::floor(py));
                    if (g >= 0) darkest = std::min(darkest, g);
                }
                if (darkest <= 255) samples.push_back(darkest);
            }
            if (samples.empty()) continue;
            std::sort(samples.begin(), samples.end());
            const int g = samples[samples.size() / 2];
            Tally& t = along[xMajor ? 0 : 1];
            ++t.segments;
            t.greys.push_back(g);
            if (g >= bg - 10)
                ++t.invisible;
            else if (g > paleAbove)
                ++t.pale;
        }
        const float first[3] = {c.atoms[0]->x, c.atoms[0]->y, c.atoms[0]->z};
        std::printf("zoom %.2f (stick %.2f px across, pale above grey %.0f)\n", zoom,
                    2 * screen.radiusPx(0.2f * scene->bond_radius / c.cell.scale, first),
                    paleAbove);
        along[0].print("x");
        along[1].print("y");
        std::fflush(stdout);
    }
    canvas->scene = nullptr;
    frame->Destroy();
    wxTheApp->ProcessIdle();
    delete scene;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
