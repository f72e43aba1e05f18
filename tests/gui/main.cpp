// Entry point of the GUI tests: starts the toolkit once (only when a display is
// there, since GTK crashes without one) and routes its log to standard error so
// that no modal box waits for a click that never comes; a failed toolkit assertion
// fails the test that made it, instead of opening a box that would hang the run.
#include <wx/app.h>
#include <wx/log.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <cstdio>

#include "tests/gui/gui_test_env.h"

namespace {
bool displayReady = false;

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
    ADD_FAILURE() << "toolkit assertion " << cond.utf8_str() << " in " << func.utf8_str() << " ("
                  << file.utf8_str() << ":" << line << "): " << msg.utf8_str();
}

class WxEnvironment : public ::testing::Environment {
  public:
    WxEnvironment(int argc, char** argv) : argc(argc), argv(argv) {}
    void SetUp() override {
        const char* d = std::getenv("DISPLAY");
        if (!d || !*d) return;
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) return;
        wxTheApp->CallOnInit();
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler(failOnAssert);
        displayReady = true;
    }
    void TearDown() override {
        if (!displayReady) return;
        for (wxWindow* w : wxTopLevelWindows) w->Destroy();
        wxTheApp->ProcessIdle();
        wxTheApp->OnExit();
        wxEntryCleanup();
        displayReady = false;
    }

  private:
    int argc;
    char** argv;
};
}  // namespace

bool zkTestHasDisplay() {
    return displayReady;
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY"))
        std::fprintf(stderr,
                     "gui_tests: no X display (DISPLAY is unset); tests that need one "
                     "will fail. Run under xvfb-run.\n");
    ::testing::AddGlobalTestEnvironment(new WxEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
