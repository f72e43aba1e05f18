// Raster and vector export of the view, each file read back by an independent
// decoder and compared with the screen.
#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wx/button.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "mainwin/export/image_export.h"
#include "mainwin/window/controls.h"
#include "mainwin/window/typed_values.h"
#include "mainwin/export/image_writers.h"
#include "mainwin/export/vector_export.h"
#include "tests/gui/image_decode.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;
using namespace imgtest;

namespace {

std::string scratch(const std::string& name) {
    return scratchDir() + "/" + name;
}

std::string colours(const Picture& pic, int x, int y, const unsigned char* want) {
    char s[80];
    const unsigned char* got = pic.at(x, y);
    std::snprintf(s, sizeof s, " got %d %d %d, screen %d %d %d", got[0], got[1], got[2], want[0],
                  want[1], want[2]);
    return s;
}

std::string rasterPath(int index) {
    return scratch(std::string("view.") + rasterExtension(index));
}

Picture decodeRaster(int index, const std::string& path) {
    switch (index) {
        case RASTER_EPS:
            return decodePostScript(path);
        case RASTER_JPEG2000:
            return decodeJp2(path);
        case RASTER_RAW:
            return decodeMagick("rgb:" + path, "-size 400x300 -depth 8");
        case RASTER_RGB:
            return decodeMagick("sgi:" + path);
        default:
            return decodeMagick(path);
    }
}

class ImageExport : public ::testing::Test {
  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY();
        scene = cubicScene();
        for (int i = 8; i < 12; ++i) scene->atom_mat[i] = 0;  // no highlights
        View::get().show(scene.get());
        screen = View::get().render();
        canvas = View::get().canvas;
    }
    void TearDown() override { View::get().clear(); }

    // Window pixels (y down) of the atoms in front and of two background corners.
    std::vector<std::pair<int, int>> samples() const {
        std::vector<std::pair<int, int>> pts = {{2, 2}, {kWidth - 3, kHeight - 3}};
        int px, py;
        for (auto p : {std::array<float, 3>{2, 2, 2}, {4, 4, 4}, {0, 0, 4}, {4, 0, 4}}) {
            project(*scene, p[0], p[1], p[2], px, py);
            pts.push_back({px, py});
        }
        return pts;
    }

    std::unique_ptr<Scene> scene;
    Shot screen;
    zkGLCanvas* canvas = nullptr;
};

TEST_F(ImageExport, ScaleOneOfEveryRasterFormatMatchesTheScreen) {
    for (int index = 0; index < RASTER_FORMATS; ++index) {
        const std::string path = rasterPath(index);
        ExportResult r = exportRasterImage(*canvas, *scene, path, index, 1);
        ASSERT_TRUE(r.ok) << rasterExtension(index) << ": " << r.error;
        Picture pic = decodeRaster(index, path);
        ASSERT_EQ(pic.w, kWidth) << rasterExtension(index);
        ASSERT_EQ(pic.h, kHeight) << rasterExtension(index);
        // JPEG halves the chroma resolution: the small blue patch at the centre, ringed
        // by grey bonds, comes back some 40 levels off
        const int tol = index == RASTER_JPEG ? 48 : 2;
        for (auto [x, y] : samples())
            EXPECT_TRUE(pic.near(x, y, screen.at(x, y), tol))
                << rasterExtension(index) << " at " << x << "," << y
                << colours(pic, x, y, screen.at(x, y));
        if (index == RASTER_PNG) {
            // lossless: the whole picture is the screen
            size_t differ = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) differ += !pic.near(x, y, screen.at(x, y), 2);
            EXPECT_EQ(differ, 0u);
        }
    }
    EXPECT_FALSE(fileExists(rasterPath(RASTER_JPEG2000) + "~"));
}

TEST_F(ImageExport, ScaleThreeIsThreeTimesTheViewAndKeepsTheSmallAtlas) {
    const std::string path = scratch("three.png");
    ExportResult r = exportRasterImage(*canvas, *scene, path, RASTER_PNG, 3);
    ASSERT_TRUE(r.ok) << r.error;
    Picture pic = decodeMagick(path);
    ASSERT_EQ(pic.w, 3 * kWidth);
    ASSERT_EQ(pic.h, 3 * kHeight);
    for (auto [x, y] : samples())
        EXPECT_TRUE(pic.near(3 * x + 1, 3 * y + 1, screen.at(x, y), 12)) << x << "," << y;
    EXPECT_EQ(canvas->font.fontId, 0);
    EXPECT_EQ(canvas->lineScale, 1);
}

TEST_F(ImageExport, OversizeIsRefusedBeforeAnythingIsDrawn) {
    // 40000 x 30000 pixels are 3.6e9 bytes: more than 32-bit sizes and the toolkit's
    // image can count
    const std::string path = scratch("huge.png");
    ExportResult r = exportRasterImage(*canvas, *scene, path, RASTER_PNG, 100);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("40000 x 30000"), std::string::npos) << r.error;
    EXPECT_FALSE(fileExists(path));
    // the back buffer still holds the screen's frame, not a tile
    int px, py;
    project(*scene, 2, 2, 2, px, py);
    unsigned char centre[3];
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(px, kHeight - 1 - py, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, centre);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(centre[k], screen.at(px, py)[k]);
}

TEST_F(ImageExport, AFailedWriteOfEveryRasterFormatLeavesNoFile) {
    for (int index = 0; index < RASTER_FORMATS; ++index) {
        const std::string path = rasterPath(index);
        std::remove(path.c_str());
        ExportResult r;
        {
            FileSizeLimit limit(1000);
            r = exportRasterImage(*canvas, *scene, path, index, 1);
        }
        EXPECT_FALSE(r.ok) << rasterExtension(index);
        EXPECT_EQ(r.error, "Unable to write file " + path + "\nFile too large.");
        EXPECT_FALSE(fileExists(path)) << rasterExtension(index);
        EXPECT_FALSE(fileExists(path + "~")) << rasterExtension(index);
    }
}

// Every raster format writes through the safe writer: a target it may not replace is
// refused with the reason before anything is drawn and left as it was, and a target
// reached through a link is written where the link leads, keeping its mode.
TEST_F(ImageExport, RasterTargetsFollowTheSafeWritersRules) {
    const std::string dir = scratch("targets/");
    auto put = [](const std::string& path, const std::string& text, mode_t mode) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        ::chmod(path.c_str(), mode);
    };
    const struct {
        const char* name;
        std::function<void(const std::string& ext)> make;
        const char* target;
        const char* refusal;  // null: the export succeeds
    } cases[] = {
        {"folder", [&](const std::string& e) { ::mkdir((dir + "taken" + e).c_str(), 0700); },
         "taken", "Is a directory"},
        {"named pipe", [&](const std::string& e) { ::mkfifo((dir + "pipe" + e).c_str(), 0666); },
         "pipe", "It is a named pipe, not a regular file"},
        {"read-only file", [&](const std::string& e) { put(dir + "ro" + e, "kept", 0444); }, "ro",
         "The file is marked read-only (mode 0444); change its mode or save under another name"},
        {"folder that is gone", [](const std::string&) {}, "gone/x", "No such file or directory"},
        // A private file of 1 MB with a second name, reached through a symbolic link: it is
        // rewritten in place, and nothing of its old content may stay behind the picture.
        {"link to a private file with two names",
         [&](const std::string& e) {
             put(dir + "real" + e, std::string(1 << 20, 'x'), 0600);
             EXPECT_EQ(::link((dir + "real" + e).c_str(), (dir + "other" + e).c_str()), 0);
             EXPECT_EQ(::symlink(("real" + e).c_str(), (dir + "link" + e).c_str()), 0);
         },
         "link", nullptr},
    };
    for (int index : {RASTER_PNG, RASTER_JPEG2000, RASTER_TGA}) {
        const std::string ext = std::string(".") + rasterExtension(index);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(rasterExtension(index)) + ": " + c.name);
            std::system(("chmod -R u+w '" + dir + "' 2>/dev/null; rm -rf '" + dir + "'").c_str());
            ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
            c.make(ext);
            const std::string path = dir + c.target + ext;
            ExportResult r = exportRasterImage(*canvas, *scene, path, index, 1);
            struct stat st;
            if (c.refusal) {
                EXPECT_FALSE(r.ok);
                EXPECT_EQ(r.error,
                          "Unable to open file " + path + " for writing\n" + c.refusal + ".");
                if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
                    auto kept = readFile(path);
                    EXPECT_EQ(std::string(kept.begin(), kept.end()), "kept");
                }
                continue;
            }
            ASSERT_TRUE(r.ok) << r.error;
            ASSERT_EQ(::lstat(path.c_str(), &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
            for (const char* name : {"real", "other"}) {
                const std::string written = dir + name + ext;
                ASSERT_EQ(::stat(written.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
                EXPECT_EQ(st.st_nlink, 2u) << name;
                EXPECT_LT(st.st_size, 1 << 20) << name << ": nothing of the old content is left";
                Picture pic = decodeRaster(index, written);
                EXPECT_EQ(pic.w, kWidth) << name;
                EXPECT_EQ(pic.h, kHeight) << name;
            }
        }
    }
    std::system(("chmod -R u+w '" + dir + "'; rm -rf '" + dir + "'").c_str());
}

TEST_F(ImageExport, Jpeg2000KeepsAnExistingBackupBesideIt) {
    const std::string path = scratch("kept.jp2");
    FILE* fp = std::fopen((path + "~").c_str(), "wb");
    std::fputs("an editor's backup", fp);
    std::fclose(fp);
    ExportResult r = exportRasterImage(*canvas, *scene, path, RASTER_JPEG2000, 1);
    ASSERT_TRUE(r.ok) << r.error;
    auto backup = readFile(path + "~");
    EXPECT_EQ(std::string(backup.begin(), backup.end()), "an editor's backup");
    EXPECT_FALSE(fileExists(path + "0"));
    EXPECT_EQ(decodeJp2(path).w, kWidth);
}

TEST_F(ImageExport, VectorFormatsRenderAtTheViewSize) {
    scene->show_axis = 1;
    View::get().show(scene.get());
    screen = View::get().render();
    const int stacks = scene->bond_stacks;
    for (int index = 0; index < VECTOR_FORMATS; ++index) {
        const std::string path = scratch(std::string("vector.") + vectorExtension(index));
        ExportResult r = exportVectorImage(*canvas, *scene, path, index);
        ASSERT_TRUE(r.ok) << vectorExtension(index) << ": " << r.error;
        EXPECT_EQ(scene->bond_stacks, stacks);
        Picture pic = index == VECTOR_PDF ? decodePdf(path) : decodePostScript(path);
        ASSERT_EQ(pic.w, kWidth) << vectorExtension(index);
        ASSERT_EQ(pic.h, kHeight) << vectorExtension(index);
        // gl2ps takes colours after lighting; its shading of a triangle is its own
        for (auto [x, y] : samples())
            EXPECT_TRUE(pic.near(x, y, screen.at(x, y), 40))
                << vectorExtension(index) << " at " << x << "," << y
                << colours(pic, x, y, screen.at(x, y));
        auto text = readFile(path);
        EXPECT_NE(std::string(text.begin(), text.end()).find("Helvetica"), std::string::npos)
            << "compass labels";
    }
}

// Pixels of a picture (y down) inside a box that pass a test; their count and centre.
struct Spot {
    int n = 0;
    double x = 0, y = 0;
};
template <class At, class Test>
Spot spotOf(At at, int x0, int y0, int x1, int y1, Test test) {
    Spot s;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(at(x, y))) {
                ++s.n;
                s.x += x;
                s.y += y;
            }
    if (s.n) s.x /= s.n, s.y /= s.n;
    return s;
}

// The compass in vector output is drawn as on screen: in front of an atom that lies
// under it, with its labels in the glyph colour the screen uses on that background.
TEST_F(ImageExport, VectorCompassIsInFrontAndItsLabelsInTheScreensColour) {
    Crystal& c = *scene->crystals[0];
    addColouredSite(c, "C", "S", 0.8f, 0.2f, 0.8f, 1.5f);
    addAtom(c, 2, -1.2f, -0.4f, 4)->flags |= 0x04;  // under the compass, nearest the viewer
    scene->n_atoms = 10;
    scene->show_axis = 1;
    // the compass origin is a tenth of the width and height from the lower left corner;
    // the labels of a (to the right) and b (up) are 1.8 axis lengths away from it
    const int ox = kWidth / 10, oy = kHeight * 9 / 10;
    const int reach = (int)std::lround(1.8 * 0.08 * kWidth / 2);
    const int labels[2][2] = {{ox + reach, oy}, {ox, oy - reach}};
    auto primary = [](int ch) {
        return [ch](const unsigned char* p) {
            for (int k = 0; k < 3; ++k)
                if (k == ch ? p[k] < 180 : p[k] > 60) return false;
            return true;
        };
    };
    for (float bg : {0.0f, 1.0f}) {
        const bool light = bg < 0.5f;
        auto glyph = [light](const unsigned char* p) {
            return light ? std::min({p[0], p[1], p[2]}) > 170 : std::max({p[0], p[1], p[2]}) < 80;
        };
        scene->bkgr_color[0] = scene->bkgr_color[1] = scene->bkgr_color[2] = bg;
        View::get().show(scene.get());
        screen = View::get().render();
        auto onScreen = [this](int x, int y) { return screen.at(x, y); };
        for (int index = 0; index < VECTOR_FORMATS; ++index) {
            const std::string what =
                std::string(vectorExtension(index)) + (light ? " on black" : " on white");
            const std::string path = scratch(std::string("compass.") + vectorExtension(index));
            ASSERT_TRUE(exportVectorImage(*canvas, *scene, path, index).ok) << what;
            Picture pic = index == VECTOR_PDF ? decodePdf(path) : decodePostScript(path);
            ASSERT_EQ(pic.w, kWidth) << what;
            auto inFile = [&pic](int x, int y) { return pic.at(x, y); };
            // the red a and green b lines, drawn over the atom
            const int x0 = ox - reach, y0 = oy - reach - 6, x1 = ox + reach + 6, y1 = oy + reach;
            for (int ch = 0; ch < 2; ++ch) {
                Spot want = spotOf(onScreen, x0, y0, x1, y1, primary(ch));
                Spot got = spotOf(inFile, x0, y0, x1, y1, primary(ch));
                ASSERT_GT(want.n, 10) << what << " axis " << ch << " on screen";
                EXPECT_GT(got.n, want.n / 2) << what << " axis " << ch;
                EXPECT_LT(std::hypot(got.x - want.x, got.y - want.y), 3) << what << " axis " << ch;
            }
            // the labels a and b
            for (auto& l : labels) {
                const int lx = l[0], ly = l[1];
                ASSERT_GE(spotOf(onScreen, lx - 7, ly - 7, lx + 8, ly + 8, glyph).n, 4)
                    << what << " label at " << lx << "," << ly << " on screen";
                EXPECT_GE(spotOf(inFile, lx - 7, ly - 7, lx + 8, ly + 8, glyph).n, 4)
                    << what << " label at " << lx << "," << ly;
            }
        }
    }
}

// What the screen hides stays hidden in every vector format and what is translucent
// stays translucent in PDF: views with the named regions, each format rasterised and
// compared with the screen there. EPS and PostScript cannot blend (see README.md):
// the centre atom inside the polyhedron is compared in PDF only.
TEST_F(ImageExport, VectorFormatsHideAndShowWhatTheScreenDoes) {
    Crystal& c = *scene->crystals[0];
    for (int i = 8; i < 12; ++i) scene->poly_mat[i] = 0;
    c.sites[1]->poly_color[0] = 0.2f, c.sites[1]->poly_color[1] = 0.8f;
    c.sites[1]->poly_color[2] = 0.2f;
    scene->poly_tran = 0.5f;
    scene->poly_edges = 0;
    // A cell reduced to one edge, from (0, 2, 0) far away to (4, 2, 4) in front, and
    // a ball in front of its far end: sorted whole by its mean depth, the edge would
    // come after the ball.
    scene->show_cell = 1;
    scene->ucel_type = 0;
    scene->ucel_line_width = 2;
    scene->ucel_color[0] = scene->ucel_color[1] = scene->ucel_color[2] = 0;
    const float farEnd[3] = {0, 2, 0}, nearEnd[3] = {4, 2, 4};
    for (int i = 0; i < 8; ++i)
        for (int k = 0; k < 3; ++k) c.cell_corners[i][k] = i == 3 ? nearEnd[k] : farEnd[k];
    addColouredSite(c, "C", "S", 0.9f, 0.6f, 0.1f, 1.25f);
    addAtom(c, 2, 0.4f, 2, 1.2f)->flags |= 0x04;
    scene->n_atoms = 10;
    struct Region {
        const char* what;
        float x, y;
        bool model2;
        bool allFormats;
    };
    const Region regions[] = {
        {"the ball over the far end of the edge", 0.4f, 2, false, true},
        {"the centre atom inside the translucent polyhedron", 2, 2, true, false},
        {"a face of the polyhedron over the background", 2, 0.9f, true, false},
    };
    for (bool model2 : {false, true}) {
        scene->model = model2 ? 2 : 0;
        View::get().show(scene.get());
        screen = View::get().render();
        for (int index = 0; index < VECTOR_FORMATS; ++index) {
            const std::string path = scratch(std::string("hidden.") + vectorExtension(index));
            ASSERT_TRUE(exportVectorImage(*canvas, *scene, path, index).ok);
            Picture pic = index == VECTOR_PDF ? decodePdf(path) : decodePostScript(path);
            ASSERT_EQ(pic.w, kWidth);
            for (const Region& r : regions) {
                if (r.model2 != model2 || (!r.allFormats && index != VECTOR_PDF)) continue;
                int x, y;
                project(*scene, r.x, r.y, 0, x, y);
                EXPECT_TRUE(pic.near(x, y, screen.at(x, y), 40))
                    << vectorExtension(index) << ": " << r.what
                    << colours(pic, x, y, screen.at(x, y));
            }
        }
    }
}

// A section of a grid keeps its colour from the ramp in every vector format.
TEST_F(ImageExport, VectorSectionsKeepTheirRampColour) {
    Crystal& c = *scene->crystals[0];
    POLYGON* p = new POLYGON(4);
    const float xy[4][2] = {{-1, -1}, {5, -1}, {5, 0.5f}, {-1, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        p->xyz[3 * i] = xy[i][0], p->xyz[3 * i + 1] = xy[i][1], p->xyz[3 * i + 2] = 5;
        p->val[i] = p->val2[i] = 0.3f;  // the ramp's sea green between cyan and green
    }
    c.sections[2].push_back(p);
    View::get().show(scene.get());
    screen = View::get().render();
    int x, y;
    project(*scene, 2, -0.2f, 5, x, y);
    ASSERT_TRUE(screen.isColour(x, y, 0, 255, 204, 3));
    for (int index = 0; index < VECTOR_FORMATS; ++index) {
        const std::string path = scratch(std::string("section.") + vectorExtension(index));
        ASSERT_TRUE(exportVectorImage(*canvas, *scene, path, index).ok);
        Picture pic = index == VECTOR_PDF ? decodePdf(path) : decodePostScript(path);
        ASSERT_EQ(pic.w, kWidth);
        EXPECT_TRUE(pic.near(x, y, screen.at(x, y), 12))
            << vectorExtension(index) << colours(pic, x, y, screen.at(x, y));
    }
}

TEST_F(ImageExport, VectorFailuresShowWhyAndLeaveNoFile) {
    const std::string path = scratch("failed.eps");
    // still overflowing at the largest buffer allowed
    VectorLimits tiny;
    tiny.maxBuffer = 64;
    ExportResult r = exportVectorImage(*canvas, *scene, path, VECTOR_EPS, tiny);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("feedback buffer"), std::string::npos) << r.error;
    EXPECT_FALSE(fileExists(path));
    // a write that fails halfway
    for (int index = 0; index < VECTOR_FORMATS; ++index) {
        {
            FileSizeLimit limit(500);
            r = exportVectorImage(*canvas, *scene, path, index);
        }
        EXPECT_FALSE(r.ok) << index;
        EXPECT_FALSE(r.error.empty());
        EXPECT_FALSE(fileExists(path)) << index;
    }
    // a file that cannot be opened
    const std::string nowhere = scratch("no/such/folder/v.pdf");
    r = exportVectorImage(*canvas, *scene, nowhere, VECTOR_PDF);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error,
              "Unable to open file " + nowhere + " for writing\nNo such file or directory.");
    EXPECT_EQ(scene->bond_stacks, cubicScene()->bond_stacks);
}

TEST(ImageExportDialog, ScaleSpinBoxFromOneToHundred) {
    ZK_REQUIRE_DISPLAY();
    DlgExportScale* dlg = new DlgExportScale(View::get().frame);
    EXPECT_EQ(dlg->GetTitle(), "Export image");
    EXPECT_EQ(dlg->spin->GetMin(), 1);
    EXPECT_EQ(dlg->spin->GetMax(), 100);
    EXPECT_EQ(dlg->spin->GetValue(), 1);
    EXPECT_TRUE(dlg->spin->HasFlag(wxSP_ARROW_KEYS));
    bool label = false, ok = false;
    for (wxWindow* w : dlg->GetChildren()) {
        if (auto* t = dynamic_cast<wxStaticText*>(w)) label |= t->GetLabel() == "Scale  x";
        if (auto* b = dynamic_cast<wxButton*>(w)) ok |= b->GetId() == 5100 && b->GetLabel() == "OK";
    }
    EXPECT_TRUE(label);
    EXPECT_TRUE(ok);
    // A typed number the box cannot hold is refused as every number box refuses it (not
    // clamped to 100): the scale stays the one taken last.
    std::vector<std::string> refused;
    dlg->spin->onRefused = [&refused](const wxString& t) { refused.push_back(t.ToStdString()); };
    GtkWidget* box = dlg->spin->GetHandle();
    ASSERT_TRUE(GTK_IS_SPIN_BUTTON(box));
    const struct {
        const char* typed;
        bool taken;
        int scale;
    } cases[] = {{"37", true, 37},   {"500", false, 37}, {"0", false, 37},
                 {"2.5", false, 37}, {"abc", false, 37}, {"100", true, 100}};
    for (const auto& c : cases) {
        refused.clear();
        gtk_entry_set_text(GTK_ENTRY(box), c.typed);  // as typed, unread
        EXPECT_EQ(commitTypedValues(dlg), c.taken) << c.typed;
        EXPECT_EQ(dlg->scale(), c.scale) << c.typed;
        EXPECT_EQ(refused, c.taken ? std::vector<std::string>{} : std::vector<std::string>{c.typed})
            << c.typed;
    }
    dlg->Destroy();
}

}  // namespace
