// Balls and sticks of any stacks and slices the settings accept (1 to 10000) are cut
// no finer than can show: the settings' defaults and other ordinary values are drawn
// as before, and the finest settings draw, pick and export within a modest memory.
#include <sys/resource.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "mainwin/export/image_export.h"
#include "mainwin/export/vector_export.h"
#include "mainwin/view/batched_geometry.h"
#include "mainwin/view/tessellation.h"
#include "model/core/records.h"
#include "tests/gui/image_decode.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;
using imgtest::scratchDir;

namespace {

using Res = std::pair<int, int>;

TEST(Tessellation, SettingsAreDrawnAsAskedUpToWhatAnyExportTakes) {
    const int cases[][2] = {{1, 1},     {2, 2},     {16, 16},      {24, 24},
                            {160, 160}, {161, 160}, {3000, 160},   {10000, 160},
                            {0, 1},     {-7, 1},    {INT_MAX, 160}};
    for (const auto& k : cases) EXPECT_EQ(drawnTessellation(k[0]), k[1]) << k[0];
}

// Balls of the window and the page: the defaults as before at every size, the finest
// settings no finer than a ball's size shows, and never more than the round-ball rule's
// sides and rings.
TEST(Tessellation, BallsKeepTheDefaultsAndAreNeverFinerThanTheyShow) {
    struct Case {
        float px;
        int slices, stacks;
        Res drawn;
    };
    const Case cases[] = {
        // the defaults: the settings from 8 pixels up, more sides where they would show
        {8, 24, 16, {24, 16}},
        {20, 24, 16, {24, 16}},
        {1000, 24, 16, {141, 94}},
        // a few pixels: the small ball's rule, whatever is asked
        {4, 10000, 10000, {11, 8}},
        // the finest settings: segments half a pixel long, up to what any export takes
        {8, 10000, 10000, {101, 51}},
        {8, 3000, 3000, {101, 51}},
        {20, 10000, 10000, {160, 126}},
        {1000, 10000, 10000, {160, 160}},
        {5000, 10000, 10000, {256, 160}},
        // ordinary values are kept where their facets are half a pixel or more
        {8, 50, 50, {50, 50}},
        {50, 160, 160, {160, 160}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(roundBallResolution(k.px, k.slices, k.stacks), k.drawn)
            << k.px << " px, " << k.slices << " x " << k.stacks;
    for (float px : {0.5f, 3.0f, 8.0f, 40.0f, 300.0f, 1e5f, 1e30f}) {
        const Res r = roundBallResolution(px, 10000, 10000);
        EXPECT_LE(r.first, kMostRoundSides) << px;
        EXPECT_LE(r.second, kMostTessellation) << px;
    }
    // the settings of the mesh a ball takes from 8 pixels up, as the frame compares them
    EXPECT_EQ(ballResolution(8, 10000, 10000), Res(160, 160));
    EXPECT_EQ(ballResolution(8, 24, 16), Res(24, 16));
}

// A vector page's balls are cut by what the page shows: whatever the settings ask beyond the
// defaults, as the defaults cut them (a page of one cell of forsterite at 10000 x 10000 held
// 3.8 million facets, 35 times the defaults'); coarser settings are kept.
TEST(Tessellation, PageBallsAreCutByWhatThePageShows) {
    for (float px : {0.5f, 3.0f, 8.0f, 12.0f, 20.0f, 40.0f, 80.0f, 300.0f, 1000.0f, 1e5f}) {
        const Res defaults = pageBallResolution(px, 24, 16);
        EXPECT_EQ(defaults, roundBallResolution(px, 24, 16)) << px;
        for (int asked : {160, 3000, 10000})
            EXPECT_EQ(pageBallResolution(px, asked, asked), defaults) << px << " at " << asked;
        EXPECT_EQ(pageBallResolution(px, 8, 6), roundBallResolution(px, 8, 6)) << px;
    }
    // ordinary settings finer than the defaults: no finer than the page shows
    EXPECT_EQ(pageBallResolution(20, 50, 50), Res(24, 16));
    EXPECT_EQ(pageBallResolution(20, 20, 20), Res(20, 16));
}

TEST(Tessellation, SticksKeepTheDefaultsAndAreNeverFinerThanTheyShow) {
    EXPECT_EQ(stickResolution(10, 16, 1), Res(16, 1));
    EXPECT_EQ(stickResolution(10, 10000, 10000), Res(160, 160));
    EXPECT_EQ(stickResolution(0.5f, 10000, 10000), Res(6, 1));
    // a mesh stick of 4 pixels and 40 long keeps the defaults and ordinary values
    EXPECT_EQ(stickWithinPixels(4, 40, 16, 1), Res(16, 1));
    EXPECT_EQ(stickWithinPixels(4, 40, 50, 50), Res(50, 50));
    EXPECT_EQ(stickWithinPixels(4, 40, 160, 160), Res(51, 80));
    // a vector page's sticks: as round as a ball of their radius, never above the settings
    EXPECT_EQ(pageStickResolution(4, 40, 10000), pageStickResolution(4, 40, 160));
    EXPECT_LE(pageStickResolution(1e6f, 40, 10000).first, kMostTessellation);
}

// The shapes a list holds whole or calls: within their vertices, never below the
// defaults (what the cost of a build is priced at) and never above what is asked.
TEST(Tessellation, ListsOfManyShapesStayWithinTheirVertices) {
    auto shapes = [](size_t balls, size_t vacancies, size_t outlines, size_t arrows,
                     size_t sticks) {
        ListShapes n;
        n.balls = balls, n.vacancies = vacancies, n.outlines = outlines, n.arrows = arrows;
        n.sticks = sticks;
        return n;
    };
    struct Case {
        ListShapes shapes;
        int slices, stacks;
        Res kept;
    };
    const Case cases[] = {
        {shapes(9, 1, 1, 1, 0), 10000, 10000, kKeptBallResolution},
        {shapes(1000, 0, 0, 0, 0), 160, 160, kKeptBallResolution},
        {shapes(0, 1000, 0, 0, 0), 3000, 3000, kKeptBallResolution},
        {shapes(100000, 0, 100000, 0, 0), 10000, 10000, kKeptBallResolution},
        {shapes(1000000, 1000000, 0, 0, 0), 24, 16, kKeptBallResolution},
        {shapes(0, 0, 0, 0, 10000), 10000, 10000, kKeptStickResolution},
        {shapes(0, 0, 0, 0, 0), 10000, 10000, kKeptStickResolution},
    };
    for (const Case& k : cases) {
        const Res r = listResolution(k.shapes, k.slices, k.stacks, k.kept);
        const Res kept = {std::min(k.kept.first, drawnTessellation(k.slices)),
                          std::min(k.kept.second, drawnTessellation(k.stacks))};
        EXPECT_LE(r.first, drawnTessellation(k.slices));
        EXPECT_LE(r.second, drawnTessellation(k.stacks));
        EXPECT_GE(r.first, kept.first);
        EXPECT_GE(r.second, kept.second);
        if (r != kept) {
            EXPECT_LE(listVertices(k.shapes, r.first, r.second), kMostListVertices);
        }
        // as asked where that fits
        if (listVertices(k.shapes, drawnTessellation(k.slices), drawnTessellation(k.stacks)) <=
            kMostListVertices) {
            EXPECT_EQ(r, Res(drawnTessellation(k.slices), drawnTessellation(k.stacks)));
        }
    }
    // a few shapes take the most any export takes; many, less but more than the defaults
    EXPECT_EQ(listResolution(shapes(9, 1, 1, 1, 0), 10000, 10000, kKeptBallResolution),
              Res(160, 160));
    const Res vacancies = listResolution(shapes(0, 100, 0, 0, 0), 3000, 3000, kKeptBallResolution);
    EXPECT_GT(vacancies.first, 24);
    EXPECT_LT(vacancies.first, 160);
    EXPECT_EQ(listResolution(shapes(1000000, 1000000, 0, 0, 0), 24, 16, kKeptBallResolution),
              Res(24, 16));

    EXPECT_EQ(dotResolution(9, 10000, 10000), Res(160, 160));
    EXPECT_EQ(dotResolution(1000000, 24, 16), Res(24, 16));
    const Res dots = dotResolution(100, 10000, 10000);
    EXPECT_LE(100 * dotSpherePoints(dots.first, dots.second), kMostDotPoints);
    EXPECT_GT(dots.first, 24);
    EXPECT_LT(dots.first, 160);
    // so many that the defaults pass the points: the defaults
    EXPECT_EQ(dotResolution(1000, 10000, 10000), Res(24, 16));
}

// The balls a frame draws as meshes: as asked while they fit its vertices, else fewer
// in the asked proportion until about they do, never below the defaults nor above
// what is asked.
TEST(Tessellation, AFramesMeshBallsStayWithinItsVertices) {
    struct Case {
        double balls;
        Res asked;
    };
    const Case cases[] = {{1, {160, 160}},  {30, {160, 160}},  {97, {160, 160}},
                          {97, {256, 160}}, {1000, {160, 80}}, {1e5, {160, 160}},
                          {1e6, {24, 16}},  {1e6, {50, 50}},   {10, {24, 16}}};
    for (const Case& k : cases) {
        const double vertices = k.balls * ballMeshVertices(k.asked);
        const Res r = frameMeshResolution(vertices, k.asked);
        const Res kept = {std::min(k.asked.first, kKeptBallResolution.first),
                          std::min(k.asked.second, kKeptBallResolution.second)};
        EXPECT_LE(r.first, k.asked.first) << k.balls;
        EXPECT_LE(r.second, k.asked.second) << k.balls;
        EXPECT_GE(r.first, kept.first) << k.balls;
        EXPECT_GE(r.second, kept.second) << k.balls;
        if (vertices <= kMostFrameMeshVertices) {
            EXPECT_EQ(r, k.asked) << k.balls;
        } else if (r != kept) {
            EXPECT_LE(k.balls * ballMeshVertices(r), kMostFrameMeshVertices) << k.balls;
        }
    }
    // a cell of forsterite at the finest settings: fewer, still finer than the defaults
    const Res forsterite = frameMeshResolution(97 * ballMeshVertices({160, 160}), {160, 160});
    EXPECT_LT(forsterite.first, 160);
    EXPECT_GT(forsterite.first, 2 * kKeptBallResolution.first);
}

TEST(Tessellation, TheLogSaysWhyFewerAreDrawnThanAsked) {
    EXPECT_EQ(fewerThanAskedNote("Balls", 24, 16, 24, 16, "why"), "");
    EXPECT_EQ(fewerThanAskedNote("Balls", 3000, 10000, 160, 160, "finer show nothing"),
              "Balls are drawn with 160 slices and 160 stacks, not the 3000 and 10000 asked: "
              "finer show nothing.\n");
}

// Bytes the process has mapped, from /proc.
double mappedBytes() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    double kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (!std::strncmp(line, "VmSize:", 7)) kb = std::atof(line + 7);
    std::fclose(f);
    return kb * 1024;
}

// In a process of its own, under an address-space limit 1.5 GB above what the view
// and the GL have mapped: a scene whose atoms and bonds ask for 10000 stacks and
// slices is drawn (balls and sticks as meshes, zoomed in far), picked, drawn with
// the selection, exported as a raster image twice the window's size and as a vector
// image, then drawn with dot surfaces, a partial occupancy and a vector arrow, and
// exported again, the settings kept as asked. The exit code tells the step that failed; the
// unbounded meshes (two hundred million vertices for one ball) exhaust the limit in the first.
int finestUnderALimit() {
    View& view = View::get();
    auto s = cubicScene();
    view.show(s.get());
    view.render();
    const double mapped = mappedBytes();
    if (mapped <= 0) return 20;
    struct rlimit r;
    if (getrlimit(RLIMIT_AS, &r) != 0) return 21;
    r.rlim_cur = (rlim_t)(mapped + 1.5 * 1024 * 1024 * 1024);
    if (setrlimit(RLIMIT_AS, &r) != 0) return 22;
    zkGLCanvas& canvas = *view.canvas;
    int step = 1;
    try {
        s->atom_slices = s->atom_stacks = s->bond_slices = s->bond_stacks = 10000;
        s->zoom = 6;  // balls of 60 and 120 pixels, sticks of 60
        view.show(s.get());
        view.render();
        step = 2;
        int x, y;
        project(*s, 2, 2, 2, x, y);
        if (canvas.PickUpObj(x, y, 1, 1, *s, canvas.aspect, MOUSE_SELECT, 0, canvas.font) != 1)
            return 40;
        view.render();
        step = 3;
        if (!exportRasterImage(canvas, *s, scratchDir() + "/finest.png", RASTER_PNG, 2).ok)
            return 41;
        step = 4;
        if (!exportVectorImage(canvas, *s, scratchDir() + "/finest.eps", VECTOR_EPS).ok) return 42;
        step = 5;
        Crystal& c = *s->crystals[0];
        c.sites[1]->occ = 0.5f;
        s->dot_surface = 1;
        _ATOM_SPIN* spin = new _ATOM_SPIN();
        spin->radius = 1, spin->height = 1, spin->w = 1, spin->r = 1;
        c.atoms[0]->spin = spin;
        s->zoom = 1;
        view.show(s.get());
        view.render();
        canvas.batchedDrawing = false;  // every atom and bond from the named lists
        view.render();
        canvas.batchedDrawing = true;
        step = 6;
        if (!exportRasterImage(canvas, *s, scratchDir() + "/finest_dots.png", RASTER_PNG, 2).ok)
            return 43;
        step = 7;
        if (!exportVectorImage(canvas, *s, scratchDir() + "/finest_dots.eps", VECTOR_EPS).ok)
            return 44;
        c.atoms[0]->spin = nullptr;
        delete spin;
        // the settings stay as asked, for the project and Preferences to keep
        if (s->atom_slices != 10000 || s->atom_stacks != 10000 || s->bond_slices != 10000 ||
            s->bond_stacks != 10000)
            return 45;
    } catch (const std::bad_alloc&) {
        return step;
    }
    view.clear();
    return 0;
}

TEST(Tessellation, FinestSettingsDrawPickAndExportWithinAnAddressSpaceLimit) {
    ZK_REQUIRE_DISPLAY();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(finestUnderALimit()), ::testing::ExitedWithCode(0), "");
}

// The finest settings draw the picture of the most any export takes: every path that
// cuts a ball or stick (meshes, the lists, the shaded impostors) takes the same bound.
TEST(Tessellation, FinestSettingsLookAsTheMostAnyExportTakes) {
    ZK_REQUIRE_DISPLAY();
    auto s = cubicScene();
    s->crystals[0]->atoms[8]->flags |= 0x02;  // selected: drawn from the list
    auto shot = [&](int n) {
        s->atom_slices = s->atom_stacks = s->bond_slices = s->bond_stacks = n;
        View::get().show(s.get());
        return View::get().render();
    };
    const Shot most = shot(160), finest = shot(10000), fine = shot(3000);
    EXPECT_EQ(differingPixels(most, finest), 0u);
    EXPECT_EQ(differingPixels(most, fine), 0u);
    View::get().clear();
}

}  // namespace
