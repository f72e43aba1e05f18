// The project file (*.zlk): one Scene, phase 0 with every display setting.
#pragma once

#include <string>
#include <string_view>

class Scene;

// Writes scene to path. 1 when the file was written; 0 after an error box when it
// could not be (a file its permission bits keep from the writer is refused). The file
// is written beside the target under a temporary name and takes its place only when
// every write succeeded, so a failed save leaves the previous file as it was; links
// are kept (see SafeFile).
int save_data(const std::string& path, Scene& scene);

// Labels and element symbols are written as single blank-free tokens so that any
// text of the field (empty, 7-character labels, 3-character symbols, blanks inside)
// reads back exactly: an empty text is written "", and blanks, '"', '%' and control
// characters as %XX.
std::string encode_field(const char* text);
std::string decode_field(std::string_view token);
