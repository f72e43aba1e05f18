// Which dialog commands are part of the program. A dialog kind declares the menu items
// and side-panel buttons that open it, in the file of its opener:
//     static const DialogCommands kCommands{ID_PROP_GENERAL2, ID_PROP_BONDS, wxID_PROPERTIES};
// and every main window enables them; the others stay greyed out. (The opener's file is
// always linked, since the main window's event table names the handler.)
#pragma once

#include <initializer_list>

struct DialogCommands {
    DialogCommands(std::initializer_list<int> ids);
};

bool isDialogCommandReady(int id);
