// Line readers shared by all file readers (LF, CR and CR LF alike) and the
// conversion of stored paths between absolute and relative form.
#pragma once

#include <cstdio>
#include <string>

// Longest line any text file may hold. Reading a longer line stops the stream there
// (it then reads as ended) and records the fault with the innermost LineLimitScope.
const size_t kMaxLineLength = 1u << 20;

// Opens a text file for reading: only a regular file (a pipe, device or directory
// is refused, and the open itself never blocks). Null, with errno set (ENXIO for
// a file that is not regular), when it cannot. Close it with close_text_file.
FILE* open_text_file(const std::string& path);
// Closes a stream of open_text_file and forgets what was kept about it; returns what
// fclose returns. A null stream is ignored (0).
int close_text_file(FILE* f);
// How many streams of open_text_file are open (what the registry holds).
size_t open_text_file_count();

// Reading a file of millions of lines takes seconds: every so many lines of a stream of
// open_text_file the line readers ask whether the user asked the work to stop
// (zkLog::StopAsked()), and once asked the stream reads as ended, as after an over-long
// line, so that every reader stops at once.
const long kLinesBetweenStopChecks = 4096;

// Collects the first over-long line met by the reads made while it lives, and whether the
// reading was stopped at the user's asking; scopes nest and a fault goes to the innermost
// one only.
class LineLimitScope {
  public:
    LineLimitScope();
    ~LineLimitScope();
    LineLimitScope(const LineLimitScope&) = delete;
    LineLimitScope& operator=(const LineLimitScope&) = delete;
    bool exceeded() const { return line_ > 0; }
    // The user asked the reading to stop: what was read is part of the file only.
    bool stopped() const { return stopped_; }
    // The message naming the file and the line; empty when no line was too long.
    std::string message() const;

  private:
    friend void note_overlong_line(FILE* f);
    friend void note_stop(FILE* f);
    LineLimitScope* outer_;
    long line_ = 0;
    bool stopped_ = false;
    std::string path_;
};

// A NUL has no place in a text file. Read through a C string it would end the line
// there in silence ("5<NUL>.64" read as 5), so the line readers put SUB in its place,
// the control character meant to stand for an invalid one: no part of a number, a word
// or a line end.
const char kNulStandIn = '\x1a';

// Reads one line into s without its line end; returns its length. A line longer
// than kMaxLineLength is cut there and ends the stream. A NUL byte is read as SUB
// (0x1a), which ends neither the line nor, read as a C string, the text.
int read_text_line(std::string& s, FILE* f);
// True when a character is left to read; false at the end of the stream (its
// end-of-file indicator then set).
bool text_left(FILE* f);
// Reads one line into buf, at most len - 1 characters with a final "\n" when room is
// left; the rest of an over-long line is consumed and dropped (up to kMaxLineLength,
// beyond which the stream ends as for read_text_line); a NUL byte is read as SUB, as
// there. Returns buf.
char* get_line(char* buf, int len, FILE* f);
// A path stored relative to the file base becomes absolute ("." and ".." resolved).
void toAbsolutePath(std::string& path, const std::string& base);
// An absolute path becomes relative to the directory of the file base.
void toRelativePath(std::string& path, const std::string& base);
