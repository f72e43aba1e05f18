// A real main window with documents opened through the program's own file command, for
// tests of the per-document dialogs.
#pragma once

#include <string>

#include "mainwin/frame.h"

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
    // Destroys the window (as its close box does once nothing is modified).
    void destroy();

    zkFrame* frame = nullptr;
};

std::string example(const char* name);  // data/examples/<name>

}  // namespace doctest
