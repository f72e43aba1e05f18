// The one way the program asks the user for a file: the toolkit's file dialog, with names
// kept as the system's bytes both ways. wx hands a chosen name over as text, and a name that
// is no UTF-8 (na\xEFve.cif written by a Latin-1 system) comes back empty; GTK itself
// matches its filter patterns on the shown name, which for such a name is another text, and
// refuses a proposed name that is no UTF-8 with its "Invalid file name" box. A file of such a
// name picked in a save chooser's list is named in its name field by GTK's text for it (a
// stand-in character for each byte it cannot show, then " (invalid encoding)"), which GTK
// takes back as a name of those characters on some routes (a click on Save, the name field
// then Return): the name taken is the picked file's own bytes on every route, and the
// question before a file is replaced is asked of the file written. A proposed name that is
// no UTF-8 (a document's own name) is proposed readable and taken back as its bytes.
#pragma once

#include <wx/filedlg.h>

#include <string>
#include <vector>

class zkFileChooser {
  public:
    // folder: where the chooser starts, as bytes (empty: the toolkit's choice); name: the
    // name proposed in a save chooser, as bytes, shown as text the chooser takes; filter:
    // "label|patterns|...", matched on the names' bytes as well as on their shown text.
    zkFileChooser(wxWindow* parent, const wxString& title, const std::string& folder,
                  const std::string& name, const char* filter, long style);

    void setFilterIndex(int index);
    // Shows the chooser; true when the user chose, with paths() filled.
    bool choose();
    int filterIndex() const;
    // The chosen paths as their bytes (one unless the chooser takes several).
    const std::vector<std::string>& paths() const { return chosen; }
    std::string path() const { return chosen.empty() ? std::string() : chosen.front(); }
    // Whether `file`, the name a command writes once it has added its format's extension to
    // path(), may be written. The question before a file is replaced was asked of the name
    // the chooser was given; a file that exists only under the longer name ("nacl" chosen,
    // "nacl.cif" written) is asked of here, so that no file is replaced without a word.
    bool agreeToWrite(const std::string& file);

    // What the chooser's signals tell while it is shown.
    struct Picks {
        std::string proposed;       // the name proposed, as its bytes
        std::string listed;         // the file selected in its list, as its bytes
        std::string replaceAgreed;  // the file the user agreed to replace in its question
    };

  private:
    bool askReplace(const std::string& file);

    wxFileDialog dialog;
    std::vector<std::string> chosen;
    Picks picks;
    bool asksBeforeReplacing;
};

// The file a chooser's answer `path` stands for. Where path names no file but ends in the text
// the chooser shows for a file of its folder, that file: the one selected in its list
// (`listed`) where several are shown so, and none (empty) where none of them is selected.
// Else path itself.
std::string pickedFile(const std::string& path, const std::string& listed);

// The file a save chooser's answer `path` stands for, where it proposed the name `proposed`
// (bytes): a name that is no UTF-8 is proposed as the text nameAsText makes of it, and an
// answer ending in that text stands for the proposed name, in the answer's folder, unless
// the file of that text was picked in the list (`listed`). Else as pickedFile says.
std::string chosenFile(const std::string& path, const std::string& proposed,
                       const std::string& listed);

// The folder part of a path's bytes ("" for a bare name), as a chooser starts in it.
std::string folderOf(const std::string& path);
// The last component of a path, as its bytes.
std::string fileNameOf(const std::string& path);
