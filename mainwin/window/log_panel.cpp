#include "mainwin/window/log_panel.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

// After the toolkit's box, whose base class it needs.
#include <wx/generic/msgdlgg.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mainwin/window/busy_work.h"
#include "mainwin/window/file_names.h"
#include "model/core/safe_file.h"
#include "model/core/box_text.h"
#include "model/core/log.h"

namespace zkLogPanel {
namespace {

struct Window {
    wxFrame* frame;
    wxTextCtrl* text;
};

wxFrame* g_frame = nullptr;
wxTextCtrl* g_text = nullptr;
std::vector<Window> g_windows;  // live main windows, oldest first
std::string g_pendingErrors;    // error texts waiting for their box

// The toolkit makes nothing of text that is not UTF-8; zkLog passes only valid text, and
// what comes another way is shown escaped as well.
wxString fromUtf8(const std::string& s) {
    return shownWx(s);
}

// Appends to the file named by ZELK_LOG_FILE, so that scripts can read what a person reads.
void mirror(const char* prefix, const std::string& text) {
    static const char* path = std::getenv("ZELK_LOG_FILE");
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "a");
    if (!f) return;
    std::fputs(prefix, f);
    std::fputs(text.c_str(), f);
    if (*prefix && (text.empty() || text.back() != '\n')) std::fputc('\n', f);
    std::fclose(f);
}

void showPendingErrors() {
    if (g_pendingErrors.empty()) return;
    std::string text;
    text.swap(g_pendingErrors);
    // The log got the text whole; the box gets it broken and shortened to fit a screen.
    // The toolkit's own box (GTK's) breaks long lines once more at a width of its own,
    // leaving every line in two ragged pieces: the generic box shows the lines as given.
    wxGenericMessageDialog box(g_frame, fromUtf8(boxText(text)), "Error", wxOK | wxICON_ERROR);
    zkBusyPause question;
    box.ShowModal();
}

class PanelSink : public zkLog::Sink {
  public:
    void append(const std::string& text) override {
        mirror("", text);
        if (g_text) {
            g_text->AppendText(fromUtf8(text));
        } else {
            std::fputs(text.c_str(), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        }
    }
    void status(const std::string& text) override {
        mirror("[status] ", text);
        if (g_frame && g_frame->GetStatusBar())
            g_frame->SetStatusText(fromUtf8(text));
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }
    void error(const std::string& text) override {
        mirror("[error] ", text);
        std::fprintf(stderr, "%s\n", text.c_str());
        // Like the toolkit's error log, boxes are shown when the program is idle, several
        // messages of one command in one box; outside the event loop at once.
        bool wasEmpty = g_pendingErrors.empty();
        if (!wasEmpty) g_pendingErrors += "\n";
        g_pendingErrors += text;
        if (wxTheApp && wxTheApp->IsMainLoopRunning()) {
            if (wasEmpty) wxTheApp->CallAfter([] { showPendingErrors(); });
        } else {
            showPendingErrors();
        }
    }
    int scanf(const std::string& message, const char* fmt, void* p) override {
        wxString msg = fromUtf8(message);
        ScanfDialog dlg(g_frame, msg, fmt, p, -1, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                        wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, "Input dialog");
        return dlg.ShowModal() == wxID_OK ? 1 : 0;
    }
    bool stopAsked() override { return zkBusyWork::stopAsked(); }
};

PanelSink g_sink;

}  // namespace

void install() {
    zkLog::setSink(&g_sink);
}

void attach(wxFrame* f, wxTextCtrl* t) {
    g_frame = f;
    g_text = t;
}

void registerWindow(wxFrame* f, wxTextCtrl* t) {
    unregisterWindow(f);
    g_windows.push_back({f, t});
}

void unregisterWindow(wxFrame* f) {
    for (size_t i = 0; i < g_windows.size(); ++i) {
        if (g_windows[i].frame == f) {
            g_windows.erase(g_windows.begin() + (long)i);
            break;
        }
    }
    if (g_frame == f) {
        if (g_windows.empty())
            attach(nullptr, nullptr);
        else
            attach(g_windows.back().frame, g_windows.back().text);
    }
}

wxFrame* frame() {
    return g_frame;
}
wxTextCtrl* text() {
    return g_text;
}

void statusOf(wxFrame* frame, const wxString& text) {
    if (!text.empty()) mirror("[status] ", std::string(text.utf8_str()));
    if (frame && frame->GetStatusBar()) frame->SetStatusText(text);
}

std::string redoneText(const std::string& log, const std::string& message) {
    // The first ten lines go.
    size_t pos = 0;
    for (int line = 0; line < 10 && pos != std::string::npos; ++line) {
        pos = log.find('\n', pos);
        if (pos != std::string::npos) ++pos;
    }
    std::string out = pos == std::string::npos ? std::string() : log.substr(pos);
    // So does the partial line that the failed append left at the end.
    size_t lastNl = out.rfind('\n');
    out.erase(lastNl == std::string::npos ? 0 : lastNl + 1);
    return out + message;
}

bool saveLog(const std::string& path, const std::string& text) {
    SafeFile out;
    bool ok = out.open(path);
    if (ok && std::fwrite(text.data(), 1, text.size(), out.fp()) != text.size()) {
        const int err = errno ? errno : EIO;
        out.discard();
        zkLog::Error("Failed to save %s\n\n%s.", path.c_str(), std::strerror(err));
        return false;
    }
    if (ok) ok = out.commit();
    if (!ok) zkLog::Error("Failed to save %s\n\n%s.", path.c_str(), out.error().c_str());
    return ok;
}

void Redo() {
    if (!g_text) return;
    std::string now = g_text->GetValue().ToStdString(wxConvUTF8);
    g_text->SetValue(fromUtf8(redoneText(now, zkLog::lastMessage())));
    g_text->SetInsertionPointEnd();
}

}  // namespace zkLogPanel

// clang-format off
wxBEGIN_EVENT_TABLE(ScanfDialog, wxDialog)
    EVT_TEXT_ENTER(0, ScanfDialog::OnEnter)
    EVT_BUTTON(wxID_OK, ScanfDialog::OnOK)
wxEND_EVENT_TABLE()
// clang-format on

ScanfDialog::ScanfDialog(wxWindow* parent, wxString& message, const char* fmt, void* p, int id,
                         const wxString& title, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name)
    : wxDialog(parent, id, title, pos, size, style, name), format(fmt ? fmt : ""), target(p) {
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, message), 0, wxALL, 10);
    input = new wxTextCtrl(this, 0, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                           wxTE_PROCESS_ENTER);
    sizer->Add(input, 1, wxEXPAND | wxALL, 10);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
}

bool ScanfDialog::setData() {
    std::string line = input->GetLineText(0).ToStdString(wxConvUTF8);
    return !format.empty() && target && std::sscanf(line.c_str(), format.c_str(), target) >= 1;
}

void ScanfDialog::OnEnter(wxCommandEvent&) {
    if (setData()) EndModal(wxID_OK);
}

void ScanfDialog::OnOK(wxCommandEvent&) {
    if (setData()) EndModal(wxID_OK);
}
