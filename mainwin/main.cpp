// The program's entry point: keeps the command line as given and hands control to the
// toolkit, which creates the application object.
#include "mainwin/app.h"

wxIMPLEMENT_APP_NO_MAIN(ZELK);

int main(int argc, char** argv) {
    setRawCommandLine(argc, argv);
    return wxEntry(argc, argv);
}
