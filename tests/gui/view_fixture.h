// A view in a plain test frame and a small cubic structure built in memory.
#pragma once

#include <wx/frame.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwin/view/gl_canvas.h"
#include "model/core/scene.h"
#include "tests/gui/gui_test_env.h"

namespace viewtest {

const int kWidth = 400, kHeight = 300;

// P1 cell with a = 4 A: site A (red, radius 0.5) on the eight corners and site B
// (blue, radius 1.0) at the body centre, bonded to every corner; one cube-shaped
// polyhedron around B. Atoms: 0..7 corners (corner i at (i&1, i>>1&1, i>>2&1) * 4),
// 8 the centre. Bonds: j joins the centre to corner j. fit_scale 0.25, so one
// Angstrom is 50 pixels and B projects onto the canvas centre.
std::unique_ptr<Scene> cubicScene();
// A bare scene with the same cell and the given sites and atoms only.
std::unique_ptr<Scene> emptyCellScene();
ATOMTYPE* addColouredSite(Crystal& c, const char* label, const char* symbol, float r, float g,
                          float b, float radius, float occ = 1.0f);
ATOMX* addAtom(Crystal& c, int site, float x, float y, float z);
// A lattice plane of the given colour: the square lo..hi in x and y at height z,
// facing +z.
_LATTICEPL* square(float z, float lo, float hi, uint8_t r, uint8_t g, uint8_t b);
// A grey section square at z = 0 over the cell, a little wider than it.
void addSection(Crystal& c);

// data/examples/<name> read and built as File > Open does, in model style `model` (0
// ball-and-stick .. 4 sticks) over cells 0..n on each axis (the file's range for 0);
// null when it cannot be read.
std::unique_ptr<Scene> exampleScene(const char* name, int model, int n);
// Adds the lattice plane (h k l) through the middle of the drawing range, as the
// Lattice Planes page does (or at the share `at`, 0 to 1, of the way across the range
// along its normal); false when it names none.
bool addLatticePlane(Scene& s, int h, int k, int l, int r, int g, int b, float at = -1);
// tests/corpus/vasp/graphene_CONTCAR.vasp with the density of a graphene sheet that
// tests/bench/make_graphene_chgcar.py writes (made once a run) read into it as a
// project's IMPORT_DENSITY line does, built as File > Open does over nx x ny cells of
// the sheet, its isosurface and sections drawn; null when it cannot be made.
std::unique_ptr<Scene> grapheneDensityScene(int nx, int ny);

// The density tests/bench/make_density_grid.py writes for a kind of cell ("monoclinic",
// "triclinic", "rocksalt", "wurtzite") on points^3 points (made once a run), read as a cube
// file with its atoms and built as File > Open does over one cell in model style `model`,
// its isosurface at `level` and sections drawn; null when it cannot be made.
std::unique_ptr<Scene> densityGridScene(const char* kind, int points, float level, int model = 0);

// Window pixel (y downwards) of a Cartesian point in parallel projection with
// identity rotation.
void project(const Scene& s, float x, float y, float z, int& px, int& py);

struct Shot {
    std::vector<unsigned char> rgb;  // bottom row first, as GL reads it
    const unsigned char* at(int x, int yDown) const {
        return &rgb[((size_t)(kHeight - 1 - yDown) * kWidth + x) * 3];
    }
    bool isColour(int x, int y, int r, int g, int b, int tol = 6) const;
};
// Pixels of two shots of one size whose channels differ by more than tol.
size_t differingPixels(const Shot& a, const Shot& b, int tol = 0);
// What the GL has drawn into the window, once it has drawn it.
Shot drawnShot();
// Clears the window to grey `ground` and sets a parallel view of 100 pixels per unit,
// turned by `degrees` about the axis (ax, ay, az): for drawing batches directly.
void clearedParallelView(float degrees, float ax, float ay, float az, float ground);

// The shared canvas, shown in its frame with the main window's GL set-up.
class View {
  public:
    static View& get();
    zkGLCanvas* canvas;
    wxFrame* frame;
    // Shows the scene: lists rebuilt, lights set; the scene stays owned by the caller.
    void show(Scene* s);
    Shot render(int mode = 0);
    // Draws the scene into the window and swaps, so the screen shows it.
    void present();
    void clear();

  private:
    View();
};

}  // namespace viewtest
