// Writing a file without ever leaving a truncated one behind: the text goes to a
// temporary file, every write and the close are checked, and only then does it take
// the target's place.
//
// The target is the file the name leads to: a symbolic link is followed, so the link
// stays and its target gets the new content. Only regular files are replaced: a named
// pipe, a device or a socket is refused without being opened. The temporary normally
// lies in the target's folder and is renamed over it. A rename would lose what belongs
// to the old file rather than to the name: its further hard links, and an owner or
// group that the writer cannot give a new file. Such a file is rewritten in place
// instead (after the new text is complete and its room on the disk is taken), and so
// is a writable file in a folder the writer may not add a file to.
//
// An existing file is replaced only when its permission bits let the writer write it.
// Root may write any file except one marked read-only (no write bit for its owner):
// a save never overwrites that, although root could.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

class SafeFile {
  public:
    SafeFile() = default;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile() { discard(); }

    // Creates the temporary file; false (with errno set and error() filled) when the
    // directory cannot take it or an existing target may not be written.
    bool open(const std::string& target);
    FILE* fp() const { return f_; }
    // Flushes and closes the temporary and puts it in the target's place. False when any
    // write failed; the temporary is then removed and the target left as it was.
    bool commit();
    // Closes and removes the temporary (nothing happens to the target).
    void discard();
    // Description of the first failure (the system's text for the error), for the
    // message shown to the user.
    const std::string& error() const { return error_; }

  private:
    bool fail(int err);
    bool refuse(int err, const std::string& why);
    bool copyInPlace();

    FILE* f_ = nullptr;
    std::string target_, temp_, error_;
    bool inPlace_ = false;
};

// Lets a write beyond the file-size limit (ulimit -f) fail with EFBIG, which the writer
// reports and cleans up after, instead of raising SIGXFSZ, which would end the program
// with every open document. Called once at start-up.
void ignoreFileSizeSignal();

// The file a name leads to: symbolic links of the last component followed to their end
// (a link to a file that does not exist yet leads to that name). Empty with err set
// (ELOOP) for a chain of links that never ends.
std::string followLinks(const std::string& path, int& err);

// Whether the permission bits of a file (mode, owner, group) let a writer with the
// given user, group and further groups write it: 0 when they do, else the reason
// (EISDIR, EACCES). The bits of the writer's class decide; for root, the owner's.
struct WriterIds {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};
int writeRefusal(mode_t mode, uid_t owner, gid_t group, const WriterIds& writer);

// The pattern of the temporary file for target (for mkstemp): a short name in the
// target's folder, so that any name the folder takes can be saved.
std::string temporaryPattern(const std::string& target);
