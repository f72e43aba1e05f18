// Phases of showing one structure file, as the main window goes through them:
// read, build (symmetry, bonds, polyhedra), display lists, first frame, a frame
// after a rotation step, and the peak resident set after the first picture.
// Headless phases run without a display; the GL phases need one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_structure FILE [--size WxH] [--frames N]
//                                [--lists] [--model N] [--cells N] [--shot OUT.ppm]
//                                [--save OUT.zlk] [--vector OUT.pdf|OUT.eps|OUT.ps] [--unlimited]
//                                [--bond A-B:DMAX[:p]] [--no-bonds] [--zoom Z] [--look Z1,..]
//                                [--plane H,K,L] [--density GRID] [--iso LEVEL]
//                                [--no-surface] [--no-sections] [--perspective]
//                                [--opaque-planes] [--tilt X,Y] [--dashed-cell] [--dots]
//                                [--background R,G,B] [--raster N OUT.png] [--no-regions]
//                                [--no-depth-cue] [--tessellation N]
// --lists draws every frame from the per-object display lists instead of the batches
// (the drawing of picking and vector export), for comparison; --perspective draws
// under perspective instead of the file's projection. --no-regions sorts translucent
// lattice planes among translucent faces by depth alone, as frames were drawn before
// the regions between the planes were drawn back to front, for comparison.
// --model N shows the structure in model style N (0 ball-and-stick .. 4 stick, 2
// polyhedral) instead of the file's.
// --cells N shows N x N x N cells (boundary 0..N on each axis) instead of the file's
// range (--cells X,Y,Z: 0..X, 0..Y, 0..Z, e.g. a sheet of 3 x 3 cells: 3,3,1):
// data/examples/forsterite.zlk --cells 15 is the large polyhedral case (103,417 atoms, 224,466
// bonds, 41,911 polyhedra). Frames: after a rotation key (translucent parts sorted again), during a
// drag or the animation (order kept), and the frame that ends the drag (sorted again).
// --vector exports the first picture as a vector file (the format by its extension)
// and prints the estimate (for a page cut where its faces cross, with what the search
// that orders it counted, and the CPU time the count took), the time, the size of the
// file and the outcome (written, stopped by the export's bound, refused beforehand);
// --unlimited exports views beyond the limits too (to calibrate the estimate);
// --estimate-only prints the estimate and writes nothing. The views of isosurfaces and
// sections the search's prices were checked on: tests/bench/gui/vector_surfaces.sh.
// The prices of mainwin/export/vector_cost.h come from these runs (1024x768, llvmpipe,
// release build, --unlimited --frames 0): the CPU time of the export ("vector export cpu",
// user+sys, which stands for the wall time of an idle machine for this single-threaded
// work), the most memory beyond the first picture's, the file. All were measured on a
// shared 8-core machine under load, each view two to four times: the runs of 16 December
// 2026 at 05:59 and 07:19 UTC (commits 1f0aa20, 6b39b7b) at load 30-47, where runs of
// one view differed by up to a third, and those of 08:13 and 08:26 UTC (1083f9b,
// 2354ddf) at load 7-57 with the PDF finishing that reads the page where it lies
// (before: the CPU times of the earlier runs, with the earlier finishing, which held the
// page whole in memory several times).
// Balls are counted as the page draws them, a large ball round (the space-filling and
// one-cell views count more facets than they did).
// data/examples/forsterite.zlk, as PDF:
//   view                 facets     transl.  estimate  CPU time     before    memory  file
//   --model 2 --cells 1  164,816       168     2.0 s   0.95-1.24 s  1.2-1.7 s   33 MB  1.1 MB
//   --model 2 --cells 2  497,728       904     4.1 s   2.49-2.81 s  5.3-7.4 s   63 MB  3.0 MB
//   --model 2 --cells 3  973,712     2,696     7.5 s   3.44-5.15 s             150 MB  5.2 MB
//   --model 2 --cells 4  1,968,448   6,024    14.3 s   6.55-9.79 s  39-54 s    318 MB  9.7 MB
//   --model 2 --cells 5  3,620,496  11,368    25.6 s   15.8-18.2 s             601 MB 17.1 MB
//   --model 2 --cells 6  4,713,152  19,208    34.8 s   22.5-26.4 s             797 MB 20.6 MB
//   --model 0 --cells 1  164,144         0     1.9 s   0.67-0.99 s  0.7-1.1 s   36 MB  0.4 MB
//   --model 1 --cells 1  199,648         0     2.1 s   1.24-1.73 s  0.4-0.7 s   42 MB  0.4 MB
//   --model 0 --cells 1 --plane 1,1,1
//                        164,151         1    1811 s   273 s        killed     388 MB 16.8 MB
// and as EPS:
//   --model 2 --cells 2  497,728       904     2.7 s   1.5-2.4 s                72 MB  4.4 MB
//   --model 2 --cells 4  1,968,448   6,024     7.9 s   3.7-5.6 s               202 MB  3.6 MB
//   --model 2 --cells 6  4,713,152  19,208    17.5 s   11.4 s                  528 MB  5.3 MB
//   --model 0 --cells 1  164,144         0     1.6 s   0.7-1.3 s                36 MB  5.3 MB
//   --model 1 --cells 1  199,648         0     1.7 s   1.04-1.51 s              41 MB  4.1 MB
//   --model 0 --cells 1 --plane 1,1,1
//                        164,151         1    1810 s   6.2 s                   179 MB 35.7 MB
// The plane's price is that of a PDF, where its pieces are joined again (it was killed
// after 180 s past 4 GB before); an EPS of it takes a small part of that, and its memory
// is beyond the price of the facets (a view refused for its time).
// Isosurfaces and sections, the grid read from the structure's own file (FILE --density
// FILE): tests/corpus/cube/si2_00001.cube, a Wannier function (lobes of both signs about
// large balls, the costliest surface per triangle), and AlN.tden.cube, a density; a
// graphene CHGCAR (read as a .vasp structure with the CHGCAR as its grid). The finishing
// hardly changes these: their time goes into cutting the pieces, not joining them, and
// runs of one view differ by nearly twice (si2 --cells 2: 5.2 to 9.6 s at load 10).
// Surface triangles / section polygons among all facets:
//   view                         surface/sections  facets  estimate  CPU time      memory  file
//   si2                             1,224/130      8,842    2.2 s  0.8-1.2 s      38 MB  1.7 MB
//   si2 --iso 0.3                   3,376/296     11,160    4.1 s  1.4-2.6 s      67 MB  3.6 MB
//   si2 --cells 2                   9,792/520     61,000   10.2 s  5.0-9.6 s     253 MB 10.8 MB
//   si2 --cells 2 .eps              9,792/520     61,000    4.3 s  2.6/3.5 s      82 MB 10.5 MB
//   si2 --cells 3                  33,048/1,170  208,170   32.2 s  19.0-23.7 s   882 MB 35.1 MB
//   si2 --cells 3 .eps             33,048/1,170  208,170   11.7 s  6.8/9.1 s     211 MB 26.7 MB
//   si2 --cells 3 --iso 3           4,428/0      178,380    6.0 s  3.2-4.0 s     120 MB  5.1 MB
//   AlN --cells 2                  13,568/0       38,144   13.6 s  4.5-5.6 s     185 MB  8.6 MB
//   AlN --cells 2 .eps             13,568/0       38,144    5.2 s  2.3 s          58 MB  4.6 MB
//   AlN --cells 3                  45,792/0      128,736   43.4 s  12.0-17.7 s   636 MB 27.0 MB
//   AlN --cells 3 .eps             45,792/0      128,736   15.2 s  6.7 s         140 MB  7.9 MB
//   AlN --cells 2 --iso 0.02       77,568/13,328 115,472   72.7 s  10.9-16.1 s   407 MB 27.9 MB
//   AlN --cells 4 --iso 0.02 --no-surface
//                                       0/53,312 249,920    6.0 s  2.9-4.7 s      90 MB  2.0 MB
//   graphene --cells 3             85,104/14,148 124,852   79.7 s  7.3-9.0 s     284 MB 15.6 MB
//   graphene --cells 6 --no-surface     0/56,592 161,312    4.0 s  2.3-3.1 s     108 MB  2.1 MB
// The graphene surface (about small balls) takes a fraction of its price: surfaces that
// keep off the balls finish well below it.
// Since then these surfaces and sections were measured on an idle machine from three
// sides (--tilt 0,0, 20,30 and 45,45; from the side they take up to twice as long, and
// sections as EPS from the side twice as long as down an axis) and priced by the costliest:
// VectorCost.SurfacesArePricedAtTheirCostliestSideAndWithinAboutTwiceIt holds the figures,
// each estimate between one and 2.3 times them.
// Since then lattice planes are drawn in passes, region by region, thin sticks take few
// facets, and pages of more than 200,000 facets are not culled (the culling took four
// fifths of a large view's time from the side): tests/bench/gui/vector_views.sh runs the
// views measured for that (one cell with planes; 0..3 cells of every model turned by
// --tilt 20,30; dashed cells and dot surfaces), whose figures stand in the table of
// tests/gui/vector_cost_test.cpp.
// Estimates over 10 s are refused. Calibrate again by running these with --unlimited and
// keeping every CPU time at or under its estimate (tests/gui/vector_cost_test.cpp holds
// the figures: VectorCost.EstimatesCoverTheMeasuredExports).
// Since the PDF is read a block at a time (qpdf's own file source seeks before every
// read) and the shadings that fills stand for are left out, translucent polyhedra
// over 0..3 cells from the side take 7.6-13.3 s of CPU instead of 16.7-19.2 s (load
// 5-12, a 16.6 MB file instead of 22.1 MB), down an axis 4.2 s; dot surfaces over
// 0..3 cells down an axis 15.6-22.7 s and 0.93 GB (a 15.8 MB file). From the side
// the dots lie among the balls' facets in depth order, and gl2ps writes each as a
// stroke of its own, with its colour and width (0..2 cells: 37 s, 1.5 GB and a 55 MB
// file; 0..3: 57 s, 2.5 GB, 103 MB): those stay refused.
// With the finished PDF compressed at zlib's fastest level (a file 1 % larger), on an
// idle machine, the CPU time of the PDF from the most costly of five sides (--tilt
// 20,30, 45,45, 80,10, 60,-35, 10,80) against the estimate, with the memory beyond the
// first picture:
//   view                                   before   after   estimate  memory   file
//   forsterite polyhedra --cells 3         6.6 s   5.1-7.4 s   7.5 s   353 MB  17 MB
//   spinel polyhedra --cells 3             8.6 s   6.5-7.1 s   9.8 s   455 MB  24 MB
//   forsterite polyhedra --cells 4            -      10.7 s   14.3 s   740 MB  34 MB
//   forsterite sticks --cells 3 --dots    27.5 s     24.3 s   53.4 s  1.5 GB   70 MB
// Polyhedra over 0..3 cells are now written; over 0..4 refused. Dot surfaces from the
// side as EPS over 0..3 cells take 5.1-5.3 s and are written.
// A PDF then draws dot surfaces after the model, the point the screen shows at each
// pixel at its centre, those it hides left out (mainwin/export/vector_dots.h):
// forsterite --dots --tilt 20,30 over 0..2 cells takes 4.5 s instead of 21.1 s (0.20
// GB beyond the first picture instead of 1.2 GB, an 8 MB file instead of 57 MB;
// estimate 5.4 s); over 0..3 cells 4.0-7.5 s from five sides in the three models with
// dots, instead of 24-40 s (0.24-0.40 GB, estimates 7.1-9.9 s); over 0..4 cells 7.6-8.3
// s, refused at once (estimate 17.8 s).
// Isosurfaces are then priced by what their triangles' planes cut (the balls and sticks
// they cross, and those they pass anywhere on the page) instead of as the costliest
// surface measured; lattice planes draw only the regions that reach the model. On a
// loaded machine (load 17-40; CPU time, before -> after, estimate before -> after):
//   graphene density (make_graphene_chgcar.py) --cells 3,3,1, PDF: 5.4-7.5 s -> 6.2-9.0 s,
//     27.9 s refused -> 8.9 s; EPS 3.7-10.0 s -> 4.6-8.6 s, 10.2 s refused -> 5.1 s
//   --cells 2,2,1, PDF from three sides: 3.7-4.7 s -> 3.4-4.4 s, 12.9 s refused -> 4.4 s
//   forsterite --model 1 --cells 3, (100) to (400) at 0.2-0.8 of the range: 16 regions ->
//     5, PDF 6.3 s -> 3.7 s, 11.5 s refused -> 7.4 s; five crossing planes over one cell:
//     4375 s refused -> 18 regions, 2.1 s (estimate 2.6 s)
// The figures of the price table are in tests/gui/vector_cost_test.cpp.
// Frames then draw the isosurface between translucent lattice planes as they draw
// polyhedron faces, region by region, and up to eight planes (not four) part them. The
// median frame after a rotation key and during a drag (CPU time, --frames 30, 1024x768,
// three runs each at load 23-44), before -> after:
//   graphene density (make_graphene_chgcar.py) --cells 2,2,1 --plane 1,0,0 --tilt 60,-50
//     rotated 0.048 -> 0.049 s, drag 0.045 -> 0.045 s; --cells 3,3,1: 0.094 -> 0.093 s,
//     0.091 -> 0.077 s
//   AlN.tden.cube --cells 3 --plane 0,0,1 --tilt 33,-12: 0.115 -> 0.136 s (0.131-0.140 s
//     both in a quieter run), 0.114 -> 0.112 s
//   forsterite --model 2 --cells 1, six (010) at 1/7 to 6/7, --tilt 75,40: 0.133 ->
//     0.126 s, 0.116 -> 0.121 s; --cells 2 with eight crossing planes (drawn in regions
//     now, sorted among the faces before), --tilt 20,30: 0.314 -> 0.309 s, 0.300 -> 0.294 s
// --background R,G,B (0 to 1) draws on that ground instead of the file's; --no-depth-cue
// draws without depth-cueing, as vector files are (to compare --shot with them).
// --tessellation N asks for N stacks and N slices of balls and sticks (the settings take
// 1 to 10000), as the ATOMP and BONDP records of a project do.
// --raster N OUT writes the first picture at N times the window's size as File >
// Export Raster Image does (the format by the extension: png, bmp, tif, ppm, ...),
// and prints the time, the memory beyond the first picture's and the size of the
// file, e.g. the thin sticks of a ball-and-stick view at twice the window:
//   bench_structure data/examples/forsterite.zlk --model 0 --cells 3 --tilt 20,30
//       --frames 0 --shot window.ppm --raster 2 twice.png
// That view (1,177 atoms, 2,130 bonds) in an 800x600 window, drawn with the window's
// shaders (llvmpipe, loaded machine): at 2x 1.98-2.71 s of CPU and 61-64 MB beyond
// the first picture; at 4x 4.41-4.53 s and 122-125 MB (a 23 MB PPM).
// --plane H,K,L adds the translucent lattice plane (H K L) through the middle of the
// range, as the Lattice Planes page does (to price the export of a plane); given again,
// it adds more planes; --opaque-planes draws them opaque. --plane H,K,L,F puts it at
// the share F (0 to 1) of the way across the range along its normal instead.
// --tilt X,Y turns the model X degrees about the window's x axis, then Y about its y
// axis (a view from the side, where more of the shapes overlap); --dashed-cell draws
// the cell's edges dashed, --dots the atoms' dot surfaces.
// --density GRID reads a grid (a cube, CHGCAR or XSF file) into the structure, as a
// project's IMPORT_DENSITY line does: its isosurface and sections are then drawn, at the
// level --iso LEVEL where given; --no-surface or --no-sections leaves one of them out
// (to price each apart).
// --save writes the built structure as a project file (to make large project inputs
// from the CIFs of tests/bench/make_rocksalt_cif.py).
// --no-bonds drops the file's bond rules.
// --bond A-B:DMAX adds a bond rule (elements A and B up to DMAX A apart; with :p, with
// polyhedra about A), --zoom Z
// draws every frame at that zoom, and --look measures how alike the bonds look in
// each direction at the zooms given (see bond_look.h), e.g. for the rock-salt block:
//   make_rocksalt_cif.py 1 nacl.cif; bench_structure nacl.cif --cells 24 --model 0
//       --bond Na-Cl:3 --size 1051x743 --look 0.7,1,1.7,3
#include <strings.h>
#include <sys/stat.h>
#include <wx/app.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formats/format_detect.h"
#include "formats/project_reader.h"
#include "formats/project_writer.h"
#include "formats/read_dispatch.h"
#include "formats/volumetric_readers.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/view/view_gl_setup.h"
#include "mainwin/window/heap_policy.h"
#include "mainwin/export/image_export.h"
#include "mainwin/export/vector_count.h"
#include "mainwin/export/vector_export.h"
#include "model/build/build_estimate.h"
#include "model/build/lattice_planes.h"
#include "model/core/crystal.h"
#include "model/edit/lattice_page_values.h"
#include "model/math/matrix3d.h"
#include "model/core/elements.h"
#include "model/build/load_pipeline.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/edit/settings_file.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_names.h"
#include "model/core/view_interface.h"
#include "tests/bench/gui/bench_canvas.h"
#include "tests/bench/gui/bond_look.h"
#include "tests/bench/peak_memory.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

class QuietSink : public zkLog::Sink {
  public:
    void append(const std::string&) override {}
    void status(const std::string&) override {}
    void error(const std::string& s) override { std::fprintf(stderr, "error: %s\n", s.c_str()); }
    int scanf(const std::string&, const char*, void*) override { return 0; }
};

// Lists are built as a phase of their own; vectors of project files are re-applied.
class ProjectHooks : public ViewHooks {
  public:
    void set_display_List(Scene&) override {}
    void get_spin_from_file(const std::string& path, Scene& scene) override {
        ::get_spin_from_file(path, scene);
    }
};

// CPU seconds of the process so far, all threads.
double cpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

// CPU seconds of this thread so far: the part of the work that no other core can take.
double mainCpuSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

void row(const char* phase, double seconds) {
    std::printf("%-22s %10.3f s   RSS %7.1f MB   peak %7.1f MB   cpu %8.3f s   main %8.3f s\n",
                phase, seconds, StatusKb("VmRSS:") / 1024.0, StatusKb("VmHWM:") / 1024.0,
                cpuSeconds(), mainCpuSeconds());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedHeapForFrames();  // as the program does
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s FILE [--size WxH] [--frames N] [--lists] [--model N] [--cells N] "
                     "[--shot OUT.ppm] [--save OUT.zlk] [--vector OUT.pdf]\n",
                     argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    int width = 1024, height = 768;
    const char* saveTo = nullptr;
    int frames = 3;
    const char* shot = nullptr;
    const char* vector = nullptr;
    bool unlimited = false, estimateOnly = false;
    bool lists = false;
    bool noBonds = false;
    int model = -1;
    int cells = 0, cellsUp[3] = {0, 0, 0};
    const char* bondRule = nullptr;
    std::vector<std::array<int, 3>> planes;
    std::vector<float> planeAt;  // each plane's place across the range (0..1), or -1
    bool opaquePlanes = false, dashedCell = false, dots = false, noRegions = false,
         noDepthCue = false;
    float tilt[2] = {0, 0};
    const char* density = nullptr;
    float iso = 0;
    bool noSurface = false, noSections = false;
    bool perspective = false;
    float zoom = 0;
    float ground[3] = {-1, -1, -1};
    int rasterScale = 0;
    int tessellation = 0;
    const char* raster = nullptr;
    std::vector<float> looks;
    for (int i = 2; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--lists")) lists = true;
        if (!std::strcmp(argv[i], "--no-bonds")) noBonds = true;
        if (!std::strcmp(argv[i], "--unlimited")) unlimited = true;
        if (!std::strcmp(argv[i], "--estimate-only")) estimateOnly = true;
        if (!std::strcmp(argv[i], "--no-surface")) noSurface = true;
        if (!std::strcmp(argv[i], "--no-sections")) noSections = true;
        if (!std::strcmp(argv[i], "--perspective")) perspective = true;
        if (!std::strcmp(argv[i], "--opaque-planes")) opaquePlanes = true;
        if (!std::strcmp(argv[i], "--no-regions")) noRegions = true;
        if (!std::strcmp(argv[i], "--dashed-cell")) dashedCell = true;
        if (!std::strcmp(argv[i], "--dots")) dots = true;
        if (!std::strcmp(argv[i], "--no-depth-cue")) noDepthCue = true;
        if (i + 1 >= argc) break;
        if (!std::strcmp(argv[i], "--shot"))
            shot = argv[++i];
        else if (!std::strcmp(argv[i], "--frames"))
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--size"))
            std::sscanf(argv[++i], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[i], "--save"))
            saveTo = argv[++i];
        else if (!std::strcmp(argv[i], "--model"))
            model = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--vector"))
            vector = argv[++i];
        else if (!std::strcmp(argv[i], "--cells")) {
            cells = std::atoi(argv[++i]);
            for (int& n : cellsUp) n = cells;
            std::sscanf(argv[i], "%d,%d,%d", &cellsUp[0], &cellsUp[1], &cellsUp[2]);
        } else if (!std::strcmp(argv[i], "--bond"))
            bondRule = argv[++i];
        else if (!std::strcmp(argv[i], "--plane")) {
            std::array<int, 3> hkl{};
            float at = -1;
            std::sscanf(argv[++i], "%d,%d,%d,%f", &hkl[0], &hkl[1], &hkl[2], &at);
            planes.push_back(hkl);
            planeAt.push_back(at);
        } else if (!std::strcmp(argv[i], "--tilt"))
            std::sscanf(argv[++i], "%f,%f", &tilt[0], &tilt[1]);
        else if (!std::strcmp(argv[i], "--density"))
            density = argv[++i];
        else if (!std::strcmp(argv[i], "--iso"))
            iso = (float)std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--tessellation"))
            tessellation = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--zoom"))
            zoom = (float)std::atof(argv[++i]);
        else if (!std::strcmp(argv[i], "--background"))
            std::sscanf(argv[++i], "%f,%f,%f", &ground[0], &ground[1], &ground[2]);
        else if (!std::strcmp(argv[i], "--raster") && i + 2 < argc) {
            rasterScale = std::atoi(argv[++i]);
            raster = argv[++i];
        } else if (!std::strcmp(argv[i], "--look"))
            for (char* t = std::strtok(argv[++i], ","); t; t = std::strtok(nullptr, ","))
                looks.push_back((float)std::atof(t));
    }
    progvar = std::string(ZELK_DATA_DIR) + "/";
    loadDefPar();
    load_spgra();
    prefvar = progvar + "ZELK_def.ini";  // the settings of a first start
    if (!load_default_pref()) reset_default_pref();
    QuietSink quiet;
    zkLog::setSink(&quiet);
    ResetPeak();

    Scene* scene = new Scene(1);
    scene->type = check_format(path.c_str());
    scene->path = path;
    auto t0 = Clock::now();
    int result =
        scene->type >= 0 && scene->type < 100 ? readdata(scene->type, path, 0, *scene) : -1;
    if (result == -1) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return 1;
    }
    row("read", secondsSince(t0));
    if (density) {
        // the grid kinds by their names: a cube, an XSF, else a CHGCAR
        const std::string d = density;
        auto endsWith = [&](const char* e) {
            const size_t n = std::strlen(e);
            return d.size() >= n && d.compare(d.size() - n, n, e) == 0;
        };
        const int type = endsWith(".cube") ? 102 : endsWith(".xsf") ? 108 : 105;
        if (read_density_data(type, d, *scene, 0) < 0) {
            std::fprintf(stderr, "cannot read the grid %s\n", density);
            return 1;
        }
        if (iso > 0) scene->iso_level = iso;
    }
    scene->model -= 1;
    if (model >= 0 && model <= 4) scene->model = model;
    if (cells > 0 && !scene->crystals.empty())
        for (int k = 0; k < 3; ++k) {
            scene->crystals[0]->boundary[2 * k] = 0;
            scene->crystals[0]->boundary[2 * k + 1] = (float)cellsUp[k];
        }
    if (noBonds && !scene->crystals.empty()) scene->crystals[0]->bond_rules.clear();
    if (bondRule && !scene->crystals.empty()) {
        _BONDSINI rule{};
        char poly = 0;
        if (std::sscanf(bondRule, "%2[^-]-%2[^:]:%f:%c", rule.A1, rule.A2, &rule.dmax, &poly) < 3) {
            std::fprintf(stderr, "bad bond rule %s (want A-B:DMAX)\n", bondRule);
            return 2;
        }
        rule.poly = poly == 'p' ? 1 : 0;
        scene->crystals[0]->bond_rules.push_back(new _BONDSINI(rule));
    }
    ProjectHooks hooks;
    t0 = Clock::now();
    Load::load_data(2, *scene, &hooks);
    if (zoom > 0) scene->zoom = zoom;
    if (perspective) scene->projection = 0;
    if (tilt[0] != 0) scene->rotation.RotateX(tilt[0] * M_PI / 180.0);
    if (tilt[1] != 0) scene->rotation.RotateY(tilt[1] * M_PI / 180.0);
    if (ground[0] >= 0) std::copy_n(ground, 3, scene->bkgr_color);
    if (dashedCell) {
        scene->show_cell = 1;
        scene->ucel_type = 2;
    }
    if (dots) scene->dot_surface = 1;
    if (noDepthCue) scene->flags &= ~0x02;
    if (tessellation > 0)
        scene->atom_slices = scene->atom_stacks = scene->bond_slices = scene->bond_stacks =
            tessellation;
    row("build", secondsSince(t0));
    if (!scene->crystals.empty()) {
        if (noSurface) scene->tri_sort.erase_all();
        if (noSections)
            for (auto& list : scene->crystals[0]->sections) list.clear();
        size_t polygons = 0;
        for (auto& list : scene->crystals[0]->sections) polygons += list.size();
        if (density)
            std::printf("%-22s %zu isosurface triangles at %g, %zu section polygons\n", "grid",
                        scene->tri_sort.size(), scene->iso_level, polygons);
    }
    for (size_t j = 0; j < planes.size(); ++j) {
        const std::array<int, 3>& hkl = planes[j];
        LatticeCopies lattice = loadLattice(*scene);
        const int rgb[3] = {120, 150, 200};
        if (!addPlane(lattice, *scene, hkl[0], hkl[1], hkl[2], rgb)) {
            std::fprintf(stderr, "no plane (%d %d %d)\n", hkl[0], hkl[1], hkl[2]);
            return 2;
        }
        if (planeAt[j] >= 0) {
            // at that share of the way between the range's corners along the normal
            Crystal& c = *scene->crystals[0];
            _LATTICEPL& q = *c.planes.back();
            double lo = 1e300, hi = -1e300;
            for (int corner = 0; corner < 8; ++corner) {
                float f[3] = {c.boundary[corner & 1], c.boundary[2 + (corner >> 1 & 1)],
                              c.boundary[4 + (corner >> 2 & 1)]};
                float xyz[3];
                Matrix3d::Transform(c.c_to_xyz, f, xyz);
                const double d = q.normal[0] * xyz[0] + q.normal[1] * xyz[1] + q.normal[2] * xyz[2];
                lo = std::min(lo, d);
                hi = std::max(hi, d);
            }
            q.distance = (float)(lo + planeAt[j] * (hi - lo));
            CreateLatticePlane(q, c.boundary, c.r_to_xyz);
        }
        scene->hkl_tran = opaquePlanes ? 1.0f : 0.5f;
        scene->n_planes = (int)scene->crystals[0]->planes.size();
    }
    std::printf("%-22s %d atoms, %d bonds, %d polyhedra\n", "structure", scene->n_atoms,
                scene->n_bonds, scene->n_polyhedra);
    // What the build estimate prices beside these: the square of each polyhedron's
    // ligand count, the vertices of all faces, and the views' worth of ball area.
    if (!scene->crystals.empty()) {
        const Crystal& c = *scene->crystals[0];
        double ligands = 0, vertices = 0;
        for (const POLYHEDRON* p : c.polyhedra) {
            if (p->center_atom >= 0 && (size_t)p->center_atom < c.atoms.size()) {
                const double k = (double)c.atoms[(size_t)p->center_atom]->neighbours.size();
                ligands += k * k;
            }
            for (const PolyFace* f : p->faces) vertices += (double)f->vertices.size();
        }
        std::printf("%-22s %.0f ligands squared, %.0f face vertices, %.1f views covered\n",
                    "priced", ligands, vertices, ballCover(scene->n_atoms, scene->fit_scale));
    }
    if (saveTo) {
        t0 = Clock::now();
        save_data(saveTo, *scene);
        row("save project", secondsSince(t0));
    }

    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::printf("no display: GL phases skipped\npeak RSS %.1f MB\n",
                    StatusKb("VmHWM:") / 1024.0);
        return 0;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    wxTheApp->CallOnInit();
    zkGLCanvas* canvas = openBenchCanvas(width, height);
    if (!canvas) return 1;
    canvas->scene = scene;
    canvas->batchedDrawing = !lists;
    canvas->planeRegionDrawing = !noRegions;
    canvas->InitCanvas();
    std::printf("%-22s %s, %dx%d\n", "renderer", (const char*)glGetString(GL_RENDERER),
                canvas->width, canvas->height);

    // The window and its GL are made: what follows is the work of the first picture.
    row("window", 0);
    t0 = Clock::now();
    canvas->set_display_List(*scene);
    glFinish();
    row("display lists", secondsSince(t0));
    // One picture drawn, shown and finished.
    auto drawFrame = [&] {
        canvas->Repaint(*scene, canvas->aspect, 0, canvas->font);
        canvas->SwapBuffers();
        glFinish();
    };
    // The mean time of a frame over n frames turned one rotation-key step each.
    // With the median wall and CPU time (user+sys, all threads) of a single frame,
    // which a loaded machine disturbs less than the mean.
    auto turnedFrames = [&](const char* what, int n) {
        const auto start = Clock::now();
        std::vector<double> walls, cpus;
        for (int f = 0; f < n; ++f) {
            const auto t = Clock::now();
            const double cpu = cpuSeconds();
            scene->rotation.RotateY(def_stepwise[0] * M_PI / 180.0);
            drawFrame();
            walls.push_back(secondsSince(t));
            cpus.push_back(cpuSeconds() - cpu);
        }
        if (n <= 0) return;
        row(what, secondsSince(start) / n);
        std::sort(walls.begin(), walls.end());
        std::sort(cpus.begin(), cpus.end());
        std::printf("%-22s %10.3f s   cpu %8.3f s   (median of %d)\n", "  median",
                    walls[walls.size() / 2], cpus[cpus.size() / 2], n);
    };
    t0 = Clock::now();
    drawFrame();
    row("first frame", secondsSince(t0));
    const long peak = StatusKb("VmHWM:");
    if (shot) {  // the first picture as a binary PPM
        std::vector<unsigned char> px((size_t)canvas->width * canvas->height * 3);
        canvas->Repaint(*scene, canvas->aspect, 0, canvas->font);  // into the back buffer
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, canvas->width, canvas->height, GL_RGB, GL_UNSIGNED_BYTE, px.data());
        if (FILE* f = std::fopen(shot, "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", canvas->width, canvas->height);
            for (int y = canvas->height - 1; y >= 0; --y)
                std::fwrite(&px[(size_t)y * canvas->width * 3], 1, (size_t)canvas->width * 3, f);
            std::fclose(f);
        }
    }
    for (float z : looks) {
        scene->zoom = z;
        bondlook::measure(*canvas, *scene);
    }
    if (!looks.empty()) scene->zoom = zoom > 0 ? zoom : 1;
    if (vector) {
        const char* dot = std::strrchr(vector, '.');
        int index = VECTOR_FORMATS;
        while (dot && --index >= 0 && std::strcmp(vectorExtension(index), dot + 1)) {
        }
        if (index < 0 || !dot) {
            std::fprintf(stderr, "unknown vector format: %s\n", vector);
            return 2;
        }
        canvas->MakeCurrent();
        const double estimateCpu = cpuSeconds();
        const VectorCost cost =
            estimateVectorExport(*canvas, *scene, index, unlimited ? 1e30 : kVectorSecondsLimit,
                                 unlimited ? 1e30 : kVectorBytesLimit);
        const double estimateTook = cpuSeconds() - estimateCpu;
        std::printf(
            "%-22s %.0f shapes, %.0f facets (%.0f translucent, %.0f dots), %.0f passes: "
            "%.1f s, %.0f MB, a file of %.1f MB\n",
            "vector estimate", cost.shapes, cost.facets, cost.translucent, cost.dots, cost.passes,
            cost.seconds, cost.bytes / 1e6, cost.fileBytes / 1e6);
        if (cost.ordered)
            std::printf(
                "%-22s %.0f primitives, %.0f pieces (%.0f cuts), %.0f written (%.0f translucent), "
                "%.0f tests, %.0f sorted, %.0f MB searched%s; counted in %.2f s\n",
                "vector search", cost.primitives, cost.pieces, cost.cuts, cost.written,
                cost.translucentWritten, cost.tests, cost.sorted, cost.searchBytes / 1e6,
                cost.searched        ? ""
                : cost.searchStopped ? " (stopped)"
                                     : " (not run)",
                estimateTook);
        std::fflush(stdout);
        if (estimateOnly) return 0;
        ResetPeak();
        const double cpu0 = cpuSeconds();
        t0 = Clock::now();
        VectorLimits limits;
        if (unlimited) limits.seconds = limits.bytes = 1e30;
        ExportResult r = exportVectorImage(*canvas, *scene, vector, index, limits);
        row("vector export", secondsSince(t0));
        // on a loaded machine the CPU time stands for the wall time of an idle one
        std::printf("%-22s %.2f s\n", "vector export cpu", cpuSeconds() - cpu0);
        if (!r.ok) std::fprintf(stderr, "%s\n", r.error.c_str());
        std::printf("%-22s %s\n", "vector result",
                    r.ok                                                           ? "written"
                    : r.error.find("nothing written") != std::string::npos         ? "stopped"
                    : r.error.find("Writing them would take") != std::string::npos ? "refused"
                    : r.error.find("Finding where its faces cross") != std::string::npos
                        ? "refused"
                        : "failed");
        struct stat st;
        if (r.ok && stat(vector, &st) == 0)
            std::printf("%-22s %.2f MB\n", "vector file", st.st_size / 1e6);
    }
    if (raster) {
        const char* dot = std::strrchr(raster, '.');
        int index = RASTER_FORMATS;
        while (dot && --index >= 0 && strcasecmp(rasterExtension(index), dot + 1)) {
        }
        if (index < 0 || !dot) {
            std::fprintf(stderr, "unknown raster format: %s\n", raster);
            return 2;
        }
        ResetPeak();
        const double cpu0 = cpuSeconds();
        t0 = Clock::now();
        ExportResult r = exportRasterImage(*canvas, *scene, raster, index, rasterScale);
        row("raster export", secondsSince(t0));
        std::printf("%-22s %.2f s\n", "raster export cpu", cpuSeconds() - cpu0);
        if (!r.ok) std::fprintf(stderr, "raster export failed: %s\n", r.error.c_str());
        struct stat st;
        if (r.ok && stat(raster, &st) == 0)
            std::printf("%-22s %dx%d, %.2f MB\n", "raster file", rasterScale * canvas->width,
                        rasterScale * canvas->height, st.st_size / 1e6);
    }
    // the frame after a rotation key: one step about y, no list rebuild
    turnedFrames("rotated frame", frames);
    // a drag: the animation timer stands for it (never firing here), so the
    // translucent order is kept while it runs and put right when it stops
    canvas->timer.Start(1 << 30);
    turnedFrames("drag frame", frames);
    canvas->timer.Stop();
    t0 = Clock::now();
    drawFrame();
    row("frame after the drag", secondsSince(t0));
    std::printf("peak RSS after the first picture %.1f MB\n", peak / 1024.0);

    canvas->scene = nullptr;
    canvas->GetParent()->Destroy();
    wxTheApp->ProcessIdle();
    delete scene;
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
