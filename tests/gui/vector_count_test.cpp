// The facets the estimate of a vector export counts, against what gl2ps writes: for
// each kind of view at least as many triangles, lines and points as the file holds
// (the planes, the cell's edges and dot surfaces each alone, where nothing else covers
// a count left out), and the passes a view over lattice planes is drawn in.
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "mainwin/export/vector_count.h"
#include "mainwin/export/vector_export.h"
#include "tests/gui/image_decode.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;

namespace {

// The triangles, line pieces and points an EPS of gl2ps draws: a triangle, flat or
// shaded, is a line ending in T or ST; a line piece ends in L or SL (a moveto, M,
// starts each run); a point ends in P.
long writtenPrimitives(const std::string& path) {
    const std::vector<unsigned char> bytes = imgtest::readFile(path);
    const std::string eps(bytes.begin(), bytes.end());
    long n = 0;
    size_t start = eps.find("%%EndProlog");
    if (start == std::string::npos) return -1;
    for (size_t end = eps.find('\n', start); end != std::string::npos;
         start = end + 1, end = eps.find('\n', start)) {
        const std::string line = eps.substr(start, end - start);
        const size_t word = line.rfind(' ');
        if (word == std::string::npos) continue;
        const std::string op = line.substr(word + 1);
        n += op == "T" || op == "ST" || op == "L" || op == "SL" || op == "P";
    }
    return n;
}

_LATTICEPL* planeAcross(float x) {
    _LATTICEPL* p = square(x, -0.5f, 4.5f, 200, 120, 0);
    for (float* v : p->vertices) std::swap(v[0], v[2]);  // the square at this x
    p->normal[0] = 1, p->normal[2] = 0;
    return p;
}

struct CountedView {
    const char* what;
    std::function<void(Scene&)> build;
    int passes;  // regions the page is drawn in (0: at once)
};

const CountedView kViews[] = {
    {"a translucent plane alone",
     [](Scene& s) {
         s.hkl_tran = 0.5f;
         s.crystals[0]->planes.push_back(square(2, 0.5f, 3.5f, 0, 120, 150));
     },
     2},
    {"an opaque plane alone, turned",
     [](Scene& s) {
         s.hkl_tran = 1;
         s.crystals[0]->planes.push_back(square(2, 0.5f, 3.5f, 0, 120, 150));
         s.rotation.RotateX(0.7);
     },
     2},
    {"two planes crossing, turned",
     [](Scene& s) {
         s.crystals[0]->planes.push_back(square(2, 0.5f, 3.5f, 0, 120, 150));
         s.crystals[0]->planes.push_back(planeAcross(2));
         s.rotation.RotateX(0.5);
         s.rotation.RotateY(0.4);
     },
     4},
    {"a dashed cell alone",
     [](Scene& s) {
         s.show_cell = 1;
         s.ucel_type = 2;
         s.rotation.RotateY(0.3);
     },
     0},
    {"a dot surface alone",
     [](Scene& s) {
         Crystal& c = *s.crystals[0];
         addColouredSite(c, "A", "O", 1, 0, 0, 1.0f);
         addAtom(c, 0, 2, 2, 2)->flags |= 0x04;  // bonded: its dots, no ball
         s.model = 3;
         s.dot_surface = 1;
     },
     0},
};

// The structure of the fixture in each model, turned, and with planes and a cell.
struct ModelView {
    const char* what;
    int model;
    float translucent;  // of the polyhedra
    bool plane, cell;
};

const ModelView kModels[] = {
    {"ball-and-stick", 0, 1, false, false},
    {"space-filling", 1, 1, false, false},
    {"translucent polyhedra", 2, 0.5f, false, false},
    {"sticks", 4, 1, false, false},
    {"ball-and-stick with a plane and a dashed cell", 0, 1, true, true},
    {"translucent polyhedra with a plane", 2, 0.5f, true, false},
    {"space-filling with a plane", 1, 1, true, false},
};

class VectorCount : public ::testing::Test {
  protected:
    void SetUp() override { ZK_REQUIRE_DISPLAY(); }
    void TearDown() override { View::get().clear(); }
    // The count and what the EPS holds, and the count of a PDF.
    void check(Scene& s, const std::string& what, int passes) {
        s.n_planes = (int)s.crystals[0]->planes.size();
        s.n_atoms = (int)s.crystals[0]->atoms.size();
        View::get().show(&s);
        View::get().render();
        const std::string path = imgtest::scratchDir() + "/counted.eps";
        ExportResult r = exportVectorImage(*View::get().canvas, s, path, VECTOR_EPS);
        ASSERT_TRUE(r.ok) << what << ": " << r.error;
        const long written = writtenPrimitives(path);
        ASSERT_TRUE(View::get().canvas->MakeCurrent());
        const VectorCost eps = countVectorShapes(s, VECTOR_EPS);
        const VectorCost pdf = countVectorShapes(s, VECTOR_PDF);
        std::printf("%-50s %6.0f counted, %6ld written\n", what.c_str(), eps.facets, written);
        ASSERT_GT(written, 0) << what;
        EXPECT_GE(eps.facets, (double)written) << what;
        EXPECT_EQ(pdf.facets, eps.facets) << what;
        EXPECT_EQ(eps.passes, passes) << what;
    }
};

TEST_F(VectorCount, CountsAtLeastWhatTheFileHolds) {
    for (const CountedView& v : kViews) {
        auto s = emptyCellScene();
        v.build(*s);
        check(*s, v.what, v.passes);
    }
    for (const ModelView& m : kModels) {
        auto s = cubicScene();
        s->model = m.model;
        s->poly_tran = m.translucent;
        if (m.plane) s->crystals[0]->planes.push_back(square(2, -0.5f, 4.5f, 0, 120, 150));
        if (m.cell) {
            s->show_cell = 1;
            s->ucel_type = 1;
        }
        s->rotation.RotateX(0.5);
        s->rotation.RotateY(0.4);
        check(*s, std::string(m.what) + ", turned", m.plane ? 2 : 0);
    }
}

}  // namespace
