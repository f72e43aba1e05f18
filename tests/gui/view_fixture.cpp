/*
 * Builds scenes for picture tests and reads back the pixels they draw. Scenes come either from a
 * data file, by check_format, readdata and Load::load_data in that order, or from hand-filled
 * structures that skip the loader. Builders that read files return null on failure, so a test has
 * to check the pointer. One shared View draws them: show hands it a scene it only borrows, render
 * returns the pixels as a Shot, and clear must drop the pointer before the scene dies.
 */
#include "tests/gui/view_fixture.h"

#include <gtk/gtk.h>
#include <wx/app.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/format_detect.h"
#include "formats/read_dispatch.h"
#include "formats/volumetric_readers.h"
#include "mainwin/view/view_gl_setup.h"
#include "model/build/lattice_planes.h"
#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/core/settings.h"
#include "model/edit/lattice_page_values.h"
#include "model/math/matrix3d.h"
#include "model/symmetry/spacegroup_names.h"
#include "tests/gui/image_decode.h"
#include "tests/site_builder.h"

namespace viewtest {

// The site itself sits at the origin because the drawn positions come from addAtom. Colours are
// shares from 0 to 1, and the returned pointer lets a caller set further fields, as cubicScene
// does with max_bonds.
ATOMTYPE* addColouredSite(Crystal& c, const char* label, const char* symbol, float r, float g,
                          float b, float radius, float occ) {
    ATOMTYPE* t = addSite(c, label, symbol, 0, 0, 0);
    t->color[0] = r, t->color[1] = g, t->color[2] = b, t->color[3] = 1;
    t->poly_color[0] = 0.6f, t->poly_color[1] = 0.6f, t->poly_color[2] = 1.0f;
    t->poly_color[3] = 1;
    t->radius = radius;
    t->occ = occ;
    t->flags = 0x04;
    return t;
}

namespace {
// The element and space-group tables that reading and building need, loaded once.
bool tablesLoaded() {
    // The static keeps the first result for the whole process, a failure included, so later calls
    // do not try again. load_spgra runs only when loadDefPar has returned 1.
    static const bool tables = loadDefPar() == 1 && load_spgra();
    return tables;
}
}  // namespace

std::unique_ptr<Scene> exampleScene(const char* name, int model, int n) {
    if (!tablesLoaded()) return nullptr;
    const std::string path = std::string(ZELK_DATA_DIR) + "/examples/" + name;
    auto s = std::make_unique<Scene>(1);
    s->type = check_format(path.c_str());
    s->path = path;
    // The order of the tests matters: a type outside 0 to 99 never reaches readdata, and crystals
    // is looked at only after a successful read.
    if (s->type < 0 || s->type >= 100 || readdata(s->type, path, 0, *s) == -1 ||
        s->crystals.empty())
        return nullptr;
    // Set after readdata so that it replaces whatever the file gave, and before load_data so that
    // the build sees it.
    s->model = model;
    // boundary holds a low and a high end for each axis, so n = 2 gives 0, 2, 0, 2, 0, 2. With n =
    // 0 the loop body never runs and the range stays as read.
    for (int k = 0; k < 3 && n > 0; ++k) {
        s->crystals[0]->boundary[2 * k] = 0;
        s->crystals[0]->boundary[2 * k + 1] = (float)n;
    }
    Load::load_data(2, *s, nullptr);
    return s;
}

bool addLatticePlane(Scene& s, int h, int k, int l, int r, int g, int b, float at) {
    LatticeCopies lattice = loadLattice(s);
    const int rgb[3] = {r, g, b};
    if (!addPlane(lattice, s, h, k, l, rgb)) return false;
    Crystal& c = *s.crystals[0];
    s.n_planes = (int)c.planes.size();
    // A negative share keeps the plane where addPlane put it.
    if (at < 0) return true;
    // between the range's corners nearest and furthest along the normal
    _LATTICEPL& q = *c.planes.back();
    // The dot product with the normal is linear, so its extremes over the box lie at corners and
    // testing the eight of them is enough.
    double lo = 1e300, hi = -1e300;
    for (int corner = 0; corner < 8; ++corner) {
        // Each bit of corner picks the low or high end of one axis: corner 5, binary 101, takes
        // boundary[1], boundary[2] and boundary[5].
        float f[3] = {c.boundary[corner & 1], c.boundary[2 + (corner >> 1 & 1)],
                      c.boundary[4 + (corner >> 2 & 1)]};
        float xyz[3];
        Matrix3d::Transform(c.c_to_xyz, f, xyz);
        const double d = q.normal[0] * xyz[0] + q.normal[1] * xyz[1] + q.normal[2] * xyz[2];
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    // With lo = 0, hi = 8 and at = 0.25 the distance becomes 2. The outline still belongs to the
    // old distance, so it has to be built again.
    q.distance = (float)(lo + at * (hi - lo));
    CreateLatticePlane(q, c.boundary, c.r_to_xyz);
    // At a share of 0 or 1 the plane only touches the range, and a touch at a corner or an edge
    // encloses no area.
    return q.vertices.size() >= 3;
}

std::unique_ptr<Scene> grapheneDensityScene(int nx, int ny) {
    // The script runs on the first call only. Its outcome is kept either way, so after a failed
    // run every later call returns null as well.
    static const std::string chgcar = [] {
        const std::string out = imgtest::scratchDir() + "/graphene_CHGCAR";
        int status = 0;
        imgtest::run(
            "python3 " +
                imgtest::quote(std::string(ZELK_TEST_DIR) + "/bench/make_graphene_chgcar.py") +
                " " + imgtest::quote(out) + " 2>&1",
            &status);
        return status == 0 ? out : std::string();
    }();
    if (!tablesLoaded() || chgcar.empty()) return nullptr;
    const std::string path = std::string(ZELK_TEST_DIR) + "/corpus/vasp/graphene_CONTCAR.vasp";
    auto s = std::make_unique<Scene>(1);
    s->type = check_format(path.c_str());
    s->path = path;
    // The density is read into a scene that already has its crystal, hence readdata first and
    // read_density_data last.
    if (s->type < 0 || s->type >= 100 || readdata(s->type, path, 0, *s) == -1 ||
        s->crystals.empty() || read_density_data(105, chgcar, *s, 0) < 0)
        return nullptr;
    float* range = s->crystals[0]->boundary;
    range[0] = 0, range[1] = (float)nx, range[2] = 0, range[3] = (float)ny, range[4] = 0,
    range[5] = 1;
    s->model -= 1;
    Load::load_data(2, *s, nullptr);
    // A build that leaves tri_sort empty counts as a failure, so no test compares pictures that
    // lack it.
    if (s->tri_sort.empty()) return nullptr;
    return s;
}

std::unique_ptr<Scene> densityGridScene(const char* kind, int points, float level, int model) {
    // Kind and size make up the name, for example rocksalt32.cube, so each pair has its own file.
    // The level is left out because it is applied after reading.
    const std::string cube = imgtest::scratchDir() + "/" + kind + std::to_string(points) + ".cube";
    // Opening the file is only a test of whether an earlier call has already made it.
    FILE* made = std::fopen(cube.c_str(), "rb");
    if (made) {
        std::fclose(made);
    } else {
        int status = 0;
        imgtest::run(
            "python3 " +
                imgtest::quote(std::string(ZELK_TEST_DIR) + "/bench/make_density_grid.py") + " " +
                kind + " " + std::to_string(points) + " " + imgtest::quote(cube) + " 2>&1",
            &status);
        if (status != 0) return nullptr;
    }
    if (!tablesLoaded()) return nullptr;
    auto s = std::make_unique<Scene>(1);
    s->type = check_format(cube.c_str());
    s->path = cube;
    // The same cube file is read twice, once by readdata for the atoms and once by
    // read_density_data for the grid.
    if (s->type < 0 || s->type >= 100 || readdata(s->type, cube, 0, *s) == -1 ||
        s->crystals.empty() || read_density_data(102, cube, *s, 0) < 0)
        return nullptr;
    s->iso_level = level;
    float* range = s->crystals[0]->boundary;
    for (int k = 0; k < 3; ++k) range[2 * k] = 0, range[2 * k + 1] = 1;
    s->model = model;
    Load::load_data(2, *s, nullptr);
    if (s->tri_sort.empty()) return nullptr;
    return s;
}

_LATTICEPL* square(float z, float lo, float hi, uint8_t r, uint8_t g, uint8_t b) {
    _LATTICEPL* p = new _LATTICEPL();
    p->l = 1;
    p->r = r, p->g = g, p->b = b;
    p->normal[2] = 1;
    // Counter-clockwise seen from +z, which agrees with the normal set above.
    const float xy[4][2] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
    for (auto& c : xy) p->vertices.push_back(new float[3]{c[0], c[1], z});
    return p;
}

void addSection(Crystal& c) {
    POLYGON* p = new POLYGON(4);
    // The cell runs from 0 to 4, so the square stands out by 0.5 on each side.
    const float xy[4][2] = {{-0.5f, -0.5f}, {4.5f, -0.5f}, {4.5f, 4.5f}, {-0.5f, 4.5f}};
    for (int i = 0; i < 4; ++i) {
        p->xyz[3 * i] = xy[i][0], p->xyz[3 * i + 1] = xy[i][1], p->xyz[3 * i + 2] = 0;
        // Equal values at all four corners leave no gradient, so a test can expect one colour
        // across the square.
        p->val[i] = p->val2[i] = 0.5f;
    }
    c.sections[2].push_back(p);
}

// site counts the sites in the order they were added, from 0. Atoms are appended, and bonds and
// polyhedra name them by index, so the order of calls matters.
ATOMX* addAtom(Crystal& c, int site, float x, float y, float z) {
    ATOMX* a = new ATOMX();
    a->x = x, a->y = y, a->z = z;
    a->site = (uint32_t)site;
    a->flags = 0x01;
    c.atoms.push_back(a);
    return a;
}

std::unique_ptr<Scene> emptyCellScene() {
    auto s = std::make_unique<Scene>(1);
    Crystal& c = *s->crystals[0];
    c.cell.a = c.cell.b = c.cell.c = 4;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The two matrices are inverses: a fraction of 0.5 becomes 2 A, and 2 A times 0.25 is
            // 0.5 again.
            c.c_to_xyz[i][j] = i == j ? 4.0 : 0.0;
            c.r_to_xyz[i][j] = c.xyz_to_c[i][j] = i == j ? 0.25 : 0.0;
        }
    // Neighbouring entries differ in one coordinate, and so do the last and the first, so the list
    // walks a closed loop along cell edges. It is not the binary order of the atoms in cubicScene.
    static const int order[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1},
                                    {0, 1, 1}, {1, 1, 1}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) c.cell_corners[i][k] = 4.0f * order[i][k];
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) c.axis_ends[i][k] = i == k ? 0.08f : 0.0f;
    c.symop.push_back(new Matrix4d);
    // Moves the middle of the cell, (2, 2, 2), to the origin.
    s->center[0] = s->center[1] = s->center[2] = -2;
    s->fit_scale = 0.25;
    s->zoom = 1;
    s->flags = 0;  // no depth-cueing, so colours are exact
    s->projection = 1;
    s->atom_slices = 24, s->atom_stacks = 16;
    s->bond_slices = 12, s->bond_stacks = 1;
    s->bond_radius = 1.0f;  // cylinders of 0.2 A
    s->bond_color[0] = s->bond_color[1] = s->bond_color[2] = 0.5f;
    s->bkgr_color[0] = s->bkgr_color[1] = s->bkgr_color[2] = 1;
    s->show_axis = 0;
    s->model = 0;
    return s;
}

// Fills in by hand what the loader would otherwise build. Atoms must come first, since the bonds
// and the polyhedron refer to them by index, with 8 as the centre.
std::unique_ptr<Scene> cubicScene() {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    addColouredSite(c, "A", "O", 1, 0, 0, 0.5f)->max_bonds = 1;
    addColouredSite(c, "B", "Ti", 0, 0, 1, 1.0f)->max_bonds = 8;
    for (int i = 0; i < 8; ++i)
        addAtom(c, 0, 4.0f * (i & 1), 4.0f * (i >> 1 & 1), 4.0f * (i >> 2 & 1));
    ATOMX* centre = addAtom(c, 1, 2, 2, 2);
    for (int i = 0; i < 9; ++i) c.atoms[i]->flags |= 0x04;
    for (int j = 0; j < 8; ++j) {
        ATOMX* a = c.atoms[j];
        _ATOMBONDS* b = new _ATOMBONDS();
        b->a = 8, b->b = j;
        float dx = a->x - 2, dy = a->y - 2, dz = a->z - 2;
        b->length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The tilt from +z in degrees: dz is 2 and the length 3.46 for the upper corners, giving
        // 54.7, and the lower ones give 125.3.
        b->angle = std::acos(dz / b->length) * 180.0 / M_PI;
        b->flags = 0x01;
        c.bonds.push_back(b);
        centre->neighbours.push_back(a);
    }
    POLYHEDRON* p = new POLYHEDRON();
    p->center_atom = 8;
    p->flags = 0x01;
    p->center[0] = p->center[1] = p->center[2] = 2;
    // six square faces, vertices counter-clockwise seen from outside
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2) {
            PolyFace* f = new PolyFace();
            f->normal[0] = f->normal[1] = f->normal[2] = 0;
            f->normal[axis] = (float)sign;
            // Taking the next two axes in cyclic order keeps u, v and axis right-handed, so sq
            // runs counter-clockwise seen from the positive side.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            static const int sq[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                // A face on the negative side is seen from the other direction, so its corners are
                // taken in reverse: 3, 2, 1, 0.
                int kk = sign > 0 ? k : 3 - k;
                float* vert = new float[3];
                // Vertices are offsets from p->center: 2 plus or minus 2 gives the cell's 0 and 4.
                vert[axis] = 2.0f * sign;
                vert[u] = 2.0f * sq[kk][0];
                vert[v] = 2.0f * sq[kk][1];
                f->vertices.push_back(vert);
            }
            p->faces.push_back(f);
            // Both lists hold the same six pointers; face_sort gets no copies.
            p->face_sort.push_back(f);
        }
    c.polyhedra.push_back(p);
    s->poly_sort.push_back(p);
    // load_data is not run here, so these counts must be kept in step with the lists above.
    s->n_atoms = 9, s->n_bonds = 8, s->n_polyhedra = 1, s->n_planes = 0;
    return s;
}

void project(const Scene& s, float x, float y, float z, int& px, int& py) {
    (void)z;
    double f = s.fit_scale * s.zoom;
    // For x = 0 in the cubic scene this is 200 * (1 - 0.25 * 2) = 100.
    px = (int)std::lround(kWidth / 2.0 * (1 + f * (x + s.center[0])));
    // Half the width scales y as well, because pixels are square, and the minus turns y downwards:
    // y = 0 gives 150 + 100 = 250.
    py = (int)std::lround(kHeight / 2.0 - kWidth / 2.0 * f * (y + s.center[1]));
}

bool Shot::isColour(int x, int y, int r, int g, int b, int tol) const {
    const unsigned char* p = at(x, y);
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

Shot drawnShot() {
    glFinish();
    Shot s;
    s.rgb.resize((size_t)kWidth * kHeight * 3);
    // Rows must follow each other without padding, because Shot::at computes offsets from kWidth *
    // 3.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, s.rgb.data());
    return s;
}

void clearedParallelView(float degrees, float ax, float ay, float az, float ground) {
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(ground, ground, ground, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // 4 units over 400 pixels and 3 over 300 give the same scale both ways; a new window size
    // needs new limits here.
    glOrtho(-2, 2, -1.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(degrees, ax, ay, az);
}

// A pixel counts once however many channels differ. The loop runs over a's size, so b must be at
// least as long.
size_t differingPixels(const Shot& a, const Shot& b, int tol) {
    size_t n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            if (std::abs(a.rgb[i + k] - b.rgb[i + k]) > tol) {
                ++n;
                break;
            }
    return n;
}

// The first call opens the window, so it needs wxTheApp and a display to exist by then.
View& View::get() {
    static View* view = new View;  // destroyed with the toolkit's windows
    return *view;
}

View::View() {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    frame =
        new wxFrame(nullptr, wxID_ANY, "zk view test", wxPoint(0, 0), wxDefaultSize, wxBORDER_NONE);
    canvas = new zkGLCanvas(frame, nullptr, wxID_ANY, wxDefaultPosition, wxSize(kWidth, kHeight),
                            wxWANTS_CHARS, "GLCanvas", gl_attrib);
    frame->SetClientSize(kWidth, kHeight);
    frame->Show();
    // On screen, and laid out by GTK at its size: both come some events after the Show.
    auto laidOut = [this] {
        GtkWidget* g = canvas->GetHandle();
        return canvas->IsShownOnScreen() && g && gtk_widget_get_allocated_width(g) == kWidth &&
               gtk_widget_get_allocated_height(g) == kHeight;
    };
    // Yield handles the events that show and size the widget. If the tries run out, the set-up
    // carries on anyway.
    for (int i = 0; i < 6000 && !laidOut(); ++i) {  // a minute at most, on a loaded machine
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    wxTheApp->Yield(true);
    canvas->SetSize(kWidth, kHeight);
    if (!canvas->MakeCurrent()) return;
    setUpViewGL(*canvas, kWidth, kHeight);
    canvas->InitCanvas();
}

// A null scene is allowed and merely skips building the lists. Call this again after changing a
// scene whose lists must follow.
void View::show(Scene* s) {
    canvas->scene = s;
    canvas->mouseMode = 0;
    canvas->MakeCurrent();
    canvas->InitCanvas();
    if (s) canvas->set_display_List(*s);
}

void View::clear() {
    canvas->scene = nullptr;
}

Shot View::render(int mode) {
    Shot shot;
    shot.rgb.resize((size_t)kWidth * kHeight * 3);
    canvas->MakeCurrent();
    glViewport(0, 0, kWidth, kHeight);
    canvas->SetProjection();
    if (canvas->scene)
        canvas->Repaint(*canvas->scene, canvas->aspect, mode, canvas->font);
    else
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // The frame is read from the back buffer it was drawn into, with no swap made here, so other
    // windows over the canvas do not matter.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, shot.rgb.data());
    return shot;
}

void View::present() {
    canvas->Refresh(false);
    // Refresh only marks the canvas as needing a repaint; Update carries it out at once.
    canvas->Update();
    wxTheApp->Yield(true);
}

}  // namespace viewtest
