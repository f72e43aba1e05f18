// Opening, saving and closing documents of a main window.
#pragma once

#include <wx/string.h>

#include <string>

class Scene;
class zkFrame;

// Opens one file into a tab; index is its place within one open request (only index 0
// may replace the current document). Returns 1.
int OnFileRead(zkFrame* frame, wxString path, unsigned index);
// The same with the path as its bytes (as the command line gives it), which need not be
// UTF-8.
int OnFileRead(zkFrame* frame, const std::string& path, unsigned index);
// Where placeScene put a new Scene, and the document it took the place of, kept until the
// new one is drawn: a first picture the user stops leaves the window as it was.
struct Placement {
    Scene* scene = nullptr;
    Scene* replaced = nullptr;  // the document of the page it took
    int page = -1;
    bool first = false;  // it went into the empty first page
};
// Puts a new Scene into the window: into the empty first page, in place of the document
// of page sel when replace is set and its closing is confirmed, or into a new page.
Placement placeScene(zkFrame* frame, Scene* scene, int sel, bool replace);
// The new Scene is drawn: the document it took the place of goes.
void keepPlacement(Placement& placed);
// The new Scene goes again, with its page when it had one of its own, and the window shows
// what it showed before: the document it took the place of comes back.
void undoPlacement(zkFrame* frame, Placement& placed);
// Writes the Scene as a project file: wxID_OK, wxID_CANCEL (file dialog cancelled) or
// wxID_NO (the writer failed and has said why).
int OnFileSave(zkFrame* frame, Scene& scene, bool saveAs);
// Asks whether to save a modified document before it goes: wxID_OK when it may go,
// wxID_CANCEL when it must stay, or the result of the save.
int OnFileClose(zkFrame* frame, Scene& scene, int index);

// The file name offered for a Scene in a save dialog, as bytes: its tab name without
// extension, or nothing when the name holds a character that file names cannot carry.
std::string proposedFileName(const std::string& tabName);
// True when the text after the last '.' of path equals ext (case-sensitive or not).
bool hasExtension(const wxString& path, const wxString& ext, bool caseSensitive);
