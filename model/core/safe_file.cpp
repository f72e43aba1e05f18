#include "model/core/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdio>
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

// What a save would destroy in a file that is not a regular one; empty for a regular file.
std::string kindProblem(mode_t mode) {
    if (S_ISREG(mode)) return std::string();
    if (S_ISFIFO(mode)) return "It is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "It is a device, not a regular file";
    if (S_ISSOCK(mode)) return "It is a socket, not a regular file";
    return "It is not a regular file";
}

// An unnamed file for the new content of a target whose folder takes no new file.
int anonymousTemporary() {
    const char* env = std::getenv("TMPDIR");
    const std::string dir = env && *env ? env : "/tmp";
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string name = dir + "/.zkXXXXXX";
    fd = ::mkstemp(&name[0]);
    if (fd >= 0) ::unlink(name.c_str());
    return fd;
}

}  // namespace

std::string followLinks(const std::string& path, int& err) {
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

int writeRefusal(mode_t mode, uid_t owner, gid_t group, const WriterIds& writer) {
    if (S_ISDIR(mode)) return EISDIR;
    mode_t bit = S_IWOTH;
    if (writer.uid == owner || writer.uid == 0)
        bit = S_IWUSR;
    else if (writer.gid == group ||
             std::find(writer.groups.begin(), writer.groups.end(), group) != writer.groups.end())
        bit = S_IWGRP;
    return (mode & bit) ? 0 : EACCES;
}

std::string temporaryPattern(const std::string& target) {
    return folderOf(target) + "/.zk" + "XXXXXX";
}

bool SafeFile::fail(int err) {
    return refuse(err, std::strerror(err));
}

bool SafeFile::refuse(int err, const std::string& why) {
    error_ = why;
    errno = err;
    return false;
}

bool SafeFile::open(const std::string& target) {
    discard();
    error_.clear();
    inPlace_ = false;
    int err = 0;
    target_ = followLinks(target, err);
    if (err) return fail(err);
    struct stat st;
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists) {
        if (S_ISDIR(st.st_mode)) return fail(EISDIR);
        std::string kind = kindProblem(st.st_mode);
        if (!kind.empty()) return refuse(EINVAL, kind);
        const WriterIds me = currentWriter();
        if (int refused = writeRefusal(st.st_mode, st.st_uid, st.st_gid, me)) {
            // Root, and the owner, could write it but for the mark: say what stops them.
            if (me.uid != 0 && me.uid != st.st_uid) return fail(refused);
            char why[128];
            std::snprintf(why, sizeof why,
                          "The file is marked read-only (mode %04o); change its mode or save "
                          "under another name",
                          (unsigned)(st.st_mode & 07777));
            return refuse(refused, why);
        }
        // What the bits cannot tell: a read-only file system, access lists.
        if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) return fail(errno);
        inPlace_ = st.st_nlink > 1;
    }
    temp_ = temporaryPattern(target_);
    int fd = ::mkstemp(&temp_[0]);
    if (fd < 0 && exists && (errno == EACCES || errno == EPERM)) {
        temp_.clear();
        inPlace_ = true;
        fd = anonymousTemporary();
    }
    if (fd < 0) {
        int e = errno;
        temp_.clear();
        return fail(e);
    }
    if (exists) {
        // A writer who may not hand the new file to the old one's owner and group
        // rewrites the old file, which keeps them.
        if (!inPlace_ && ::fchown(fd, st.st_uid, st.st_gid) != 0) inPlace_ = true;
        // In place the temporary is never seen under the target's name: it stays private.
        if (!inPlace_) ::fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
    }
    f_ = ::fdopen(fd, "w+");
    if (!f_) {
        int e = errno;
        ::close(fd);
        if (!temp_.empty()) ::remove(temp_.c_str());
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
    // Never blocks on, nor takes the terminal of, a file swapped for a pipe or a device
    // since it was looked at; such a file is left alone.
    int dst = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (dst < 0) return fail(errno);
    struct stat ds;
    if (::fstat(dst, &ds) != 0) {
        int e = errno;
        ::close(dst);
        return fail(e);
    }
    if (!S_ISREG(ds.st_mode)) {
        ::close(dst);
        return refuse(EINVAL, kindProblem(ds.st_mode));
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
    if ((!ok || inPlace_) && !temp_.empty()) std::remove(temp_.c_str());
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

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}
