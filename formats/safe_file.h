// Writing a file without ever leaving a truncated one behind: the text goes to a
// temporary file in the target's directory, every write and the close are checked,
// and only then is the temporary renamed over the target.
#pragma once

#include <cstdio>
#include <string>

class SafeFile {
  public:
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile() { discard(); }

    // Creates the temporary file; false (with errno set) when the directory cannot take it
    // or an existing target cannot be written.
    bool open(const std::string& target);
    FILE* fp() const { return f_; }
    // Flushes and closes the temporary and renames it over the target. False when any
    // write failed; the temporary is then removed and the target left as it was.
    bool commit();
    // Closes and removes the temporary (nothing happens to the target).
    void discard();
    // Description of the first failure, for the message shown to the user.
    const std::string& error() const { return error_; }

  private:
    FILE* f_ = nullptr;
    std::string target_, temp_, error_;
};
