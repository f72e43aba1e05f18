// File names between the system, whose names are bytes, and the toolkit, which holds
// text. A name need not be valid UTF-8 (café.cif written by a Latin-1 system): the
// program keeps its bytes wherever it opens or writes the file, and shows it escaped
// ("caf\xE9.cif") where it shows it.
#pragma once

#include <wx/string.h>

#include <string>

// The bytes of a path the toolkit holds: one made by toolkitPath, or the text of one a
// file dialog or a drop gave.
std::string pathBytes(const wxString& path);
// A path as the toolkit's text, from its bytes, for its file dialogs; pathBytes gives the
// bytes back, also those that are no UTF-8.
wxString toolkitPath(const std::string& bytes);
// Text for a label, a title or a box: text that is valid UTF-8 as it stands, anything
// else shown escaped as the log shows it.
wxString shownWx(const std::string& text);
// A file's or a document's name where the window shows it (its title, a tab, a dialog's
// title, a field, a question): readable as the file choosers show it, a byte that starts
// no UTF-8 character read as Latin-1 ("na\xEFve.cif" is "naïve.cif"). The log names it
// escaped, by its bytes.
wxString shownName(const std::string& name);
