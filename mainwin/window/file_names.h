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
