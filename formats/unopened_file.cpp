#include "formats/unopened_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// The reasons of the readers name the file whole, or a long path by its two ends around
// "...".
bool namesFile(const std::string& reason, const std::string& path) {
    if (reason.find(path) != std::string::npos) return true;
    const size_t end = 15;
    return path.size() > 2 * end && reason.find("...") != std::string::npos &&
           reason.find(path.substr(path.size() - end)) != std::string::npos;
}

}  // namespace

std::string unopenedMessage(const std::string& path, const std::string& reason) {
    // stat and access open nothing: a named pipe is judged without waiting for a writer.
    struct stat st;
    const bool found = ::stat(path.c_str(), &st) == 0;
    if (found && S_ISREG(st.st_mode) && ::access(path.c_str(), R_OK) == 0) return std::string();
    const int err = errno;
    std::string why = reason;
    if (why.empty())
        why = found && !S_ISREG(st.st_mode) ? "It is not a regular file."
                                            : std::string(std::strerror(err)) + ".";
    std::string body;
    if (!namesFile(why, path)) body += " " + path + "\n\n";
    return "The file could not be opened!\n\n" + body + why + "\n";
}
