// The PDF of vector export read back: translucent planes and isosurfaces as the
// screen shows them, every number in a form PDF knows, streams deflated, and files
// of opaque balls and sticks of a size that their look needs, and the estimate counting
// the facets of a ball drawn large.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formats/format_detect.h"
#include "formats/read_dispatch.h"
#include "formats/volumetric_readers.h"
#include "mainwin/export/vector_count.h"
#include "mainwin/export/vector_export.h"
#include "mainwin/view/drawn_shapes.h"
#include "tests/gui/image_decode.h"
#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/symmetry/spacegroup_names.h"
#include "tests/gui/written_pdf.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;
using namespace imgtest;
using namespace pdftest;

namespace {

std::string scratch(const std::string& name) {
    return scratchDir() + "/" + name;
}

std::string text(const std::string& path) {
    auto bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

long fileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// No highlights: the colours that show through are then plain to see.
void dull(Scene& s) {
    for (float* m : {s.poly_mat, s.hkl_mat, s.atom_mat, s.surf_mat})
        for (int k = 8; k < 11; ++k) m[k] = 0;
}

// Isosurface triangles over x from x0 to x1 at height z: the surface's alpha is
// 1 - 2|z|/3 (seen face on).
void addSurface(Scene& s, float x0, float x1, float z) {
    Crystal& c = *s.crystals[0];
    const size_t first = c.iso_vertices.size();
    const float xy[4][2] = {{x0, -0.5f}, {x1, -0.5f}, {x1, 4.5f}, {x0, 4.5f}};
    for (auto& q : xy) {
        IsoVertex* v = new IsoVertex();
        v->x = q[0], v->y = q[1], v->z = z;
        v->normal[2] = 1;
        c.iso_vertices.push_back(v);
    }
    for (int t = 0; t < 2; ++t) {
        IsoTriangle* tri = new IsoTriangle();
        tri->v[0] = c.iso_vertices[first];
        tri->v[1] = c.iso_vertices[first + t + 1];
        tri->v[2] = c.iso_vertices[first + t + 2];
        c.iso_triangles.push_back(tri);
        s.tri_sort.push_back(tri);
    }
}

std::string colours(const Picture& pic, const Shot& screen, int x, int y) {
    char s[96];
    const unsigned char *got = pic.at(x, y), *want = screen.at(x, y);
    std::snprintf(s, sizeof s, " at %d,%d: got %d %d %d, screen %d %d %d", x, y, got[0], got[1],
                  got[2], want[0], want[1], want[2]);
    return s;
}

class VectorPdf : public ::testing::Test {
  protected:
    void SetUp() override { ZK_REQUIRE_DISPLAY(); }
    void TearDown() override { View::get().clear(); }
    Shot draw(Scene& s) {
        View::get().show(&s);
        return View::get().render();
    }
    std::string exportPdf(Scene& s, const std::string& name, int index = VECTOR_PDF) {
        const std::string path = scratch(name);
        ExportResult r = exportVectorImage(*View::get().canvas, s, path, index);
        EXPECT_TRUE(r.ok) << name << ": " << r.error;
        return path;
    }
};

// A translucent plane over the background and a translucent isosurface over a
// section: the PDF, rasterised, shows both blended as the screen does.
TEST_F(VectorPdf, PlanesAndIsosurfacesStayTranslucent) {
    struct Case {
        const char* what;
        std::function<void(Scene&)> build;
        float x, y, z;  // the point compared
    };
    const Case cases[] = {
        {"a plane over the background",
         [](Scene& s) {
             s.crystals[0]->planes.push_back(square(2, 0.5f, 3.5f, 0, 120, 150));
             s.n_planes = 1;
         },
         2, 2, 2},
        {"an isosurface over a section",
         [](Scene& s) {
             addSection(*s.crystals[0]);
             addSurface(s, -0.5f, 2, 0.75f);
         },
         1, 2, 0},
        {"an isosurface over the background", [](Scene& s) { addSurface(s, -0.5f, 2, 0.75f); }, 1,
         2, 0},
    };
    for (const Case& c : cases) {
        auto s = emptyCellScene();
        dull(*s);
        s->hkl_tran = 0.5f;
        s->hkl_edges = 0;
        c.build(*s);
        Shot screen = draw(*s);
        int x, y;
        project(*s, c.x, c.y, c.z, x, y);
        const unsigned char* bg = screen.at(2, 2);
        ASSERT_GT(std::abs(screen.at(x, y)[0] - bg[0]) + std::abs(screen.at(x, y)[2] - bg[2]), 30)
            << c.what << ": drawn on screen";
        Picture pic = decodePdf(exportPdf(*s, "translucent.pdf"));
        ASSERT_EQ(pic.w, kWidth) << c.what;
        EXPECT_TRUE(pic.near(x, y, screen.at(x, y), 6)) << c.what << colours(pic, screen, x, y);
    }
}

// A translucent isosurface behind a translucent lattice plane, written in the passes of the
// regions and the plane one after the other: where the plane lies over the surface, the
// file shows both, not the plane alone (gl2ps paints a run of
// translucent triangles as one shading, each point by the last triangle there, and a run
// went on from the surface's region into the plane's pass).
TEST_F(VectorPdf, TranslucentFacesOfTwoPassesBlendWhereTheyOverlap) {
    auto s = emptyCellScene();
    dull(*s);
    s->hkl_tran = 0.5f;
    s->hkl_edges = 0;
    addSurface(*s, -0.5f, 2, 0.75f);
    s->crystals[0]->planes.push_back(square(1.5f, -0.5f, 4.5f, 60, 60, 220));
    s->n_planes = 1;
    Shot screen = draw(*s);
    int ox, oy, px, py;
    project(*s, 1, 2, 1.5f, ox, oy);  // the plane over the surface
    project(*s, 3, 2, 1.5f, px, py);  // the plane alone
    const std::string path = exportPdf(*s, "two-passes.pdf");
    for (int reader = 0; reader < PDF_READERS; ++reader) {
        Picture pic = rasterise(path, reader);
        ASSERT_EQ(pic.w, kWidth) << readerName(reader);
        int apart = 0;
        for (int k = 0; k < 3; ++k)
            apart = std::max(apart, std::abs(pic.at(ox, oy)[k] - pic.at(px, py)[k]));
        EXPECT_GT(apart, 30) << readerName(reader) << colours(pic, screen, ox, oy);
    }
}

// A closed isosurface: a sphere of radius r about (x, y, z) in latitude bands, each
// corner lit by its own outward normal, so that every triangle is smoothly shaded;
// listed back to front as seen down the z axis.
void addSmoothBall(Scene& s, float x, float y, float z, float r) {
    Crystal& c = *s.crystals[0];
    const int bands = 10, slices = 20;
    const size_t first = c.iso_vertices.size();
    for (int i = 0; i <= bands; ++i)
        for (int j = 0; j < slices; ++j) {
            const double theta = M_PI * i / bands, phi = 2 * M_PI * j / slices;
            IsoVertex* v = new IsoVertex();
            v->normal[0] = (float)(std::sin(theta) * std::cos(phi));
            v->normal[1] = (float)(std::sin(theta) * std::sin(phi));
            v->normal[2] = (float)std::cos(theta);
            v->x = x + r * v->normal[0], v->y = y + r * v->normal[1], v->z = z + r * v->normal[2];
            c.iso_vertices.push_back(v);
        }
    auto at = [&](int i, int j) {
        return c.iso_vertices[first + (size_t)(i * slices + j % slices)];
    };
    std::vector<IsoTriangle*> made;
    for (int i = 0; i < bands; ++i)
        for (int j = 0; j < slices; ++j) {
            const IsoVertex* quad[2][3] = {{at(i, j), at(i + 1, j), at(i + 1, j + 1)},
                                           {at(i, j), at(i + 1, j + 1), at(i, j + 1)}};
            for (int half = 0; half < 2; ++half) {
                // none of no area at the poles
                if ((i == 0 && half == 1) || (i == bands - 1 && half == 0)) continue;
                const IsoVertex* const* corners = quad[half];
                IsoTriangle* t = new IsoTriangle();
                for (int k = 0; k < 3; ++k) t->v[k] = const_cast<IsoVertex*>(corners[k]);
                t->depth = (corners[0]->z + corners[1]->z + corners[2]->z) / 3;
                c.iso_triangles.push_back(t);
                made.push_back(t);
            }
        }
    std::sort(made.begin(), made.end(),
              [](const IsoTriangle* a, const IsoTriangle* b) { return a->depth < b->depth; });
    for (IsoTriangle* t : made) s.tri_sort.push_back(t);
}

// The mean colour of the square of half-side h pixels about (x, y).
template <class Image>
void boxColour(const Image& image, int x, int y, int h, double* rgb) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    for (int v = y - h; v <= y + h; ++v)
        for (int u = x - h; u <= x + h; ++u)
            for (int k = 0; k < 3; ++k) rgb[k] += image.at(u, v)[k];
    for (int k = 0; k < 3; ++k) rgb[k] /= (2 * h + 1) * (2 * h + 1);
}

// A red ball inside a smoothly shaded translucent isosurface: every reader shows
// the ball through the surface as the screen does. Drawn opaque, the surface turns
// the ball's box from the screen's orange to its own yellow, the green channel
// some 50 levels off.
TEST_F(VectorPdf, BallShowsThroughASmoothIsosurfaceInEveryReader) {
    auto s = emptyCellScene();
    addColouredSite(*s->crystals[0], "A", "O", 1, 0, 0, 0.5f);
    addAtom(*s->crystals[0], 0, 2, 2, 2);
    addSmoothBall(*s, 2, 2, 2, 1.4f);
    int x, y;
    project(*s, 2, 2, 2, x, y);
    const int h = 5;  // within the ball's disc on the page
    // the channel the ball changes: that of the surface alone most unlike it
    double screen[3], bare[3];
    boxColour(draw(*s), x, y, h, screen);
    {
        auto alone = emptyCellScene();
        addSmoothBall(*alone, 2, 2, 2, 1.4f);
        boxColour(draw(*alone), x, y, h, bare);
    }
    int channel = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(screen[k] - bare[k]) > std::fabs(screen[channel] - bare[channel]))
            channel = k;
    ASSERT_GT(std::fabs(screen[channel] - bare[channel]), 40) << "the ball shows on screen";
    const std::string path = exportPdf(*s, "smooth-isosurface.pdf");
    EXPECT_EQ(qpdfComplaints(path), "");
    for (int reader = 0; reader < PDF_READERS; ++reader) {
        Picture pic = rasterise(path, reader);
        ASSERT_EQ(pic.w, kWidth) << readerName(reader);
        double got[3];
        boxColour(pic, x, y, h, got);
        std::printf("ball's box in %-12s %3.0f %3.0f %3.0f, screen %3.0f %3.0f %3.0f\n",
                    readerName(reader), got[0], got[1], got[2], screen[0], screen[1], screen[2]);
        EXPECT_LE(std::fabs(got[channel] - screen[channel]), 15)
            << readerName(reader) << ": channel " << channel << " " << got[channel] << ", screen "
            << screen[channel];
    }
}

// The names in a folder, sorted.
std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An export whose bound is made small stops itself, whatever its page (cut where its faces
// cross, or sorted by depth alone) and format, and whichever of the time and the memory
// runs out: nothing is written (a file of that name stays as it was, none is made, no
// temporary is left), the message says what was too large and what to do instead, and the
// view is as it was, so that the next export with the bound as it is writes the file.
TEST_F(VectorPdf, AnExportPastItsBoundStopsItselfWithNothingWritten) {
    struct Page {
        const char* what;
        std::function<std::unique_ptr<Scene>()> build;
    } pages[] = {
        {"a ball in a translucent isosurface",
         [] {
             auto s = emptyCellScene();
             addColouredSite(*s->crystals[0], "A", "O", 1, 0, 0, 0.5f);
             addAtom(*s->crystals[0], 0, 2, 2, 2);
             addSmoothBall(*s, 2, 2, 2, 1.4f);
             return s;
         }},
        {"ball-and-stick", [] { return cubicScene(); }},
    };
    struct Bound {
        const char* what;
        double seconds, bytes;
        const char* says;
    } bounds[] = {{"no time", 1e-6, 1e9, "of CPU time"}, {"no memory", 10, 1e4, "of memory"}};
    const std::string folder = scratchDir() + "/bounded";
    mkdir(folder.c_str(), 0700);
    for (const Page& page : pages) {
        auto s = page.build();
        const Shot before = draw(*s);
        const int stacks = s->bond_stacks;
        for (const Bound& b : bounds)
            for (int index : {VECTOR_PDF, VECTOR_EPS}) {
                const std::string what =
                    std::string(page.what) + ", " + b.what + ", " + vectorExtension(index);
                const std::string kept = folder + "/kept." + vectorExtension(index);
                const std::string made = folder + "/new." + vectorExtension(index);
                std::remove(made.c_str());
                FILE* f = std::fopen(kept.c_str(), "wb");
                std::fputs("old", f);
                std::fclose(f);
                const std::vector<std::string> names = namesIn(folder);
                VectorLimits limits;
                limits.seconds = b.seconds;
                limits.bytes = b.bytes;
                limits.refuseBeforehand = false;  // the bound alone stops it
                for (const std::string& path : {kept, made}) {
                    ExportResult r =
                        exportVectorImage(*View::get().canvas, *s, path, index, limits);
                    EXPECT_FALSE(r.ok) << what;
                    for (const char* word :
                         {"too large for a vector image", "more than", b.says,
                          "stopped with nothing written", "Export a raster image", "fewer cells"})
                        EXPECT_NE(r.error.find(word), std::string::npos)
                            << what << ": " << word << " in:\n"
                            << r.error;
                }
                EXPECT_EQ(namesIn(folder), names) << what << ": no file made, no temporary left";
                EXPECT_EQ(text(kept), "old") << what;
                EXPECT_EQ(View::get().canvas->pagePass, nullptr) << what;
                EXPECT_EQ(s->bond_stacks, stacks) << what;
                EXPECT_EQ(differingPixels(View::get().render(), before, 0), 0u) << what;
            }
        // and within the bound as it is, the view is written
        const std::string path = folder + "/after.pdf";
        ExportResult r = exportVectorImage(*View::get().canvas, *s, path, VECTOR_PDF);
        EXPECT_TRUE(r.ok) << page.what << ": " << r.error;
        EXPECT_EQ(qpdfComplaints(path), "") << page.what;
        std::remove(path.c_str());
    }
}

// AlN's density (tests/corpus/cube/AlN.tden.cube): two shells of isosurface about each
// nitrogen ball, cut by the translucent (001) halfway with its outline, seen from 33/-12:
// where the pieces of the surfaces, of the balls and of the plane meet, every reader shows
// them as one, without
// the hairlines a reader's smoothing leaves where shapes painted apart share an edge (the
// balls' facets painted between the surfaces' triangles left a web of them across each
// ball). A seam is a line a pixel or two wide: a pixel unlike the two on either side of it
// in some direction, which are alike, where the screen shows one flat colour about it.
namespace {

// Whether the screen is of one colour, within tolerance, over the 5 x 5 pixels around x, y:
// smoothed outlines and seams of the screen's own do not count there.
bool flatOnScreen(const Shot& screen, int x, int y, int tolerance) {
    const unsigned char* c = screen.at(x, y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (!screen.isColour(x + dx, y + dy, c[0], c[1], c[2], tolerance)) return false;
    return true;
}

}  // namespace

TEST_F(VectorPdf, PiecesOfASurfaceCutByAPlaneMeetWithoutSeams) {
    ASSERT_TRUE(loadDefPar() == 1 && load_spgra());
    const std::string path0 = std::string(ZELK_TEST_DIR) + "/corpus/cube/AlN.tden.cube";
    auto s = std::make_unique<Scene>(1);
    s->type = check_format(path0.c_str());
    s->path = path0;
    ASSERT_EQ(readdata(s->type, path0, 0, *s), 0);
    ASSERT_GE(read_density_data(102, path0, *s, 0), 0);
    s->model = 0;  // ball-and-stick
    Load::load_data(2, *s, nullptr);
    ASSERT_FALSE(s->tri_sort.empty());
    ASSERT_TRUE(addLatticePlane(*s, 0, 0, 1, 120, 150, 200));
    s->hkl_tran = 0.5f;
    s->hkl_edges = 1;  // the plane's outline is painted over its face, not between its halves
    s->rotation.RotateX(33 * M_PI / 180);
    s->rotation.RotateY(-12 * M_PI / 180);
    const Shot screen = draw(*s);
    const std::string path = exportPdf(*s, "seams.pdf");
    for (int reader = 0; reader < PDF_READERS; ++reader) {
        Picture pic = rasterise(path, reader);
        ASSERT_EQ(pic.w, kWidth) << readerName(reader);
        long inner = 0, seams = 0;
        for (int y = 2; y < kHeight - 2; ++y)
            for (int x = 2; x < kWidth - 2; ++x) {
                if (!flatOnScreen(screen, x, y, 12) || screen.isColour(x, y, 255, 255, 255, 8))
                    continue;
                ++inner;
                bool seam = false;
                const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
                for (int d = 0; d < 4 && !seam; ++d)
                    for (int r = 1; r <= 2 && !seam; ++r)
                        for (int k = 0; k < 3 && !seam; ++k) {
                            const int a = pic.at(x - r * dirs[d][0], y - r * dirs[d][1])[k];
                            const int b = pic.at(x + r * dirs[d][0], y + r * dirs[d][1])[k];
                            seam = std::abs(a - b) <= 10 &&
                                   std::fabs(pic.at(x, y)[k] - (a + b) / 2.0) > 20;
                        }
                seams += seam;
            }
        ASSERT_GT(inner, 5000) << readerName(reader);
        std::printf("seams in %-12s %ld of %ld pixels\n", readerName(reader), seams, inner);
        EXPECT_LE(seams * 1000, inner * 2)
            << readerName(reader) << ": " << seams << " of " << inner;
    }
}

// A surface all but invisible (alpha about 5e-5) beside one of alpha 0.5: gl2ps
// prints the small alpha with an exponent, which is no PDF number.
TEST_F(VectorPdf, EveryNumberInFixedPointAndEveryStreamDeflated) {
    auto s = emptyCellScene();
    addSection(*s->crystals[0]);
    addSurface(*s, -0.5f, 2, 0.75f);
    addSurface(*s, 2, 4.5f, 1.49993f);
    s->crystals[0]->planes.push_back(square(2, 0.5f, 3.5f, 0, 120, 150));
    s->n_planes = 1;
    s->show_axis = 1;
    Shot screen = draw(*s);
    const std::string pdf = text(exportPdf(*s, "numbers.pdf"));
    for (const std::string& n : exponentNumbers(pdf)) ADD_FAILURE() << "exponent in: " << n;
    std::string why;
    EXPECT_TRUE(crossReferencesHold(pdf, why)) << why;
    auto streams = pdfStreams(pdf);
    ASSERT_FALSE(streams.empty());
    for (const PdfStream& st : streams) {
        EXPECT_TRUE(st.inflated) << "not deflated: " << st.dict;
        EXPECT_TRUE(st.ok) << "not inflatable: " << st.dict;
    }
    // pdftoppm reads it without complaint, and the faint half looks like the section
    const std::string complaints =
        run("pdftoppm -r 72 -png -singlefile " + quote(scratch("numbers.pdf")) + " " +
            quote(scratch("numbers")) + " 2>&1");
    EXPECT_EQ(complaints, "");
    Picture pic = decodePdf(scratch("numbers.pdf"));
    ASSERT_EQ(pic.w, kWidth);
    int x, y;
    project(*s, 4, 1, 0, x, y);
    EXPECT_TRUE(pic.near(x, y, screen.at(x, y), 6)) << colours(pic, screen, x, y);
}

// Many small balls and sticks, nothing translucent: the files hold about what a
// ball and a stick of their size on the page need (the settings' 24 x 16 facets
// for every ball, split by one another's planes, made them many times larger), and
// they still look as the screen does.
TEST_F(VectorPdf, SmallBallsAndSticksMakeSmallFiles) {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    addColouredSite(c, "A", "O", 0.9f, 0.1f, 0.1f, 0.35f)->max_bonds = 4;
    s->bond_radius = 0.3f;  // sticks of 3 pixels
    const int n = 8;        // n x n x 2 balls of 0.14 A: 7 pixels
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                addAtom(c, 0, 4.0f * i / (n - 1), 4.0f * j / (n - 1), 4.0f * k)->flags |= 0x04;
    for (int a = 0; a < n * n; ++a) {  // a stick from each atom of the front layer back
        _ATOMBONDS* b = new _ATOMBONDS();
        b->a = a, b->b = a + n * n;
        b->length = 4;
        b->angle = 180;  // along -z
        b->flags = 0x01;
        c.bonds.push_back(b);
    }
    s->n_atoms = (int)c.atoms.size();
    s->n_bonds = (int)c.bonds.size();
    s->rotation.RotateX(0.4);
    s->rotation.RotateY(0.3);
    Shot screen = draw(*s);
    for (int index : {VECTOR_PDF, VECTOR_EPS}) {
        const std::string path =
            exportPdf(*s, std::string("small.") + vectorExtension(index), index);
        const long size = fileSize(path);
        // some 120 facets of a ball and 170 of a stick face the page, each about 100
        // bytes in EPS and less in a deflated PDF; the PDF about twice that, where the
        // balls' highlights are cut into strips that Poppler paints pixel by pixel (from
        // their corners' colours it filled each of their triangles in up to 4096 pieces)
        EXPECT_LT(size, index == VECTOR_PDF ? 640000 : 4500000) << vectorExtension(index);
        Picture pic = index == VECTOR_PDF ? decodePdf(path) : decodePostScript(path);
        ASSERT_EQ(pic.w, kWidth);
        int off = 0, inked = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool ink = !screen.isColour(x, y, 255, 255, 255, 40);
                inked += ink;
                if (ink != !pic.near(x, y, screen.at(2, 2), 40)) ++off;
            }
        ASSERT_GT(inked, 2000);
        // the rasterisers smooth the outlines, the screen does not
        EXPECT_LT(off, inked / 8) << vectorExtension(index) << ": outline differs at " << off
                                  << " of " << inked << " pixels";
    }
}

// A ball drawn large takes more sides than the settings' to stay round on the page: the
// estimate that decides whether the export may run counts at least the triangles the
// file holds (counted with the settings' sides, a view of large balls was priced at a
// third of its work).
TEST_F(VectorPdf, EstimateCountsTheFacetsOfALargeBall) {
    auto s = emptyCellScene();
    Crystal& c = *s->crystals[0];
    addColouredSite(c, "A", "O", 0.9f, 0.1f, 0.1f, 6.0f);
    addAtom(c, 0, 2, 2, 2)->flags |= 0x04;
    s->n_atoms = (int)c.atoms.size();
    draw(*s);
    const std::string eps = text(exportPdf(*s, "large_ball.eps", VECTOR_EPS));
    long triangles = 0;  // smooth and flat triangles, one a line
    for (size_t at = eps.find(" ST\n"); at != std::string::npos; at = eps.find(" ST\n", at + 1))
        ++triangles;
    for (size_t at = eps.find(" T\n"); at != std::string::npos; at = eps.find(" T\n", at + 1))
        ++triangles;
    ASSERT_TRUE(View::get().canvas->MakeCurrent());
    const VectorCost cost = countVectorShapes(*s, VECTOR_EPS);
    // the ball is large enough to take more than the settings' mesh on its front
    EXPECT_GT(triangles, (long)s->atom_slices * s->atom_stacks);
    EXPECT_GE(cost.facets, (double)triangles) << triangles << " triangles in the file";
}

}  // namespace

// A translucent polyhedron with its centre ball inside and corner balls poking out,
// turned so that its faces slant: sorted by depth without splitting every facet by
// the faces' planes, the file stays small and still looks as the screen does, the
// centre ball seen through the faces. (Split by the planes of the faces, the PDF
// took 1.6 MB and the EPS 1.9 MB; sorted, 62 KB and 220 KB.)
TEST_F(VectorPdf, TranslucentPolyhedraMakeSmallFilesThatLookAsTheScreen) {
    auto s = cubicScene();
    s->model = 2;
    s->poly_tran = 0.5f;
    s->rotation.RotateX(0.5);
    s->rotation.RotateY(0.4);
    Shot screen = draw(*s);
    for (int index : {VECTOR_PDF, VECTOR_EPS}) {
        const std::string path =
            exportPdf(*s, std::string("poly.") + vectorExtension(index), index);
        const long size = fileSize(path);
        // (the PDF's lit balls cut into strips as above)
        EXPECT_LT(size, index == VECTOR_PDF ? 260000 : 600000) << vectorExtension(index);
        if (index != VECTOR_PDF) continue;  // EPS cannot blend: its faces hide the centre
        Picture pic = decodePdf(path);
        ASSERT_EQ(pic.w, kWidth);
        int off = 0, inked = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (screen.isColour(x, y, 255, 255, 255, 40)) continue;
                ++inked;
                off += !pic.near(x, y, screen.at(x, y), 40);
            }
        ASSERT_GT(inked, 2000);
        int cx, cy;
        project(*s, 2, 2, 2, cx, cy);
        EXPECT_TRUE(pic.near(cx, cy, screen.at(cx, cy), 40)) << colours(pic, screen, cx, cy);
        EXPECT_LT(off, inked / 8) << "differs at " << off << " of " << inked << " pixels";
    }
}

namespace {

// Where a rasterised figure departs from the screen: pixels whose 5 x 5 neighbourhood
// on screen is of one colour (so that smoothed outlines do not count) and whose
// colour in the file is more than 40 levels off, per ten thousand of such pixels.
int offPerTenThousand(const Picture& pic, const Shot& screen) {
    long inner = 0, off = 0;
    for (int y = 2; y < kHeight - 2; ++y)
        for (int x = 2; x < kWidth - 2; ++x) {
            if (!flatOnScreen(screen, x, y, 8)) continue;
            ++inner;
            off += !pic.near(x, y, screen.at(x, y), 40);
        }
    return inner ? (int)(off * 10000 / inner) : 10000;
}

// Pixels of the red corner balls on screen, away from their outlines, that the
// file shows in another colour, per thousand.
int ballsLostPerMille(const Picture& pic, const Shot& screen) {
    auto red = [&](int x, int y) {
        const unsigned char* c = screen.at(x, y);
        return c[0] > c[1] + 60 && c[0] > c[2] + 60;
    };
    long balls = 0, lost = 0;
    for (int y = 2; y < kHeight - 2; ++y)
        for (int x = 2; x < kWidth - 2; ++x) {
            bool inside = true;
            for (int dy = -2; dy <= 2 && inside; ++dy)
                for (int dx = -2; dx <= 2 && inside; ++dx) inside = red(x + dx, y + dy);
            if (!inside) continue;
            ++balls;
            lost += !pic.near(x, y, screen.at(x, y), 40);
        }
    return balls ? (int)(lost * 1000 / balls) : 1000;
}

// The least share, in per mille, of a corner ball's pixels on screen that the file
// shows in the screen's colour, over the corner balls of the polyhedra (the ball's
// disc less its smoothed outline, where the screen shows the ball's red); which
// ball that is goes to worst. 1000 when no corner ball shows. With inner set, only
// the pixels off the outlines that cross the ball count (those whose neighbours on
// screen are all of their colour, to the tolerance of the comparison): Ghostscript
// fills every pixel that a shape touches, so that each face, edge and stick across
// a ball takes a column of its pixels there, whatever order the file paints in.
int cornerBallLeastKept(const Picture& pic, const Shot& screen, Scene& s, int& worst,
                        bool inner = false) {
    worst = -1;
    if (s.model != 2) return 1000;
    const Crystal& c = *s.crystals[0];
    const double* m = s.rotation.m;
    const double f = s.fit_scale * s.zoom;
    int least = 1000;
    for (size_t i = 0; i < c.atoms.size(); ++i) {
        bool corner = false;
        for (const POLYHEDRON* p : c.polyhedra)
            for (const ATOMX* a : c.atoms[(size_t)p->center_atom]->neighbours)
                corner = corner || a == c.atoms[i];
        AtomShape ball;
        if (!corner || !atomShape(s, i, ball) || ball.kind != AtomShape::Sphere) continue;
        double e[2];
        for (int k = 0; k < 2; ++k)
            e[k] = m[k] * (ball.centre[0] + s.center[0]) +
                   m[4 + k] * (ball.centre[1] + s.center[1]) +
                   m[8 + k] * (ball.centre[2] + s.center[2]);
        const double cx = kWidth / 2.0 * (1 + f * e[0]),
                     cy = kHeight / 2.0 - kWidth / 2.0 * f * e[1];
        const double r = kWidth / 2.0 * f * ball.radius - 2;
        long shown = 0, kept = 0;
        for (int y = std::max(0, (int)(cy - r)); y <= std::min(kHeight - 1, (int)(cy + r) + 1); ++y)
            for (int x = std::max(0, (int)(cx - r)); x <= std::min(kWidth - 1, (int)(cx + r) + 1);
                 ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
                const unsigned char* sc = screen.at(x, y);
                if (sc[0] <= sc[1] + 60 || sc[0] <= sc[2] + 60) continue;
                bool flat = true;
                for (int dy = -1; dy <= 1 && flat && inner; ++dy)
                    for (int dx = -1; dx <= 1 && flat; ++dx)
                        flat = screen.isColour(x + dx, y + dy, sc[0], sc[1], sc[2], 40);
                if (!flat) continue;
                ++shown;
                kept += pic.near(x, y, sc, 40);
            }
        if (shown < 20) continue;  // hidden behind others
        const int share = (int)(kept * 1000 / shown);
        if (share < least) least = share, worst = (int)i;
    }
    return least;
}

struct Figure {
    const char* what;
    std::function<std::unique_ptr<Scene>()> build;
    bool corners = false;  // whether every corner ball keeps its pixels
    // per mille of the flat pixels off, and of the ball pixels lost
    int mostOff = 5, mostLost = 1000;
    // Ghostscript fills every pixel that a line touches: hairlines over faces take a
    // few per cent of such a picture there, and only the other readers are compared
    bool hairlines = false;
};

const Figure kFigures[] = {
    {"ball-and-stick",
     [] {
         auto s = cubicScene();
         s->rotation.RotateX(0.5);
         s->rotation.RotateY(0.4);
         return s;
     }},
    {"translucent polyhedra",
     [] {
         auto s = cubicScene();
         s->model = 2;
         s->poly_tran = 0.5f;
         s->rotation.RotateX(0.5);
         s->rotation.RotateY(0.4);
         return s;
     }},
    {"translucent polyhedra with edges, their faces slanting across the corner balls",
     [] {
         auto s = cubicScene();
         s->model = 2;
         s->poly_tran = 0.5f;
         s->poly_edges = 1;
         for (_ATOMBONDS* b : s->crystals[0]->bonds) b->flags &= ~0x01;
         s->rotation.RotateX(0.9);
         s->rotation.RotateY(0.25);
         return s;
     },
     true},
    // (In the figure above the sticks are as thick as the corner balls: where they
    // meet, the screen's depth test decides pixel by pixel between two surfaces that
    // touch, which no order of whole facets follows.)
    {"translucent polyhedra with sticks a little thinner than the corner balls",
     [] {
         auto s = cubicScene();
         s->model = 2;
         s->poly_tran = 0.5f;
         s->bond_radius = 0.7f;
         s->rotation.RotateX(0.5);
         s->rotation.RotateY(0.4);
         return s;
     },
     true},
    {"a translucent plane over ball-and-stick",
     [] {
         auto s = cubicScene();
         dull(*s);
         s->hkl_tran = 0.5f;
         s->hkl_edges = 0;
         s->crystals[0]->planes.push_back(square(2, -0.5f, 4.5f, 0, 120, 150));
         s->n_planes = 1;
         s->rotation.RotateX(0.5);
         s->rotation.RotateY(0.4);
         return s;
     }},
    // planes drawn in passes, the regions they part back to front: the centre ball,
    // cut by the plane, shows its near half over it and its far half under it
    {"an opaque plane through ball-and-stick, cutting the centre ball",
     [] {
         auto s = cubicScene();
         dull(*s);
         s->hkl_tran = 1;
         s->hkl_edges = 0;
         s->crystals[0]->planes.push_back(square(2, -0.5f, 4.5f, 0, 120, 150));
         s->n_planes = 1;
         s->rotation.RotateX(0.9);
         s->rotation.RotateY(0.4);
         return s;
     }},
    {"two translucent planes crossing through ball-and-stick, in perspective",
     [] {
         auto s = cubicScene();
         dull(*s);
         s->hkl_tran = 0.5f;
         s->hkl_edges = 1;
         Crystal& c = *s->crystals[0];
         c.planes.push_back(square(2, -0.5f, 4.5f, 0, 120, 150));
         _LATTICEPL* across = square(2, -0.5f, 4.5f, 200, 120, 0);
         for (float* v : across->vertices) std::swap(v[0], v[2]);  // the plane x = 2
         across->normal[0] = 1, across->normal[2] = 0;
         c.planes.push_back(across);
         s->n_planes = 2;
         s->projection = 0;
         s->rotation.RotateX(0.5);
         s->rotation.RotateY(0.6);
         return s;
     }},
    // translucent faces cut at a translucent plane: those behind it show its tint on
    // screen as in the file (drawn sorted by depth among the plane's pieces, a band of
    // them showed without it, 4 per mille of the picture)
    {"forsterite's translucent polyhedra cut by a translucent (111), from the side",
     [] {
         auto s = exampleScene("forsterite.zlk", 2, 1);
         if (!s || !addLatticePlane(*s, 1, 1, 1, 120, 150, 200)) return decltype(s)();
         s->hkl_tran = 0.5f;
         s->rotation.RotateX(35 * M_PI / 180);
         s->rotation.RotateY(-20 * M_PI / 180);
         return s;
     },
     false, 2, 1000, true},
    // the dots that the screen shows drawn after the model, each at the centre of its
    // pixel, those it hides left out (drawn, those behind the balls took 9 to 11 % of
    // the balls' pixels)
    {"dot surfaces over ball-and-stick, from the side",
     [] {
         auto s = cubicScene();
         s->dot_surface = 1;
         s->rotation.RotateX(0.5);
         s->rotation.RotateY(0.4);
         return s;
     },
     false, 0, 50},
    {"dot surfaces over sticks, from the side",
     [] {
         auto s = cubicScene();
         s->model = 4;
         s->dot_surface = 1;
         s->rotation.RotateX(0.5);
         s->rotation.RotateY(0.4);
         return s;
     },
     false, 0},
    {"an isosurface over a section",
     [] {
         auto s = emptyCellScene();
         dull(*s);
         addSection(*s->crystals[0]);
         addSurface(*s, -0.5f, 2, 0.75f);
         return s;
     }},
    // an isosurface cut by a translucent plane, the part behind the plane tinted on
    // screen as in the file (ViewTranslucency checks that order pixel by pixel), the
    // file's depth-cueing off as files have none
    {"graphene's density over 2 x 2 cells cut by a translucent (100), from 60/-50",
     [] {
         auto s = grapheneDensityScene(2, 2);
         if (!s || !addLatticePlane(*s, 1, 0, 0, 120, 150, 200)) return decltype(s)();
         s->flags &= ~0x02;
         s->hkl_tran = 0.5f;
         s->rotation.RotateX(60 * M_PI / 180);
         s->rotation.RotateY(-50 * M_PI / 180);
         return s;
     },
     false, 2},
    // more planes than the window once drew the regions between (four): the faces
    // between them each with the tint of the planes behind it (the planes' pieces sorted
    // among the faces, 1 % of the picture was off), depth-cueing off
    {"forsterite's translucent polyhedra under six parallel translucent (010), from 75/40",
     [] {
         auto s = exampleScene("forsterite.zlk", 2, 1);
         if (!s) return s;
         s->flags &= ~0x02;
         for (int k = 1; k <= 6; ++k)
             if (!addLatticePlane(*s, 0, 1, 0, 120, 150, 200, k / 7.0f)) return decltype(s)();
         s->hkl_tran = 0.5f;
         s->rotation.RotateX(75 * M_PI / 180);
         s->rotation.RotateY(40 * M_PI / 180);
         return s;
     },
     false, 2},
};

}  // namespace

// The kinds of figure, rasterised by each common reader, look as the screen
// does away from outlines, and qpdf finds nothing wrong with the files.
TEST_F(VectorPdf, FiguresLookAsTheScreenInEveryReader) {
    for (const Figure& f : kFigures) {
        auto s = f.build();
        ASSERT_TRUE(s) << f.what;
        Shot screen = draw(*s);
        const std::string path = exportPdf(*s, "figure-" + std::to_string(&f - kFigures) + ".pdf");
        EXPECT_EQ(qpdfComplaints(path), "") << f.what;
        for (int reader = 0; reader < PDF_READERS; ++reader) {
            if (f.hairlines && reader == GHOSTSCRIPT) continue;
            Picture pic = rasterise(path, reader);
            ASSERT_EQ(pic.w, kWidth) << f.what << ", " << readerName(reader);
            ASSERT_EQ(pic.h, kHeight) << f.what << ", " << readerName(reader);
            const int offed = offPerTenThousand(pic, screen);
            const int off = offed / 10;  // per mille, as the limits are
            const int lost = ballsLostPerMille(pic, screen);
            std::printf(
                "figure %-42s %-12s %5.2f %% off, %3d.%d %% of ball pixels lost, %ld bytes\n",
                f.what, readerName(reader), offed / 100.0, lost / 10, lost % 10, fileSize(path));
            // corner balls sit where the faces and edges of a polyhedron meet: every
            // one keeps the pixels the screen shows of it
            int worst = -1;
            const int kept = f.corners ? cornerBallLeastKept(pic, screen, *s, worst) : 1000;
            EXPECT_GE(kept, 850) << f.what << ", " << readerName(reader) << ": corner ball "
                                 << worst << " keeps " << kept / 10 << "." << kept % 10
                                 << " % of its pixels";
            // and away from the outlines across it, all but a few
            const int inner = f.corners ? cornerBallLeastKept(pic, screen, *s, worst, true) : 1000;
            EXPECT_GE(inner, 900) << f.what << ", " << readerName(reader) << ": corner ball "
                                  << worst << " keeps " << inner / 10 << "." << inner % 10
                                  << " % of its pixels off the outlines";
            EXPECT_LE(off, f.mostOff) << f.what << ", " << readerName(reader);
            EXPECT_LE(lost, f.mostLost) << f.what << ", " << readerName(reader);
        }
    }
}

// An isosurface sheet over the points at(u, v), u and v over 0..1 in n x n squares of two
// triangles, each corner lit by normal(u, v); listed back to front as seen down the z axis.
void addSheet(Scene& s, int n, const std::function<std::array<float, 3>(float, float)>& at,
              const std::function<std::array<float, 3>(float, float)>& normal) {
    Crystal& c = *s.crystals[0];
    const size_t first = c.iso_vertices.size();
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            const float u = (float)i / n, v = (float)j / n;
            IsoVertex* p = new IsoVertex();
            const std::array<float, 3> xyz = at(u, v), dir = normal(u, v);
            p->x = xyz[0], p->y = xyz[1], p->z = xyz[2];
            for (int k = 0; k < 3; ++k) p->normal[k] = dir[k];
            c.iso_vertices.push_back(p);
        }
    auto vertex = [&](int i, int j) { return c.iso_vertices[first + (size_t)(i * (n + 1) + j)]; };
    std::vector<IsoTriangle*> made;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            IsoVertex* quad[2][3] = {{vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1)},
                                     {vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1)}};
            for (auto& corners : quad) {
                IsoTriangle* t = new IsoTriangle();
                for (int k = 0; k < 3; ++k) t->v[k] = corners[k];
                t->depth = (corners[0]->z + corners[1]->z + corners[2]->z) / 3;
                c.iso_triangles.push_back(t);
                made.push_back(t);
            }
        }
    std::sort(made.begin(), made.end(),
              [](const IsoTriangle* a, const IsoTriangle* b) { return a->depth < b->depth; });
    for (IsoTriangle* t : made) s.tri_sort.push_back(t);
}

std::array<float, 3> facingTheEye(float, float) {
    return {0, 0, 1};
}

// What a finished PDF holds of translucency: its soft masks, and the boxes of the groups
// that set one (a mask set on the page is drawn over all of it by Poppler).
struct Translucency {
    int softMasks = 0;
    std::vector<std::array<double, 4>> maskedBoxes;
};

Translucency translucencyOf(const std::string& path) {
    Translucency t;
    std::string rest;
    const std::string pdf = text(path);
    for (const PdfStream& st : pdfStreams(pdf, &rest)) {
        // a group that sets a state and draws another group: a mask within a box
        if (st.dict.find("/Group") == std::string::npos ||
            st.data.find(" gs\n") == std::string::npos || st.data.find(" Do") == std::string::npos)
            continue;
        std::array<double, 4> box{};
        const size_t b = st.dict.find("/BBox");
        if (b == std::string::npos) continue;
        std::sscanf(st.dict.c_str() + st.dict.find('[', b) + 1, "%lf %lf %lf %lf", &box[0], &box[1],
                    &box[2], &box[3]);
        t.maskedBoxes.push_back(box);
    }
    for (size_t at = rest.find("/SMask"); at != std::string::npos; at = rest.find("/SMask", at + 1))
        ++t.softMasks;
    return t;
}

// A flat translucent sheet in front of a ball, in many triangles, seen face on: every reader
// shows it over the ball and the background without a seam between its triangles (a web of
// bright edges where each was smoothed apart), and the file fills it under one alpha, with
// no soft mask; a sheet folded over itself shows both its layers where they overlap, as the
// screen does, each layer under one alpha and the fold, whose alpha varies with its depth,
// under a mask set within a group of its own box.
TEST_F(VectorPdf, TranslucentSheetsAreWrittenUnderOneAlphaWithoutSeams) {
    auto s = emptyCellScene();
    dull(*s);
    addColouredSite(*s->crystals[0], "A", "O", 1, 0, 0, 1.2f);
    addAtom(*s->crystals[0], 0, 2, 2, 2);
    // at 5 A, 0.75 in front of the middle on the page: an alpha of one half
    addSheet(
        *s, 24,
        [](float u, float v) {
            return std::array<float, 3>{-0.5f + 5 * u, -0.5f + 5 * v, 5};
        },
        facingTheEye);
    const Shot screen = draw(*s);
    const std::string path = exportPdf(*s, "flat-sheet.pdf");
    const Translucency t = translucencyOf(path);
    EXPECT_EQ(t.softMasks, 0) << "one alpha: no soft mask";
    for (int reader = 0; reader < PDF_READERS; ++reader) {
        Picture pic = rasterise(path, reader);
        ASSERT_EQ(pic.w, kWidth) << readerName(reader);
        long inner = 0, seams = 0;
        for (int y = 2; y < kHeight - 2; ++y)
            for (int x = 2; x < kWidth - 2; ++x) {
                if (!flatOnScreen(screen, x, y, 12)) continue;
                ++inner;
                bool seam = false;
                const int dirs[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
                for (int d = 0; d < 4 && !seam; ++d)
                    for (int k = 0; k < 3 && !seam; ++k) {
                        const int a = pic.at(x - dirs[d][0], y - dirs[d][1])[k];
                        const int b = pic.at(x + dirs[d][0], y + dirs[d][1])[k];
                        seam = std::abs(a - b) <= 10 &&
                               std::fabs(pic.at(x, y)[k] - (a + b) / 2.0) > 12;
                    }
                seams += seam;
            }
        ASSERT_GT(inner, 50000) << readerName(reader);
        std::printf("sheet over a ball in %-12s %ld seam pixels of %ld, %d off per 10000\n",
                    readerName(reader), seams, inner, offPerTenThousand(pic, screen));
        EXPECT_LE(seams * 1000, inner) << readerName(reader);
        EXPECT_LE(offPerTenThousand(pic, screen), 5) << readerName(reader);
    }

    // folded: a layer at -1 A (alpha one half behind the middle), a fold rising to a layer
    // at 5 A laid back over it, each corner lit a little differently so that they are shaded
    auto folded = emptyCellScene();
    dull(*folded);
    addSheet(
        *folded, 30,
        [](float u, float v) {
            const float y = -0.5f + 5 * v;
            if (u < 0.4f) return std::array<float, 3>{u / 0.4f * 3.5f, y, -1};
            if (u < 0.6f) return std::array<float, 3>{3.5f, y, -1 + (u - 0.4f) / 0.2f * 6};
            return std::array<float, 3>{3.5f - (u - 0.6f) / 0.4f * 3, y, 5};
        },
        [](float u, float v) {
            const float tilt = 0.2f * (v - 0.5f);
            return std::array<float, 3>{0, tilt, u < 0.5f ? -1.0f : 1.0f};
        });
    const Shot foldedScreen = draw(*folded);
    const std::string foldedPath = exportPdf(*folded, "folded-sheet.pdf");
    const Translucency f = translucencyOf(foldedPath);
    EXPECT_LE(f.softMasks, 3) << "the fold's alpha varies, each layer's is one";
    EXPECT_EQ(f.softMasks, (int)f.maskedBoxes.size()) << "every mask within a group of its box";
    for (const auto& box : f.maskedBoxes)
        EXPECT_LT((box[2] - box[0]) * (box[3] - box[1]), kWidth * kHeight / 2)
            << "a box of the fold";
    int x0, y0;
    project(*folded, 2, 2, 0, x0, y0);  // where the layers overlap
    for (int reader = 0; reader < PDF_READERS; ++reader) {
        Picture pic = rasterise(foldedPath, reader);
        ASSERT_EQ(pic.w, kWidth) << readerName(reader);
        EXPECT_TRUE(pic.near(x0, y0, foldedScreen.at(x0, y0), 12))
            << readerName(reader) << ": both layers" << colours(pic, foldedScreen, x0, y0);
        EXPECT_LE(offPerTenThousand(pic, foldedScreen), 5) << readerName(reader);
    }
}

// What a finished PDF holds that decides how long Poppler takes to draw it: the rgb
// shadings drawn in groups (the translucent triangles), with and without a function of
// one parameter (Poppler paints those pixel by pixel, and cuts each triangle of the others
// into up to 4096 pieces), and the forms that draw with the page's resources (read anew,
// each time one is drawn, as thousands of shadings).
struct PopplerWork {
    int translucentByParameter = 0, translucentByCorners = 0, formsOfThePage = 0;
};

PopplerWork popplerWorkOf(const std::string& path) {
    const std::string pdf = text(path);
    std::map<long, std::string> dicts;  // each object's dictionary, by number
    for (size_t at = pdf.find(" 0 obj"); at != std::string::npos; at = pdf.find(" 0 obj", at + 1)) {
        size_t from = at;
        while (from > 0 && std::isdigit((unsigned char)pdf[from - 1])) --from;
        if (from == at) continue;
        const size_t end = std::min(pdf.find("stream", at), pdf.find("endobj", at));
        if (end == std::string::npos) break;
        dicts[std::atol(pdf.c_str() + from)] = pdf.substr(at, end - at);
    }
    PopplerWork w;
    for (const auto& object : dicts) {
        const std::string& d = object.second;
        if (d.find("/Subtype /Form") == std::string::npos) continue;
        const size_t res = d.find("/Resources");
        if (res != std::string::npos) {
            long n = 0, g = 0;
            char r = 0;
            if (std::sscanf(d.c_str() + res + 10, " %ld %ld %c", &n, &g, &r) == 3 && r == 'R')
                ++w.formsOfThePage;
        }
        const size_t sh = d.find("/Shading");
        if (sh == std::string::npos || d.find("/Group") == std::string::npos) continue;
        for (size_t at = d.find("/Sh", sh + 8); at != std::string::npos;
             at = d.find("/Sh", at + 3)) {
            const size_t name = d.find_first_of(" \n", at);
            long n = 0;
            if (name == std::string::npos || std::sscanf(d.c_str() + name, " %ld 0 R", &n) != 1)
                continue;
            auto shading = dicts.find(n);
            if (shading == dicts.end() || shading->second.find("/DeviceRGB") == std::string::npos)
                continue;
            ++(shading->second.find("/Function") != std::string::npos ? w.translucentByParameter
                                                                      : w.translucentByCorners);
        }
    }
    return w;
}

// A translucent isosurface that lies over itself, over balls and sections, and between lattice
// planes looks in Poppler as the screen shows it: both of its sheets where it lies over
// itself, blended in depth order in the window as on the page, in the same order among the
// planes and sections (depth-cueing off, as files have none). The views of a monoclinic
// density from the side, each within 0.3 % of the pixels away from outlines, and written so
// that Poppler draws them in a few times Ghostscript's time.
TEST_F(VectorPdf, TranslucentSurfacesLookAsTheScreenInPoppler) {
    struct View {
        const char* what;
        float level;
        int model;
        std::vector<std::array<float, 4>> planes;  // h k l and the share across the range
        bool surface = true;
    };
    const View views[] = {
        {"lobes over one another", 0.1f, 0, {}},
        {"two parallel (010)", 0.1f, 0, {{0, 1, 0, 0.35f}, {0, 1, 0, 0.65f}}},
        {"the surface about space-filling balls, (010) near them", 0.05f, 1, {{0, 1, 0, 0.3f}}},
        {"seven (100)",
         0.1f,
         0,
         {{1, 0, 0, 0.125f},
          {1, 0, 0, 0.25f},
          {1, 0, 0, 0.375f},
          {1, 0, 0, 0.5f},
          {1, 0, 0, 0.625f},
          {1, 0, 0, 0.75f},
          {1, 0, 0, 0.875f}}},
        {"sections behind (110)", 0.1f, 0, {{1, 1, 0, 0.6f}}, false},
    };
    for (const View& v : views) {
        auto s = densityGridScene("monoclinic", 32, v.level, v.model);
        ASSERT_TRUE(s) << v.what;
        s->flags &= ~0x02;
        if (!v.surface) s->tri_sort.erase_all();
        for (const auto& p : v.planes)
            ASSERT_TRUE(addLatticePlane(*s, (int)p[0], (int)p[1], (int)p[2], 120, 150, 200, p[3]))
                << v.what;
        s->hkl_tran = 0.5f;
        s->rotation.RotateX(15 * M_PI / 180);
        s->rotation.RotateY(50 * M_PI / 180);
        const Shot screen = draw(*s);
        const std::string path = exportPdf(*s, "surface.pdf");
        Picture pic = rasterise(path, POPPLER);
        ASSERT_EQ(pic.w, kWidth) << v.what;
        const int off = offPerTenThousand(pic, screen);
        std::printf("surface %-56s %5.2f %% off in Poppler\n", v.what, off / 100.0);
        EXPECT_LE(off, 30) << v.what;
        // drawn by Poppler within a few times Ghostscript's time: the surface's lit colours
        // lie on one line, written by one parameter; no form reads the page's resources
        const PopplerWork work = popplerWorkOf(path);
        if (v.surface) {
            EXPECT_GT(work.translucentByParameter, 0) << v.what;
        }
        EXPECT_EQ(work.translucentByCorners, 0) << v.what;
        EXPECT_EQ(work.formsOfThePage, 0) << v.what;
    }
}

// A vector file takes the place of the file its name leads to as any saved file
// does: through a symbolic link, into every name of a file of several, with the
// file's permissions, and under the longest name the folder takes.
TEST_F(VectorPdf, FilesReplaceWhatTheirNameLeadsTo) {
    auto s = cubicScene();
    draw(*s);
    for (int index : {VECTOR_PDF, VECTOR_EPS}) {
        const std::string ext = vectorExtension(index);
        const std::string target = scratch("target." + ext), link = scratch("link." + ext),
                          other = scratch("other." + ext);
        for (const std::string& p : {target, link, other}) std::remove(p.c_str());
        FILE* f = std::fopen(target.c_str(), "wb");
        std::fputs("old", f);
        std::fclose(f);
        chmod(target.c_str(), 0600);
        ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
        ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
        ExportResult r = exportVectorImage(*View::get().canvas, *s, link, index);
        ASSERT_TRUE(r.ok) << ext << ": " << r.error;
        struct stat st;
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << ext << ": the link kept";
        ASSERT_EQ(stat(target.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << ext << ": the mode kept";
        EXPECT_EQ(st.st_nlink, 2u) << ext << ": the hard link kept";
        const std::string written = text(other);
        EXPECT_EQ(written.compare(0, 4, index == VECTOR_PDF ? "%PDF" : "%!PS"), 0) << ext;
        EXPECT_EQ(written, text(target)) << ext;
        if (index == VECTOR_PDF) {
            EXPECT_EQ(qpdfComplaints(target), "");
        }
        // a name of 255 bytes, the most a folder entry holds
        const std::string longest = scratch(std::string(255 - ext.size() - 1, 'n') + "." + ext);
        r = exportVectorImage(*View::get().canvas, *s, longest, index);
        EXPECT_TRUE(r.ok) << ext << ": " << r.error;
        EXPECT_GT(fileSize(longest), 1000) << ext;
    }
}
