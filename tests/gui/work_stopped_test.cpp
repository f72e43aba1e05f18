// Work the user asks to stop (Ctrl+Q, the close box: heard through zkLog::StopAsked()) at any
// of the points where it asks, early or late: a vector export of a page sorted by depth and of
// one cut where its faces cross, as PDF and as EPS, from the count to the finishing of the
// file; a raster export, in its tiles and as it writes its PNG; a first picture. Nothing is
// written (a file of the name stays as it was, none is made, no temporary is left), the
// export says it was stopped and nothing else, and the view draws its picture whole after.
// And the bound an export keeps counts from the user's confirmation, and is one and a half
// times the limit less what it keeps in reserve.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwin/export/export_budget.h"
#include "mainwin/export/image_export.h"
#include "mainwin/export/image_writers.h"
#include "mainwin/export/vector_export.h"
#include "model/core/log_capture.h"
#include "tests/gui/image_decode.h"
#include "tests/gui/view_fixture.h"

using namespace viewtest;
using namespace imgtest;

namespace {

// Says that the user asked to stop from the `at`-th question on.
class StopAt : public zkLog::CaptureSink {
  public:
    long at = 1L << 40, asked = 0;
    bool stopAsked() override { return ++asked >= at; }
};

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string text(const std::string& path) {
    std::string t;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buf[256];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) t.append(buf, n);
        std::fclose(f);
    }
    return t;
}

void write(const std::string& path, const std::string& t) {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs(t.c_str(), f);
    std::fclose(f);
}

// The questions to stop at: each of the last `late` (the writing and the finishing of the
// file), and so many spread over the rest.
std::vector<long> stopsOver(long questions, long late, long spread) {
    std::vector<long> at;
    const long early = std::max(0L, questions - late);
    for (long k = 1; k <= early; k += std::max(1L, early / spread)) at.push_back(k);
    for (long k = early + 1; k <= questions; ++k) at.push_back(k);
    return at;
}

class WorkStopped : public ::testing::Test {
  protected:
    void SetUp() override {
        ZK_REQUIRE_DISPLAY();
        folder = scratchDir() + "/stopped";
        mkdir(folder.c_str(), 0700);
        for (const std::string& name : namesIn(folder))
            if (name != "." && name != "..") std::remove((folder + "/" + name).c_str());
    }
    void TearDown() override { View::get().clear(); }

    // `run` stopped at each question of `stops` leaves no file but the old one, as it was,
    // and says it was stopped and nothing more; run as asked, it writes. Each run is given
    // the path of the old file and of a new one, in turn.
    void stopEverywhere(const char* what,
                        const std::function<ExportResult(const std::string&)>& run) {
        const std::string kept = folder + "/kept", made = folder + "/made";
        write(kept, "old");
        const std::vector<std::string> names = namesIn(folder);
        StopAt log;
        zkLog::ScopedSink sink(&log);
        ExportResult r = run(made);
        ASSERT_TRUE(r.ok) << what << ": " << r.error;
        const long questions = log.asked;
        ASSERT_GT(questions, 3) << what << ": the work asks whether to stop as it goes";
        std::remove(made.c_str());
        for (long at : stopsOver(questions, 40, 40)) {
            for (const std::string& path : {kept, made}) {
                log.at = at;
                log.asked = 0;
                log.errors.clear();
                r = run(path);
                EXPECT_FALSE(r.ok) << what << ", stopped at " << at << " of " << questions;
                EXPECT_TRUE(r.stopped) << what << ", stopped at " << at;
                EXPECT_EQ(r.error, "") << what << ", stopped at " << at;
                EXPECT_TRUE(log.errors.empty()) << what << ", stopped at " << at;
            }
            EXPECT_EQ(namesIn(folder), names) << what << ", stopped at " << at << " of "
                                              << questions << ": no file made, no temporary left";
            EXPECT_EQ(text(kept), "old") << what << ", stopped at " << at << " of " << questions;
            EXPECT_EQ(View::get().canvas->pagePass, nullptr) << what;
        }
        // not asked, the view writes the file, and draws as before
        log.at = 1L << 40;
        r = run(made);
        EXPECT_TRUE(r.ok) << what << ": " << r.error;
        std::remove(made.c_str());
    }

    std::string folder;
};

}  // namespace

TEST_F(WorkStopped, AVectorExportStoppedAnywhereWritesNothing) {
    struct Page {
        const char* what;
        std::function<std::unique_ptr<Scene>()> build;
    } pages[] = {
        {"balls, sticks and a polyhedron", [] { return cubicScene(); }},
        {"graphene's isosurface and sections", [] { return grapheneDensityScene(2, 2); }},
    };
    for (const Page& page : pages) {
        auto s = page.build();
        ASSERT_TRUE(s) << page.what;
        View::get().show(s.get());
        const Shot before = View::get().render();
        for (int index : {VECTOR_PDF, VECTOR_EPS}) {
            const std::string what = std::string(page.what) + ", " + vectorExtension(index);
            stopEverywhere(what.c_str(), [&](const std::string& path) {
                return exportVectorImage(*View::get().canvas, *s, path, index);
            });
        }
        EXPECT_EQ(differingPixels(View::get().render(), before), 0u) << page.what;
    }
}

TEST_F(WorkStopped, ARasterExportStoppedAnywhereWritesNothing) {
    auto s = cubicScene();
    View::get().show(s.get());
    const Shot before = View::get().render();
    for (int index : {RASTER_PNG, RASTER_TIFF}) {
        const std::string what = std::string("three times the view, ") + rasterExtension(index);
        stopEverywhere(what.c_str(), [&](const std::string& path) {
            return exportRasterImage(*View::get().canvas, *s, path, index, 3);
        });
    }
    EXPECT_EQ(differingPixels(View::get().render(), before), 0u);
}

// The PNG writer asks as it goes, a picture of one colour too, whose rows deflate to almost
// nothing: the writes that would tell come seldom.
TEST_F(WorkStopped, APngStoppedAsItIsWrittenFailsAtOnce) {
    const int w = 2000, h = 1000;
    std::vector<unsigned char> white((size_t)w * h * 3, 255);
    const std::string path = folder + "/white.png";
    StopAt log;
    zkLog::ScopedSink sink(&log);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    int err = 0;
    log.at = 3;
    EXPECT_FALSE(writePngTo(f, white.data(), w, h, err));
    EXPECT_EQ(err, ECANCELED);
    EXPECT_LT(std::ftell(f), 1000) << "it stopped at the third question";
    std::fclose(f);
    std::remove(path.c_str());
}

// A first picture stopped as it is drawn is not shown; the next is drawn whole, as it would
// have been.
TEST_F(WorkStopped, APictureStoppedAsItIsDrawnIsDrawnWholeNextTime) {
    auto s = exampleScene("forsterite.zlk", 2, 2);
    ASSERT_TRUE(s);
    View::get().show(s.get());
    const Shot whole = View::get().render();
    zkGLCanvas* canvas = View::get().canvas;
    StopAt log;
    zkLog::ScopedSink sink(&log);
    for (long at : {1L, 2L, 5L}) {
        log.at = at;
        log.asked = 0;
        canvas->Refresh(false);  // the picture changed: drawn whole, not from the frame kept
        EXPECT_FALSE(canvas->drawNow()) << "stopped at question " << at;
    }
    log.at = 1L << 40;
    ASSERT_TRUE(canvas->drawNow());
    EXPECT_EQ(differingPixels(drawnShot(), whole), 0u);
}

// The bound counts from the user's confirmation in the chooser (`since`), the work the
// window did since then included, and holds the limit one and a half times, less its
// reserve (a second of 15 s): a small view whose wait began 12 s of CPU before the export
// is written; one whose wait began 14.5 s before is stopped at once, as having taken more
// than 15 s.
TEST_F(WorkStopped, TheBoundCountsFromTheConfirmationAndHoldsOneAndAHalfTimesTheLimit) {
    auto s = cubicScene();
    View::get().show(s.get());
    const struct {
        double waited;  // in limits
        bool written;
    } cases[] = {{0.5, true}, {1.2, true}, {1.45, false}, {2, false}};
    const std::string path = folder + "/bounded.pdf";
    for (const auto& c : cases) {
        VectorLimits limits;
        limits.refuseBeforehand = false;
        limits.since = processCpuSeconds() - c.waited * limits.seconds;
        ExportResult r = exportVectorImage(*View::get().canvas, *s, path, VECTOR_PDF, limits);
        EXPECT_EQ(r.ok, c.written) << c.waited << ": " << r.error;
        if (!c.written) {
            EXPECT_NE(r.error.find("took more than 15 s of CPU time"), std::string::npos)
                << c.waited << ": " << r.error;
        }
        std::remove(path.c_str());
    }
}
