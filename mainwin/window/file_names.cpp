#include "mainwin/window/file_names.h"

#include <wx/strconv.h>

#include "model/core/shown_text.h"

namespace {
// UTF-8 that carries every byte which starts no UTF-8 character as a code point of its
// own (in a private-use plane) and writes it back as that byte.
const wxMBConvUTF8& byteKeepingUtf8() {
    static const wxMBConvUTF8 conv(wxMBConvUTF8::MAP_INVALID_UTF8_TO_PUA);
    return conv;
}
}  // namespace

std::string pathBytes(const wxString& path) {
    if (path.empty()) return std::string();
    const wxCharBuffer bytes = path.mb_str(byteKeepingUtf8());
    if (bytes.data() && bytes.length() > 0) return std::string(bytes.data(), bytes.length());
    return std::string(path.utf8_str());
}

wxString toolkitPath(const std::string& bytes) {
    return wxString(bytes.data(), byteKeepingUtf8(), bytes.size());
}

wxString shownName(const std::string& name) {
    const std::string shown = nameAsText(name);
    return wxString::FromUTF8(shown.data(), shown.size());
}

wxString shownWx(const std::string& text) {
    const std::string shown = shownText(text);
    return wxString::FromUTF8(shown.data(), shown.size());
}
