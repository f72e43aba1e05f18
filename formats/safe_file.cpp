#include "formats/safe_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

bool SafeFile::open(const std::string& target) {
    discard();
    error_.clear();
    target_ = target;
    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && (S_ISDIR(st.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
        if (S_ISDIR(st.st_mode)) errno = EISDIR;
        error_ = std::strerror(errno);
        return false;
    }
    temp_ = target + ".XXXXXX";
    int fd = ::mkstemp(&temp_[0]);
    if (fd < 0) {
        error_ = std::strerror(errno);
        temp_.clear();
        return false;
    }
    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    mode_t mode = 0666;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd, mode);
    f_ = ::fdopen(fd, "w");
    if (!f_) {
        error_ = std::strerror(errno);
        ::close(fd);
        ::remove(temp_.c_str());
        temp_.clear();
        return false;
    }
    return true;
}

bool SafeFile::commit() {
    if (!f_) return false;
    bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    if (!ok && error_.empty()) error_ = std::strerror(errno ? errno : EIO);
    if (ok && ::fsync(fileno(f_)) != 0 && errno != EINVAL) {
        ok = false;
        error_ = std::strerror(errno);
    }
    if (std::fclose(f_) != 0 && ok) {
        ok = false;
        error_ = std::strerror(errno);
    }
    f_ = nullptr;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) != 0) {
        ok = false;
        error_ = std::strerror(errno);
    }
    if (!ok) std::remove(temp_.c_str());
    temp_.clear();
    return ok;
}

void SafeFile::discard() {
    if (f_) {
        std::fclose(f_);
        f_ = nullptr;
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        temp_.clear();
    }
}
