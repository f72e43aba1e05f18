#include "formats/open_structure.h"

#include <vector>

#include "formats/format_detect.h"
#include "formats/read_dispatch.h"
#include "model/core/log.h"
#include "model/core/log_tee.h"
#include "model/core/scene.h"

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return std::string();
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

bool isFrame(const std::string& line) {
    return line.find_first_not_of('=') == std::string::npos ||
           line.find_first_not_of('!') == std::string::npos;
}

std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A reason is shown in a box: a line of a binary file can be long.
const size_t kMaxReasonLine = 200;

}  // namespace

std::string reason_from_log(const std::string& log, size_t maxLines) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= log.size()) {
        size_t nl = log.find('\n', start);
        if (nl == std::string::npos) nl = log.size();
        std::string line = trim(log.substr(start, nl - start));
        if (!line.empty() && !isFrame(line)) {
            if (line.size() > kMaxReasonLine) line = line.substr(0, kMaxReasonLine) + "...";
            lines.push_back(line);
        }
        start = nl + 1;
    }
    size_t first = lines.size() > maxLines ? lines.size() - maxLines : 0;
    std::string out;
    for (size_t i = first; i < lines.size(); ++i) {
        if (!out.empty()) out += '\n';
        out += lines[i];
    }
    return out;
}

int open_structure_file(const std::string& path, Scene& scene, std::string& reason) {
    reason.clear();
    scene.type = check_format(path.c_str());
    scene.path = path;
    scene.tab_name = baseName(path);
    // Volumetric grids (codes of 100 and above) come only through project files.
    if (scene.type < 0 || scene.type >= 100) return -1;
    zkLog::TeeSink tee;
    int result = readdata(scene.type, path, 0, scene);
    if (result == -1) reason = reason_from_log(tee.text());
    return result;
}

std::string refusal_message(const std::string& path, const std::string& reason) {
    std::string text = "Invalid data!\n\n This file type is not supported.\n " + path + "\n";
    if (!reason.empty()) text += "\n" + reason + "\n";
    return text;
}
