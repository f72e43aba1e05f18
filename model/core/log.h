// zkLog: the one channel through which the program reports to the user. The model
// writes to a sink; before a window exists (and in headless runs) the sink is
// standard output, and the program installs its log panel, status bar and
// message boxes as the sink once a main window exists.
#pragma once

#include <cstdarg>
#include <string>

namespace zkLog {

class Sink {
  public:
    virtual ~Sink() = default;
    // Appends text to the log panel.
    virtual void append(const std::string& text) = 0;
    virtual void status(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;
    // Asks for one value; returns 1 when it was entered and scanned into p.
    virtual int scanf(const std::string& message, const char* fmt, void* p) = 0;
    // Whether the user asked the work under way to stop (Ctrl+Q in its window).
    virtual bool stopAsked() { return false; }
};

// Installs the sink (null: standard output / standard error / standard input).
// Returns the previous one.
Sink* setSink(Sink* sink);
Sink* sink();

void Sprintf(std::string& s, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void SprintfV(std::string& s, const char* fmt, va_list ap);
// The formatted text itself, of any length.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Printf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void StatusTxt(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void Error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// While one lives, Printf and StatusTxt say nothing on this thread: for work done
// again on a sample of itself (a build's estimate builds a part of the build), whose
// messages the work says once itself.
class QuietScope {
  public:
    QuietScope();
    ~QuietScope();
    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;
};
// Whether the user asked the work under way to stop: the long loops of the model (a
// build, its estimate) ask now and then, and a work asked to stop leaves what it was to
// change as it was. False without a sink.
bool StopAsked();
// Shows msg verbatim (never as a format) and reads one value with fmt into p.
int Scanf(const char* msg, const char* fmt, void* p);
// The message being written when the log panel overflowed.
const std::string& lastMessage();
// Log-panel overflow: the panel text without its first ten lines and without the
// unfinished last line the failed append left, followed by message. The program
// calls it with lastMessage() and puts the result back into the panel.
std::string redoText(const std::string& panelText, const std::string& message);

}  // namespace zkLog
