// The program's side of zkLog: the log panel of the active main window, its status bar,
// error boxes and the one-line input prompt. With the environment variable ZELK_LOG_FILE
// set, everything shown is also appended to that file.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include <string>

class wxFrame;
class wxTextCtrl;

namespace zkLogPanel {

// Makes zkLog report through the program's windows (standard output while none exists).
void install();
// The window whose log and status bar receive messages from now on (null, null: none).
void attach(wxFrame* frame, wxTextCtrl* text);
// Every main window registers its log while it lives, so that messages never reach a
// destroyed window: when the attached window goes, the newest remaining one takes over.
void registerWindow(wxFrame* frame, wxTextCtrl* text);
void unregisterWindow(wxFrame* frame);
wxFrame* frame();
wxTextCtrl* text();
// Shows text on the status bar of that main window (not the attached one, which may be
// another); an empty text clears it.
void statusOf(wxFrame* frame, const wxString& text);
// The log panel overflowed: drops its first ten lines and the partial last line, then
// writes the message that overflowed once more.
void Redo();
// The text of a log after Redo (kept separate so that it can be checked without a window).
std::string redoneText(const std::string& log, const std::string& message);
// File > Save Log: writes the text of a log to path through the safe writer, like any
// other file the program writes. False, with an error box giving the system's reason,
// when it cannot be written.
bool saveLog(const std::string& path, const std::string& text);

}  // namespace zkLogPanel

// Modal prompt that reads one value with a scanf format; Enter or the OK identifier confirm.
class ScanfDialog : public wxDialog {
  public:
    ScanfDialog(wxWindow* parent, wxString& message, const char* fmt, void* p, int id,
                const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name);
    bool setData();

  private:
    void OnEnter(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    wxTextCtrl* input;
    std::string format;
    void* target;

    wxDECLARE_EVENT_TABLE();
};
