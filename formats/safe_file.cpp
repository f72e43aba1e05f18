#include "formats/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Linux gives up after 40 links in a row; so do we.
const int kMaxLinks = 40;

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

WriterIds currentWriter() {
    WriterIds w{::geteuid(), ::getegid(), {}};
    int n = ::getgroups(0, nullptr);
    if (n > 0) {
        w.groups.resize((size_t)n);
        n = ::getgroups(n, w.groups.data());
        w.groups.resize(n > 0 ? (size_t)n : 0);
    }
    return w;
}

bool writeAll(int fd, const char* p, size_t n, off_t at) {
    while (n > 0) {
        ssize_t k = ::pwrite(fd, p, n, at);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) {
            if (k == 0) errno = EIO;
            return false;
        }
        p += k;
        n -= (size_t)k;
        at += k;
    }
    return true;
}

}  // namespace

std::string follow_links(const std::string& path, int& err) {
    err = 0;
    std::string p = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::string to(st.st_size > 0 ? (size_t)st.st_size + 1 : 4096, '\0');
        ssize_t n = ::readlink(p.c_str(), &to[0], to.size());
        if (n < 0) return p;  // gone meanwhile: the name itself is the file
        to.resize((size_t)n);
        p = (!to.empty() && to[0] == '/') ? to : folderOf(p) + "/" + to;
    }
    err = ELOOP;
    return std::string();
}

int write_refusal(mode_t mode, uid_t owner, gid_t group, const WriterIds& writer) {
    if (S_ISDIR(mode)) return EISDIR;
    mode_t bit = S_IWOTH;
    if (writer.uid == owner)
        bit = S_IWUSR;
    else if (writer.gid == group ||
             std::find(writer.groups.begin(), writer.groups.end(), group) != writer.groups.end())
        bit = S_IWGRP;
    return (mode & bit) ? 0 : EACCES;
}

std::string temporary_pattern(const std::string& target) {
    return folderOf(target) + "/.zk" + "XXXXXX";
}

bool SafeFile::fail(int err) {
    error_ = std::strerror(err);
    errno = err;
    return false;
}

bool SafeFile::open(const std::string& target) {
    discard();
    error_.clear();
    inPlace_ = false;
    int err = 0;
    target_ = follow_links(target, err);
    if (err) return fail(err);
    struct stat st;
    bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists) {
        if (int refused = write_refusal(st.st_mode, st.st_uid, st.st_gid, currentWriter()))
            return fail(refused);
        // What the bits cannot tell: a read-only file system, access lists.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
        inPlace_ = S_ISREG(st.st_mode) && st.st_nlink > 1;
    }
    temp_ = temporary_pattern(target_);
    int fd = ::mkstemp(&temp_[0]);
    if (fd < 0) {
        temp_.clear();
        return fail(errno);
    }
    // Keep the owner and permissions of the file being replaced; a new file gets the
    // usual ones. An ordinary user may not give a file away: then the saver owns it.
    mode_t mode = 0666;
    if (exists) {
        if (::fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd, mode);
    f_ = ::fdopen(fd, "w+");
    if (!f_) {
        int e = errno;
        ::close(fd);
        ::remove(temp_.c_str());
        temp_.clear();
        return fail(e);
    }
    return true;
}

// Copies the finished temporary over the target's own content. The room for the new
// length is taken first, so that a full disk refuses the save with the file as it was;
// then the content is written from the start and the file cut to its new length.
bool SafeFile::copyInPlace() {
    int src = fileno(f_);
    struct stat ss;
    if (::fstat(src, &ss) != 0) return fail(errno);
    int dst = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    if (dst < 0) return fail(errno);
    struct stat ds;
    if (::fstat(dst, &ds) != 0) {
        int e = errno;
        ::close(dst);
        return fail(e);
    }
    if (ss.st_size > ds.st_size) {
        int e = ::posix_fallocate(dst, 0, ss.st_size);
        if (e != 0) {
            // Emulated reservation may have lengthened the file: give it its old length.
            if (::ftruncate(dst, ds.st_size) != 0) errno = 0;
            ::close(dst);
            return fail(e);
        }
    }
    std::vector<char> buf(1 << 16);
    off_t at = 0;
    bool ok = true;
    while (ok) {
        ssize_t n = ::pread(src, buf.data(), buf.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ok = writeAll(dst, buf.data(), (size_t)n, at);
        at += n;
    }
    ok = ok && ::ftruncate(dst, ss.st_size) == 0 && ::fsync(dst) == 0;
    int e = errno;
    if (::close(dst) != 0 && ok) {
        ok = false;
        e = errno;
    }
    return ok ? true : fail(e);
}

bool SafeFile::commit() {
    if (!f_) return false;
    bool ok = std::fflush(f_) == 0 && !std::ferror(f_);
    if (!ok && error_.empty()) fail(errno ? errno : EIO);
    if (ok && ::fsync(fileno(f_)) != 0 && errno != EINVAL) ok = fail(errno);
    if (ok && inPlace_) ok = copyInPlace();
    if (std::fclose(f_) != 0 && ok) ok = fail(errno);
    f_ = nullptr;
    if (ok && !inPlace_ && std::rename(temp_.c_str(), target_.c_str()) != 0) ok = fail(errno);
    if (!ok || inPlace_) std::remove(temp_.c_str());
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
