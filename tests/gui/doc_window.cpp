/*
 * Runs the program's main window inside the test process and acts on it by handing events straight
 * to its handlers. A DocWindow holds the frame from its constructor to destroy(), and a
 * ForsteriteWindow builds a fresh one for each test and borrows the scene of its canvas. Events
 * are handled at once, but the work they queue waits for flush(); click() and focusTaken() leave
 * that call to the test.
 */
#include "tests/gui/doc_window.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <fstream>
#include <sstream>

#include "formats/project_writer.h"

#include "mainwin/window/controls.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/view/gl_canvas.h"
#include "mainwin/window/notebook.h"
#include "model/core/elements.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/symmetry/spacegroup_names.h"
#include "tests/gui/gui_test_env.h"

namespace doctest {

void flush() {
    // Work done in one round can queue more, so several are run; what is still queued after the
    // fourth waits for the next call.
    for (int i = 0; i < 4; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

std::string example(const char* name) {
    return std::string(ZELK_DATA_DIR) + "/examples/" + name;
}

DocWindow::DocWindow() {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    // Being static, this loads once per process, at the first DocWindow; load_spgra is called only
    // if loadDefPar returned 1.
    static bool loaded = loadDefPar() == 1 && load_spgra();
    (void)loaded;
    frame = new zkFrame(nullptr, "ZELK-II", wxPoint(0, 0), wxSize(900, 700), wxDEFAULT_FRAME_STYLE);
    frame->Show(true);
    for (int i = 0; i < 6000 && !frame->isViewReady(); ++i) {  // a minute at most, loaded
        wxYield();
        if (!frame->isViewReady()) wxMilliSleep(10);
    }
}

DocWindow::~DocWindow() {
    destroy();
}

void DocWindow::open(const std::string& path, unsigned index) {
    OnFileRead(frame, wxString::FromUTF8(path), index);
    flush();
}

void DocWindow::closeTab() {
    wxCommandEvent e(wxEVT_MENU, wxID_CLOSE);
    frame->OnClose(e);
    flush();
}

void DocWindow::command(int id) {
    wxCommandEvent e(wxEVT_MENU, id);
    frame->GetEventHandler()->ProcessEvent(e);
    flush();
}

void DocWindow::destroy() {
    // The destructor comes here again after a test has called this itself, so a null frame has to
    // be accepted.
    if (!frame) return;
    // A top-level window is only scheduled for deletion here; the flush below carries it out.
    frame->Destroy();
    frame = nullptr;
    flush();
}

AnsweredBoxes::AnsweredBoxes(int answer) : answer(answer) {
    Register();
}

AnsweredBoxes::~AnsweredBoxes() {
    Unregister();
}

int AnsweredBoxes::Enter(wxDialog* dialog) {
    // Other dialogs get the same answer but leave no message. An answer other than wxID_NONE is
    // what keeps a dialog from being shown.
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog))
        messages.push_back(std::string(box->GetMessage().utf8_str()));
    return answer;
}

void click(wxWindow* dialog, int id) {
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(dialog->FindWindow(id));
    dialog->GetEventHandler()->ProcessEvent(e);
}

void press(wxWindow* dialog, int id) {
    click(dialog, id);
    flush();
}

void leave(zkTextCtrl* field) {
    wxFocusEvent e(wxEVT_KILL_FOCUS, field->GetId());
    e.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(e);
    flush();
}

void focusTaken(wxWindow* field) {
    wxFocusEvent e(wxEVT_KILL_FOCUS, field->GetId());
    e.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(e);
}

bool selectedWhole(zkTextCtrl* field) {
    const auto whole = [field] {
        long from = 0, to = 0;
        field->GetSelection(&from, &to);
        // In an empty field both ends are 0, which must not count as selected.
        return from == 0 && to == field->GetLastPosition() && to > 0;
    };
    for (int i = 0; i < 300 && !whole(); ++i) {
        flush();
        wxMilliSleep(10);
    }
    return whole();
}

bool activated(wxTopLevelWindow* window) {
    for (int i = 0; i < 300 && !window->IsActive(); ++i) {
        flush();
        wxMilliSleep(10);
    }
    return window->IsActive();
}

void ForsteriteWindow::SetUp() {
    ZK_REQUIRE_DISPLAY();
    w.reset(new DocWindow);
    w->open(example("forsterite.zlk"));
    scene = w->frame->canvas->scene;
    // A failed assertion ends only this function, so a derived SetUp has to check scene before
    // going on.
    ASSERT_NE(scene, nullptr);
}

void ForsteriteWindow::TearDown() {
    w.reset();
}

std::string ForsteriteWindow::saved(const char* name) {
    std::string path = std::string(ZELK_BUILD_DIR) + "/" + name;
    EXPECT_TRUE(save_data(path, *scene));
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace doctest
