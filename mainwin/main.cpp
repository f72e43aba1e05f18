// The program's entry point: ends at once, saying why, under an address-space limit too small
// to start in; sets the allocator's policy and the threads' stacks under a
// limit, lets writes beyond a file-size limit fail rather than end the program, keeps the
// command line as given and hands control to the toolkit, which creates the application
// object.
#include "mainwin/window/app.h"
#include "mainwin/window/heap_policy.h"
#include "model/core/safe_file.h"

wxIMPLEMENT_APP_NO_MAIN(ZELK);

int main(int argc, char** argv) {
    if (!roomToStart()) return 1;
    keepFreedHeapForFrames();
    fitThreadStacksToTheLimit();
    ignoreFileSizeSignal();
    setRawCommandLine(argc, argv);
    return wxEntry(argc, argv);
}
