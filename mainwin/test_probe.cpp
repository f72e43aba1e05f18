/*
 * Appends diagnostic lines to the log file named by an environment variable: one marker per
 * finished frame, and one line per list row with its cells joined by bars. Without the variable
 * nothing is written.
 */
#include "mainwin/test_probe.h"

#include <wx/listctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void probe(const std::string& line) {
    // Looked up once, at the first call; later changes to the variable don't move the log.
    static const char* path = std::getenv("ZELK_PROBE_LOG");
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "a");
    if (!f) return;
    std::fputs(line.c_str(), f);
    std::fputc('\n', f);
    std::fclose(f);
}

}  // namespace

void probeFrameFinished() {
    probe("frame");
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
