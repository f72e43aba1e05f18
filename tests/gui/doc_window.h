// A real main window with documents opened through the program's own file command, for
// tests of the per-document dialogs.
#pragma once

#include <gtest/gtest.h>

#include <wx/modalhook.h>

#include <memory>
#include <string>
#include <vector>

#include "mainwin/window/frame.h"

class Scene;
class wxTopLevelWindow;
class wxWindow;
class zkTextCtrl;

namespace doctest {

// Runs the event loop's pending work (deferred window deletion included) a few times.
void flush();

class DocWindow {
  public:
    DocWindow();
    ~DocWindow();
    // Opens a file of the data or test tree; index 0 may replace the current document
    // (when open_file_pos is set), others open a new tab.
    void open(const std::string& path, unsigned index = 1);
    // Closes the selected tab as File > Close does.
    void closeTab();
    // A menu command as the menu sends it to the window, then the pending work it queued.
    void command(int id);
    // Destroys the window (as its close box does once nothing is modified).
    void destroy();

    zkFrame* frame = nullptr;
};

std::string example(const char* name);  // data/examples/<name>

// A click on a dialog's button: the button event, with the button as its object.
void click(wxWindow* dialog, int id);
// A click, then the pending work it queued.
void press(wxWindow* dialog, int id);
// Focus taken from a field, as a click elsewhere takes it, then the pending work.
void leave(zkTextCtrl* field);
// Focus taken from a field as a click on a button takes it: the button's event comes
// before the message of a refusal is shown, so nothing pending is run here.
void focusTaken(wxWindow* field);
// Whether the field's whole text is selected, ready to be typed over. The selection
// comes back once the window has the focus again, which the X server may report late on
// a busy machine: pending work is run until it does, for at most a few seconds.
bool selectedWhole(zkTextCtrl* field);
// Whether the window is active, pending work being run until it is, for at most a few
// seconds: its activation comes from the X server, late on a busy machine, and a dialog
// that follows activation brings its document to front when it comes.
bool activated(wxTopLevelWindow* window);

// While it lives, every modal box the program shows (message boxes included) is answered
// with `answer` without being shown; the messages of the message boxes are kept.
class AnsweredBoxes : public wxModalDialogHook {
  public:
    explicit AnsweredBoxes(int answer = wxID_OK);
    ~AnsweredBoxes() override;

    std::vector<std::string> messages;
    int answer;

  protected:
    int Enter(wxDialog* dialog) override;
    void Exit(wxDialog*) override {}
};

// A suite on one main window with the forsterite project open.
class ForsteriteWindow : public testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // The document saved as a project file in the build tree, as text.
    std::string saved(const char* name);

    std::unique_ptr<DocWindow> w;
    Scene* scene = nullptr;
};

}  // namespace doctest
