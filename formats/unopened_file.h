// A file the program was asked to open but could not open: nothing was read from it, so
// its box says so rather than calling its data invalid.
#pragma once

#include <string>

// The text of the error box for a file that could not be opened (missing, unreadable, not
// a regular file): a heading that says so, the path (unless the reason names the file
// already) and the reason given, or the system's. Empty when the file is a readable
// regular file.
std::string unopenedMessage(const std::string& path, const std::string& reason);
