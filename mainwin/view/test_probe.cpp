#include "mainwin/view/test_probe.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/listctrl.h>
#include <wx/toplevel.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void probe(const std::string& line) {
    const char* path = std::getenv("ZELK_PROBE_LOG");
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "a");
    if (!f) return;
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

std::string g_busy;  // what the work under way does, as its "busy" line says

// Whether the file named by ZELK_PROBE_LOG with ".hold" after it names the work `what`: it
// is then deleted, once for every such request.
bool holdAsked(const std::string& what) {
    const char* path = std::getenv("ZELK_PROBE_LOG");
    if (!path || !*path) return false;
    const std::string hold = std::string(path) + ".hold";
    FILE* f = std::fopen(hold.c_str(), "r");
    if (!f) return false;
    char line[1024] = "";
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    std::string asked = read ? line : "";
    while (!asked.empty() && (asked.back() == '\n' || asked.back() == '\r')) asked.pop_back();
    if (asked != what) return false;
    std::remove(hold.c_str());
    return true;
}

bool g_frameSinceIdle = false;  // a frame was finished since the last "idle" line

// Sees every released key before it is handled and writes its line only after the events
// already queued, the handling of the key itself included; and each window made active.
// Sees the idle events too: the toolkit sends them once it has handled its events and
// painted what waited to be painted, as long as something asked for them since the last
// ones (see probeFrameFinished).
class KeyProbe : public wxEventFilter {
  public:
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KEY_UP) {
            const unsigned code = static_cast<wxKeyEvent&>(event).GetRawKeyCode();
            wxTheApp->CallAfter([code] { probe("keyup " + std::to_string(code)); });
        } else if (event.GetEventType() == wxEVT_ACTIVATE &&
                   static_cast<wxActivateEvent&>(event).GetActive()) {
            if (auto* top = dynamic_cast<wxTopLevelWindow*>(event.GetEventObject()))
                probe("active: " + std::string(top->GetTitle().utf8_str()));
        } else if (event.GetEventType() == wxEVT_IDLE && g_frameSinceIdle) {
            g_frameSinceIdle = false;
            probe("idle");
        }
        return Event_Skip;
    }
};

KeyProbe*& keyProbe() {
    static KeyProbe* filter = nullptr;
    return filter;
}

}  // namespace

void probeKeysStart() {
    if (!std::getenv("ZELK_PROBE_LOG") || keyProbe()) return;
    keyProbe() = new KeyProbe;
    wxEvtHandler::AddFilter(keyProbe());
}

void probeKeysEnd() {
    if (!keyProbe()) return;
    wxEvtHandler::RemoveFilter(keyProbe());
    delete keyProbe();
    keyProbe() = nullptr;
}

void probeFrameFinished(const char* line) {
    probe(line);
    g_frameSinceIdle = true;
    // A paint alone does not bring the toolkit's idle events back once they have stopped
    // (only input and queued events do): without this the last frame of a picture may stay
    // without its "idle" line for good.
    if (keyProbe()) wxWakeUpIdle();
}

void probeBusy(const std::string& what) {
    g_busy = what;
    probe("busy " + what);
}

void probeBusyShown() {
    probe("shown");
    // stopped as the work shows itself, before any of it is done: what a script does to the
    // program while it is held comes before the work's next stage, however loaded the machine
    if (holdAsked(g_busy)) std::raise(SIGSTOP);
}

void probeBusyStage(const std::string& what) {
    probe("stage " + what);
    if (holdAsked(what)) std::raise(SIGSTOP);
}

void probeBusyEnd() {
    probe("done");
}

void probeChooserText(const char* field, const std::string& text) {
    probe(std::string("chooser ") + field + ": " + text);
}

void probeFocusLoss(bool kept, const std::string& field) {
    probe(std::string(kept ? "focus kept: " : "focus judged: ") + field);
}

void probeListCells(const char* name, const wxListCtrl& list) {
    if (!std::getenv("ZELK_PROBE_LOG")) return;
    for (long row = 0; row < list.GetItemCount(); ++row) {
        std::string line = std::string("cells ") + name + " " + std::to_string(row) + ":";
        for (int col = 0; col < list.GetColumnCount(); ++col)
            line += (col ? " | " : " ") + std::string(list.GetItemText(row, col).utf8_str());
        probe(line);
    }
}
