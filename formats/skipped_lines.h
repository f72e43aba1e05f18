// The lines, rows or sites a read leaves out. Each had a log line of its own: a file
// of a million lines that are no atoms (an XYZ with the element last) then held the
// window for a minute and a half writing them. The first few are named, the rest
// counted and said in one line when the read ends.
#pragma once

#include <cstddef>
#include <string>

class SkippedLines {
  public:
    // How many are named.
    static const size_t kNamed = 5;

    // summary says what was left out and what became of it, for the closing line:
    // "lines that are no atoms were not read" gives "995 more lines that are no atoms
    // were not read (1000 in all)."
    explicit SkippedLines(std::string summary) : summary_(std::move(summary)) {}
    // Says the count, unless finish did.
    ~SkippedLines() { finish(); }
    SkippedLines(const SkippedLines&) = delete;
    SkippedLines& operator=(const SkippedLines&) = delete;

    // Counts one more left out; true when it is to be named (the caller then logs it),
    // so that the ones only counted cost no message text.
    bool name() { return ++count_ <= kNamed; }
    // Logs how many were counted without a name, once; nothing when all were named.
    void finish();
    size_t count() const { return count_; }

  private:
    std::string summary_;
    size_t count_ = 0;
    bool finished_ = false;
};
