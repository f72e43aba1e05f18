// The one way the program asks the user for a file: the toolkit's file dialog, with names
// kept as the system's bytes both ways. wx hands a chosen name over as text, and a name that
// is no UTF-8 (na\xEFve.cif written by a Latin-1 system) comes back empty; GTK itself
// matches its filter patterns on the shown name, which for such a name is another text, and
// refuses a proposed name that is no UTF-8 with its "Invalid file name" box.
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

  private:
    wxFileDialog dialog;
    std::vector<std::string> chosen;
};

// The folder part of a path's bytes ("" for a bare name), as a chooser starts in it.
std::string folderOf(const std::string& path);
// The last component of a path, as its bytes.
std::string fileNameOf(const std::string& path);
