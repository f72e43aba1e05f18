#include "formats/open_structure.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

#include "formats/format_detect.h"
#include "formats/read_checks.h"
#include "formats/read_dispatch.h"
#include "formats/reader_utils.h"
#include "formats/stated_count.h"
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

// Passes the reader's messages on until the user asks the reading to stop: what a reader
// then says of the file, cut short where it stopped, is not so of the file.
class StopSilenced : public zkLog::ChainedSink {
  public:
    bool stopAsked() override {
        stopped_ = stopped_ || ChainedSink::stopAsked();
        return stopped_;
    }
    void append(const std::string& t) override {
        if (!stopped_) ChainedSink::append(t);
    }
    void status(const std::string& t) override {
        if (!stopped_) ChainedSink::status(t);
    }
    void error(const std::string& t) override {
        if (!stopped_) ChainedSink::error(t);
    }

  private:
    bool stopped_ = false;
};

// A reason is shown in a box: a line of a binary file can be long.
const size_t kMaxReasonLine = 200;
// What is left of a path that gives way: enough of both ends to tell the file.
const size_t kMinPathShown = 40;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The first n bytes of s, or fewer so as not to split a UTF-8 character.
std::string head(const std::string& s, size_t n) {
    if (n >= s.size()) return s;
    while (n > 0 && isContinuation((unsigned char)s[n])) --n;
    return s.substr(0, n);
}

std::string tail(const std::string& s, size_t n) {
    if (n >= s.size()) return s;
    size_t from = s.size() - n;
    while (from < s.size() && isContinuation((unsigned char)s[from])) ++from;
    return s.substr(from);
}

// line with every occurrence of path shortened in its middle, so that the line fits
// kMaxReasonLine where the words around the path allow.
std::string pathGivesWay(const std::string& line, const std::string& path) {
    if (path.empty() || line.size() <= kMaxReasonLine) return line;
    size_t count = 0;
    for (size_t at = line.find(path); at != std::string::npos;
         at = line.find(path, at + path.size()))
        ++count;
    if (count == 0) return line;
    const size_t words = line.size() - count * path.size();
    size_t room = words < kMaxReasonLine ? (kMaxReasonLine - words) / count : 0;
    if (room < kMinPathShown) room = kMinPathShown;
    if (room + 3 >= path.size()) return line;
    const size_t keep = room - 3;  // "..." stands for the middle
    const std::string shortPath = head(path, keep - keep / 2) + "..." + tail(path, keep / 2);
    std::string out;
    size_t from = 0;
    for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, from)) {
        out += line.substr(from, at - from) + shortPath;
        from = at + path.size();
    }
    return out + line.substr(from);
}

// Whether a reader's reason already names the file, whole or with its middle given way
// (both ends kept): the box then prints the path once.
bool reasonNamesFile(const std::string& reason, const std::string& path) {
    if (path.empty() || reason.empty()) return false;
    if (reason.find(path) != std::string::npos) return true;
    const size_t end = 15;
    if (path.size() <= 2 * end) return false;
    const size_t first = reason.find(path.substr(0, end));
    return first != std::string::npos &&
           reason.find(path.substr(path.size() - end), first) != std::string::npos &&
           reason.find("...", first) != std::string::npos;
}

}  // namespace

std::string reason_from_log(const std::string& log, size_t maxLines, const std::string& path) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= log.size()) {
        size_t nl = log.find('\n', start);
        if (nl == std::string::npos) nl = log.size();
        std::string line = pathGivesWay(trim(log.substr(start, nl - start)), path);
        if (!line.empty() && !isFrame(line)) {
            if (line.size() > kMaxReasonLine) line = head(line, kMaxReasonLine) + "...";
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

int open_structure_file(const std::string& path, Scene& scene, std::string& reason,
                        bool* tooLarge) {
    reason.clear();
    if (tooLarge) *tooLarge = false;
    scene.type = check_format(path.c_str());
    scene.path = path;
    scene.tab_name = baseName(path);
    // Volumetric grids (codes of 100 and above) come only through project files.
    if (scene.type < 0 || scene.type >= 100) return -1;
    zkLog::TeeSink tee;
    StopSilenced silenced;
    // Nothing is read before the file is known to be a regular file: opening a named
    // pipe would wait for a writer that may never come.
    if (!check_readable_file(path)) {
        reason = reason_from_log(tee.text(), 8, path);
        return -1;
    }
    // A file stating more atoms than can be built is refused before its millions of
    // lines are read (which alone would hold the window for long).
    std::string why;
    if (statesTooManyAtoms(scene.type, path, why)) {
        zkLog::Printf("%s\n", why.c_str());
        reason = why;
        if (tooLarge) *tooLarge = true;
        return -1;
    }
    SiteLimitScope sites;
    int result;
    try {
        result = readdata(scene.type, path, 0, scene);
    } catch (const std::bad_alloc&) {
        // What the reader had made goes with the Scene, which the caller drops.
        zkLog::Printf("There is not memory enough to read this file.\n");
        result = -1;
        if (tooLarge) *tooLarge = true;
    }
    if (result == -1) {
        reason = reason_from_log(tee.text(), 8, path);
        if (tooLarge && sites.exceeded()) *tooLarge = true;
    }
    return result;
}

std::string refusal_message(const std::string& path, const std::string& reason, int type,
                            bool tooLarge) {
    const bool known = type >= 0 && type < 100;
    // The heading says what went wrong: a file of a type without a reader was never
    // read, so its data cannot be called invalid; nor can those of a file refused for
    // its size alone.
    std::string text = !known     ? "This file type is not supported.\n\n"
                       : tooLarge ? "Too large to open!\n\n"
                                  : "Invalid data!\n\n";
    std::string body;
    if (known && reason.empty()) body += " The file could not be read.\n";
    if (!reasonNamesFile(reason, path)) body += " " + path + "\n";
    if (!reason.empty()) body += (body.empty() ? "" : "\n") + reason + "\n";
    return text + body;
}
