#include "model/core/log.h"

#include <cstdio>
#include <cstring>

#include "model/core/shown_text.h"

namespace zkLog {
namespace {
Sink* g_sink = nullptr;
std::string str;               // the message being written; kept for the log-overflow redo
thread_local int t_quiet = 0;  // QuietScopes alive on this thread
}  // namespace

QuietScope::QuietScope() {
    ++t_quiet;
}

QuietScope::~QuietScope() {
    --t_quiet;
}

Sink* setSink(Sink* s) {
    Sink* old = g_sink;
    g_sink = s;
    return old;
}

Sink* sink() {
    return g_sink;
}

void SprintfV(std::string& s, const char* fmt, va_list ap) {
    va_list ap2;
    va_copy(ap2, ap);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    if (n < 0) {
        s.clear();
    } else if ((size_t)n < sizeof small) {
        s.assign(small, (size_t)n);
    } else {
        s.assign((size_t)n + 1, '\0');
        std::vsnprintf(&s[0], (size_t)n + 1, fmt, ap2);
        s.resize((size_t)n);
    }
    va_end(ap2);
}

// Formats into str, the message being written (kept for the log-overflow redo). Every
// message is made valid UTF-8 here, the one way to the log, the status bar and the
// boxes: a message quoting a line of a Latin-1 file, or a name in such bytes, would
// otherwise reach the panel as nothing.
static void formatMessage(const char* fmt, va_list ap) {
    std::string s;
    SprintfV(s, fmt, ap);
    str = needsShowing(s) ? shownText(s) : std::move(s);
}

void Sprintf(std::string& s, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    SprintfV(s, fmt, ap);
    va_end(ap);
}

std::string Format(const char* fmt, ...) {
    std::string s;
    va_list ap;
    va_start(ap, fmt);
    SprintfV(s, fmt, ap);
    va_end(ap);
    return s;
}

void Printf(const char* fmt, ...) {
    if (t_quiet > 0) return;
    va_list ap;
    va_start(ap, fmt);
    formatMessage(fmt, ap);
    va_end(ap);
    if (g_sink) {
        g_sink->append(str);
    } else {
        std::fputs(str.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
}

void StatusTxt(const char* fmt, ...) {
    if (t_quiet > 0) return;
    va_list ap;
    va_start(ap, fmt);
    formatMessage(fmt, ap);
    va_end(ap);
    if (g_sink)
        g_sink->status(str);
    else
        std::fprintf(stderr, "%s\n", str.c_str());
}

void Error(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    formatMessage(fmt, ap);
    va_end(ap);
    if (g_sink)
        g_sink->error(str);
    else
        std::fprintf(stderr, "Error: %s\n", str.c_str());
}

bool StopAsked() {
    return g_sink && g_sink->stopAsked();
}

int Scanf(const char* msg, const char* fmt, void* p) {
    str = shownText(msg ? msg : "");
    if (g_sink) return g_sink->scanf(str, fmt, p);
    // Without a window the prompt goes to standard output and the value is read
    // from standard input.
    std::fputs(str.c_str(), stdout);
    std::fflush(stdout);
    char line[256];
    if (!std::fgets(line, sizeof line, stdin)) return 0;
    return std::sscanf(line, fmt, p) >= 1 ? 1 : 0;
}

const std::string& lastMessage() {
    return str;
}

std::string redoText(const std::string& panelText, const std::string& message) {
    // Drop lines 0 to 9; a panel of fewer lines is emptied.
    size_t start = 0;
    for (int line = 0; line < 10 && start != std::string::npos; ++line) {
        size_t nl = panelText.find('\n', start);
        start = (nl == std::string::npos) ? std::string::npos : nl + 1;
    }
    std::string out = (start == std::string::npos) ? std::string() : panelText.substr(start);
    // Drop the unfinished last line: everything after the last line end.
    size_t lastNl = out.rfind('\n');
    out.erase(lastNl == std::string::npos ? 0 : lastNl + 1);
    out += message;
    return out;
}

}  // namespace zkLog
