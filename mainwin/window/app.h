// The application object: start-up (program directory, settings, data tables, the first
// main window, the files named on the command line) and writing the settings at exit.
#pragma once

#include <wx/app.h>

class ZELK : public wxApp {
  public:
    bool OnInit() override;
    int OnRun() override;
    int OnExit() override;

  private:
    bool quitBeforeRun = false;  // the main window was closed while the start yielded
};

wxDECLARE_APP(ZELK);

// The command line as the system gave it: file names are bytes, kept as they are.
void setRawCommandLine(int argc, char** argv);
