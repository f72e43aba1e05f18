#include "model/core/text_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "model/core/log.h"

namespace {
// Line counts and names of the streams opened through open_text_file, for the
// message about an over-long line; close_text_file erases a stream's entry.
struct StreamInfo {
    long lines = 0;
    std::string path;
};
thread_local std::unordered_map<FILE*, StreamInfo> g_streams;
thread_local LineLimitScope* g_scope = nullptr;

// The stream of the last lookup: a reader reads one stream line after line. Erasing
// an entry clears it, so the pointer stays valid.
thread_local FILE* g_lastStream = nullptr;
thread_local StreamInfo* g_lastInfo = nullptr;

}  // namespace

// The stream is put at its end, so that every reader stops at once.
void note_stop(FILE* f) {
    if (g_scope) g_scope->stopped_ = true;
    std::fseek(f, 0, SEEK_END);
}

namespace {

void countLine(FILE* f) {
    if (f != g_lastStream) {
        auto it = g_streams.find(f);
        g_lastStream = f;
        g_lastInfo = it != g_streams.end() ? &it->second : nullptr;
    }
    if (g_lastInfo && ++g_lastInfo->lines % kLinesBetweenStopChecks == 0 && zkLog::StopAsked())
        note_stop(f);
}

// Consumes the LF of a CR LF pair. Only a CR is followed by a look-ahead, and a
// look-ahead that meets the end of the file leaves the end-of-file indicator
// clear: a line that had its line end is complete, the next read reports the end.
void finishLineEnd(int c, FILE* f) {
    if (c != '\r') return;
    int next = std::getc(f);
    if (next == '\n') return;
    if (next == EOF) {
        if (!std::ferror(f)) std::clearerr(f);
    } else {
        std::ungetc(next, f);
    }
}

void replaceNuls(std::string& s, size_t from) {
    for (size_t at = s.find('\0', from); at != std::string::npos; at = s.find('\0', at + 1))
        s[at] = kNulStandIn;
}

bool isAbsolute(const std::string& p) {
    return !p.empty() && p[0] == '/';
}

std::string currentDirectory() {
    std::vector<char> buf(4096);
    while (!getcwd(buf.data(), buf.size())) {
        if (buf.size() > (1u << 20)) return "/";
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// Directory part of a file path, without a trailing separator ("" when none).
std::string directoryOf(const std::string& file) {
    size_t slash = file.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

// Splits an absolute path into its components with "." and ".." resolved.
// Nothing else is interpreted: "~" and "$NAME" are plain names here, since the
// paths come from project files.
std::vector<std::string> components(const std::string& absPath) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= absPath.size()) {
        size_t j = absPath.find('/', i);
        if (j == std::string::npos) j = absPath.size();
        std::string part = absPath.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    return parts;
}

std::string makeAbsolute(const std::string& p) {
    if (isAbsolute(p)) return p;
    std::string cwd = currentDirectory();
    return p.empty() ? cwd : cwd + "/" + p;
}

std::string join(const std::vector<std::string>& parts, size_t from, bool rooted) {
    std::string out = rooted ? "/" : "";
    for (size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += '/';
        out += parts[i];
    }
    return out;
}
}  // namespace

FILE* open_text_file(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return nullptr;
    if (!S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENXIO;
        return nullptr;
    }
    // Non-blocking, so that a pipe put in the file's place since the check cannot
    // hold the program in open(); the type is checked again on the open descriptor.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ENXIO;
        return nullptr;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = ::fdopen(fd, "r");
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    StreamInfo& info = g_streams[f];
    g_lastStream = nullptr;  // the address may be one met before
    info.lines = 0;
    info.path = path;
    return f;
}

int close_text_file(FILE* f) {
    if (!f) return 0;
    g_streams.erase(f);
    g_lastStream = nullptr;
    g_lastInfo = nullptr;
    return std::fclose(f);
}

size_t open_text_file_count() {
    return g_streams.size();
}

LineLimitScope::LineLimitScope() : outer_(g_scope) {
    g_scope = this;
}

LineLimitScope::~LineLimitScope() {
    g_scope = outer_;
}

std::string LineLimitScope::message() const {
    if (line_ <= 0) return std::string();
    std::string name = path_.empty() ? std::string("the file") : "(" + path_ + ")";
    return "Line " + std::to_string(line_) + " of " + name + " is longer than " +
           std::to_string(kMaxLineLength) + " characters; the file is not a text file of a " +
           "known kind and was not read.\n";
}

// The stream is put at its end, so that every reader stops at once, whatever it
// does with the cut line. (Streams from open_text_file are regular files and seek;
// any other stream goes on with its next line, each one bounded.)
void note_overlong_line(FILE* f) {
    auto it = g_streams.find(f);
    if (g_scope && g_scope->line_ == 0) {
        g_scope->line_ = it != g_streams.end() ? it->second.lines + 1 : 1;
        g_scope->path_ = it != g_streams.end() ? it->second.path : std::string();
    }
    std::fseek(f, 0, SEEK_END);
    if (it != g_streams.end()) ++it->second.lines;
}

int read_text_line(std::string& s, FILE* f) {
    s.clear();
#ifdef __GLIBC__
    // The stream's own buffer is searched for the line end and taken in one piece:
    // the readers of large files spend most of their time here. Advancing the read
    // pointer is what getc_unlocked does one character at a time.
    for (;;) {
        const char* p = f->_IO_read_ptr;
        const char* e = f->_IO_read_end;
        if (p < e) {
            size_t room = kMaxLineLength - s.size();
            size_t avail = static_cast<size_t>(e - p);
            size_t span = avail < room ? avail : room;
            const char* end = p + span;
            const char* stop = static_cast<const char*>(std::memchr(p, '\n', span));
            if (!stop) stop = end;
            const char* cr =
                static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
            if (cr) stop = cr;
            s.append(p, static_cast<size_t>(stop - p));
            f->_IO_read_ptr += stop - p;
            if (stop < end) {
                int c = static_cast<unsigned char>(*f->_IO_read_ptr++);
                finishLineEnd(c, f);
                break;
            }
            if (s.size() < kMaxLineLength) continue;
        }
        int c = getc_unlocked(f);
        if (c == EOF) break;
        if (c == '\n' || c == '\r') {
            finishLineEnd(c, f);
            break;
        }
        if (s.size() >= kMaxLineLength) {
            note_overlong_line(f);
            return static_cast<int>(s.size());
        }
        s += static_cast<char>(c);
    }
#else
    // characters gathered in a local buffer and taken without the stream lock
    char buf[256];
    size_t n = 0;
    int c;
    while ((c = getc_unlocked(f)) != EOF) {
        if (c == '\n' || c == '\r') {
            finishLineEnd(c, f);
            break;
        }
        if (s.size() + n >= kMaxLineLength) {
            s.append(buf, n);
            note_overlong_line(f);
            return static_cast<int>(s.size());
        }
        buf[n++] = static_cast<char>(c);
        if (n == sizeof buf) {
            s.append(buf, n);
            n = 0;
        }
    }
    s.append(buf, n);
#endif
    replaceNuls(s, 0);
    countLine(f);
    return static_cast<int>(s.size());
}

bool text_left(FILE* f) {
#ifdef __GLIBC__
    if (f->_IO_read_ptr < f->_IO_read_end) return true;  // buffered, so not at the end
#endif
    int c = std::getc(f);
    if (c == EOF) return false;
    std::ungetc(c, f);
    return true;
}

char* get_line(char* buf, int len, FILE* f) {
    if (!buf || len <= 0) return buf;
    int n = 0;
    size_t seen = 0;
    int c;
    bool cut = false;
    while ((c = std::getc(f)) != EOF) {
        if (c == '\n' || c == '\r') {
            finishLineEnd(c, f);
            if (n < len - 1) buf[n++] = '\n';
            break;
        }
        if (++seen > kMaxLineLength) {
            note_overlong_line(f);
            cut = true;
            break;
        }
        if (n < len - 1) buf[n++] = c == '\0' ? kNulStandIn : static_cast<char>(c);
    }
    buf[n] = '\0';
    if (!cut) countLine(f);
    return buf;
}

void toAbsolutePath(std::string& path, const std::string& base) {
    std::string joined;
    if (isAbsolute(path)) {
        joined = path;  // already absolute: only tidied
    } else {
        std::string dir = directoryOf(base);
        joined = (dir.empty() ? std::string(".") : dir) + "/" + path;
    }
    path = join(components(makeAbsolute(joined)), 0, true);
}

void toRelativePath(std::string& path, const std::string& base) {
    if (path.empty()) return;
    std::vector<std::string> target = components(makeAbsolute(path));
    std::string dir = directoryOf(base);
    std::vector<std::string> from = components(makeAbsolute(dir.empty() ? "." : dir));

    size_t common = 0;
    while (common < target.size() && common < from.size() && target[common] == from[common])
        ++common;
    std::vector<std::string> rel(from.size() - common, "..");
    rel.insert(rel.end(), target.begin() + common, target.end());
    std::string out = rel.empty() ? std::string(".") : join(rel, 0, false);
    path = out;
}
