#include "mainwin/window/app.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mainwin/window/app_paths.h"
#include "mainwin/window/dialog_parts.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/window/frame.h"
#include "mainwin/window/gtk_chooser_probe.h"
#include "mainwin/window/gtk_quit_keys.h"
#include "model/edit/settings_file.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/log_panel.h"
#include "mainwin/window/window_fit.h"
#include "mainwin/view/test_probe.h"
#include "model/core/address_space.h"
#include "model/core/elements.h"
#include "model/core/log.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_names.h"

namespace {

std::vector<std::string> g_args;

// The toolkit's own complaints go to standard error: no box of its own may stop a run.
void assertToStderr(const wxString& file, int line, const wxString& func, const wxString& cond,
                    const wxString& msg) {
    std::fprintf(stderr, "wx assertion %s in %s (%s:%d) %s\n", (const char*)cond.utf8_str(),
                 (const char*)func.utf8_str(), (const char*)file.utf8_str(), line,
                 (const char*)msg.utf8_str());
}

}  // namespace

void setRawCommandLine(int argc, char** argv) {
    g_args.clear();
    for (int i = 0; i < argc; ++i) g_args.push_back(argv[i] ? argv[i] : "");
}

bool ZELK::OnInit() {
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(assertToStderr);
    // Every data file is read with the C conventions for numbers.
    std::setlocale(LC_NUMERIC, "C");
    if (g_args.empty())
        for (int i = 0; i < argc; ++i) g_args.push_back(std::string(argv[i].utf8_str()));

    zkLogPanel::install();
    // Before the first window takes its part: what the limits leave decides whether the
    // view can draw at all. A driver that finds the limit reached aborts the program.
    const StartRoom room = startRoomFor(addressSpaceLeft());
    const std::string roomSaid = startRoomMessage(room, addressSpaceLeft(), addressSpaceLimit());
    if (room == StartRoom::tooLittle) {
        // the toolkit took more than main() allowed for: no box, which would start Pango
        std::fprintf(stderr, "%s\n", roomSaid.c_str());
        return false;
    }
    zkGLCanvas::draws = room == StartRoom::draw;
    zkGLCanvas::whyNotDrawn = roomSaid;
    keepDrawingRoom(zkGLCanvas::draws);
    progvar = programDirOf(findProgramPath(g_args.empty() ? "" : g_args[0], std::getenv("PATH")));
    GetPrefvar();

    if (!loadDefPar() || !load_default_pref() || !load_spgra()) return false;

    wxImage::AddHandler(new wxPNGHandler);
    wxImage::AddHandler(new wxJPEGHandler);
    wxImage::AddHandler(new wxTIFFHandler);
    ReadStaticImage();
    probeKeysStart();
    zkProbeChooserFields();
    zkLogPanel::attach(nullptr, nullptr);

    fitMainWindowPlace();
    zkFrame* frame = new zkFrame(nullptr, "ZELK-II", wxPoint(window_x, window_y),
                                 wxSize(window_w, window_h), wxDEFAULT_FRAME_STYLE);
    if (win_maximized) frame->Maximize(true);
    frame->loadIcon();
    frame->Show(true);
    // Ctrl+Q may close the window while the start yields; the rest of the start is
    // then skipped and the program ends as after any quit.
    wxWeakRef<zkFrame> alive(frame);
    auto quitDuringStart = [&] {
        if (alive && !alive->IsBeingDeleted()) return false;
        quitBeforeRun = true;
        return true;
    };
    // The view must be on screen before it can report its renderer or draw anything.
    for (int i = 0; i < 500 && !frame->isViewReady(); ++i) {
        wxYield();
        if (quitDuringStart()) return true;
        if (!frame->isViewReady()) wxMilliSleep(10);
    }

    if (!roomSaid.empty()) zkLog::Error("%s", roomSaid.c_str());
    if (frame->canvas->MakeCurrent()) {
        const GLubyte* renderer = glGetString(GL_RENDERER);
        GLint dims[2] = {0, 0};
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
        zkLog::Printf("Video configuration: %s\n", renderer ? (const char*)renderer : "");
        zkLog::Printf("Maximum supported width and height of the viewport: %i x %i\n\n", dims[0],
                      dims[1]);
    }

    // The window's first exposures are drawn now, while the view is empty: else
    // they wait behind the loading below and each draws the new structure again.
    if (g_args.size() > 1) {
        frame->canvas->Update();
        wxYield();
        if (quitDuringStart()) return true;
    }
    for (size_t i = 1; i < g_args.size() && !zkQuitWaiting(frame); ++i) {
        OnFileRead(frame, g_args[i], (unsigned)(i - 1));
        if (quitDuringStart()) return true;
    }
    return true;
}

int ZELK::OnRun() {
    // No window is left to end the main loop once it runs.
    if (quitBeforeRun) return 0;
    return wxApp::OnRun();
}

int ZELK::OnExit() {
    if (!save_default_pref())
        zkLog::Error("The settings could not be saved to %s.", prefvar.c_str());
    zkLogPanel::attach(nullptr, nullptr);
    probeKeysEnd();
    return wxApp::OnExit();
}
