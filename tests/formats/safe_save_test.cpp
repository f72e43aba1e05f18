// Saving a project and exporting a structure onto what the name stands for: read-only
// files, other users' files, symbolic and hard links, the longest names a folder takes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "formats/project_writer.h"
#include "model/core/safe_file.h"
#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "tests/file_size_limit.h"

namespace {

// An id no test machine gives its test user.
const uid_t kStranger = 54321;
// The ordinary user and group that root becomes to save as someone else.
const uid_t kNobody = 65534;
const gid_t kNogroup = 65534;

const char* const kReadOnly0444 =
    "The file is marked read-only (mode 0444); change its mode or save under another name";

std::string slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct stat statOf(const std::string& path) {
    struct stat st = {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

// The type bits of what a name leads to; 0 when it leads nowhere.
mode_t kindOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Names in a folder, hidden ones included, one per line in ls order.
std::string listing(const std::string& dir) {
    std::string out;
    FILE* p = ::popen(("ls -A '" + dir + "'").c_str(), "r");
    char buf[512];
    while (p && std::fgets(buf, sizeof buf, p)) out += buf;
    if (p) ::pclose(p);
    return out;
}

}  // namespace

TEST(SaveTarget, PermissionBitsOfTheWritersClassDecide) {
    const WriterIds me{1000, 100, {27, 44}};
    const WriterIds root{0, 0, {}};
    const struct {
        const char* name;
        mode_t mode;
        uid_t owner;
        gid_t group;
        WriterIds writer;
        int refusal;
    } cases[] = {
        {"own file rw", S_IFREG | 0644, 1000, 100, me, 0},
        {"own file read-only", S_IFREG | 0444, 1000, 100, me, EACCES},
        {"own file, only others may write", S_IFREG | 0466, 1000, 100, me, EACCES},
        {"group file, group may write", S_IFREG | 0664, 5, 100, me, 0},
        {"file of a further group", S_IFREG | 0664, 5, 44, me, 0},
        {"group file, group may not write", S_IFREG | 0646, 5, 100, me, EACCES},
        {"another user's file", S_IFREG | 0644, 5, 5, me, EACCES},
        {"another user's file, all may write", S_IFREG | 0666, 5, 5, me, 0},
        {"root: read-only file of its own", S_IFREG | 0444, 0, 0, root, EACCES},
        {"root: its own file", S_IFREG | 0644, 0, 0, root, 0},
        {"root: another user's file", S_IFREG | 0644, 1000, 100, root, 0},
        {"root: another user's read-only file", S_IFREG | 0444, 1000, 100, root, EACCES},
        {"root: file only its group and others may write", S_IFREG | 0466, 1000, 100, root, EACCES},
        {"root: file only its owner may touch", S_IFREG | 0200, 1000, 100, root, 0},
        {"folder", S_IFDIR | 0777, 1000, 100, me, EISDIR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeRefusal(c.mode, c.owner, c.group, c.writer), c.refusal) << c.name;
}

TEST(SaveTarget, TemporaryNameIsShortAndBesideTheTarget) {
    const std::string longName(255, 'n');
    for (const std::string& target : {"/data/" + longName, longName, std::string("/x.zlk")}) {
        std::string t = temporaryPattern(target);
        std::string folder =
            target.find('/') == std::string::npos
                ? "."
                : (target.rfind('/') == 0 ? "" : target.substr(0, target.rfind('/')));
        EXPECT_EQ(t.substr(0, folder.size() + 1), folder + "/") << t;
        EXPECT_LE(t.size() - folder.size() - 1, 10u) << t;
        EXPECT_EQ(t.substr(t.size() - 6), "XXXXXX");
    }
}

class SafeSave : public ::testing::Test {
  protected:
    void SetUp() override {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        old_ = zkLog::setSink(&sink_);
        char t[] = "/tmp/zelk_save_XXXXXX";
        dir_ = std::string(mkdtemp(t)) + "/";
        char r[] = "/tmp/zelk_save_ref_XXXXXX";
        ref_ = std::string(mkdtemp(r)) + "/";
        Crystal& c = *scene_.crystals[0];
        c.cell.a = c.cell.b = c.cell.c = 5;
        c.cell.alpha = c.cell.beta = c.cell.gamma = 90;
    }
    void TearDown() override {
        zkLog::setSink(old_);
        for (const std::string& d : {dir_, ref_})
            std::system(("chmod -R u+w '" + d + "' 2>/dev/null; rm -rf '" + d + "'").c_str());
    }

    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_, ref_;
    Scene scene_{1};
};

// Both ways of writing a file from the File menu, with the start of what each writes.
struct Writer {
    const char* name;
    std::function<int(const std::string&, Scene&)> write;
    const char* starts;
};

const Writer kWriters[] = {
    {"Save", [](const std::string& p, Scene& s) { return save_data(p, s); },
     "#ZELK_FORMAT_VERSION"},
    {"Export CIF", [](const std::string& p, Scene& s) { return export_data(0, 0, p, s); },
     "#====="},
};

TEST_F(SafeSave, RefusedTargetsAreLeftAsTheyWere) {
    const struct {
        const char* name;
        std::function<std::string(const std::string& dir)> make;  // returns the target
        const char* reason;
    } cases[] = {
        {"read-only file",
         [](const std::string& d) {
             put(d + "ro.zlk", "old\n");
             ::chmod((d + "ro.zlk").c_str(), 0444);
             return d + "ro.zlk";
         },
         kReadOnly0444},
        {"link to a read-only file",
         [](const std::string& d) {
             put(d + "ro.zlk", "old\n");
             ::chmod((d + "ro.zlk").c_str(), 0444);
             EXPECT_EQ(::symlink("ro.zlk", (d + "link.zlk").c_str()), 0);
             return d + "link.zlk";
         },
         kReadOnly0444},
        {"another user's read-only file",
         [](const std::string& d) {
             put(d + "theirs.zlk", "old\n");
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown((d + "theirs.zlk").c_str(), kStranger, kStranger), 0);
             }
             ::chmod((d + "theirs.zlk").c_str(), 0444);
             return d + "theirs.zlk";
         },
         kReadOnly0444},
        {"file only others may write",
         [](const std::string& d) {
             put(d + "odd.zlk", "old\n");
             ::chmod((d + "odd.zlk").c_str(), 0466);
             return d + "odd.zlk";
         },
         "The file is marked read-only (mode 0466); change its mode or save under another name"},
        {"named pipe",
         [](const std::string& d) {
             EXPECT_EQ(::mkfifo((d + "pipe.zlk").c_str(), 0666), 0);
             return d + "pipe.zlk";
         },
         "It is a named pipe, not a regular file"},
        {"link to a named pipe",
         [](const std::string& d) {
             EXPECT_EQ(::mkfifo((d + "pipe").c_str(), 0666), 0);
             EXPECT_EQ(::symlink("pipe", (d + "link.zlk").c_str()), 0);
             return d + "link.zlk";
         },
         "It is a named pipe, not a regular file"},
        {"folder that is gone", [](const std::string& d) { return d + "gone/x.zlk"; },
         "No such file or directory"},
        {"a folder",
         [](const std::string& d) {
             ::mkdir((d + "sub.zlk").c_str(), 0755);
             return d + "sub.zlk";
         },
         "Is a directory"},
        {"links in a ring",
         [](const std::string& d) {
             EXPECT_EQ(::symlink("b.zlk", (d + "a.zlk").c_str()), 0);
             EXPECT_EQ(::symlink("a.zlk", (d + "b.zlk").c_str()), 0);
             return d + "a.zlk";
         },
         "Too many levels of symbolic links"},
        {"device (made only by root)",
         [](const std::string& d) {
             // A copy of /dev/null: a save that wrongly replaced it harms nothing.
             if (::mknod((d + "null.zlk").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return std::string();
             return d + "null.zlk";
         },
         "It is a device, not a regular file"},
    };
    for (const Writer& w : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            std::system(("chmod -R u+w '" + dir_ + "'; rm -rf '" + dir_ + "'*").c_str());
            sink_.errors.clear();
            const std::string target = c.make(dir_);
            if (target.empty()) continue;
            const std::string before = listing(dir_);
            const mode_t kind = kindOf(target);
            // A pipe is read without waiting, and held open so that a save that wrongly
            // opened it would neither block nor go unseen.
            const int pipe = S_ISFIFO(kind) ? ::open(target.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            const std::string content = S_ISREG(kind) ? slurp(target) : std::string();
            EXPECT_EQ(w.write(target, scene_), 0);
            ASSERT_EQ(sink_.errors.size(), 1u);
            EXPECT_NE(sink_.errors[0].find(target), std::string::npos) << sink_.errors[0];
            EXPECT_NE(sink_.errors[0].find(std::string("\n") + c.reason + "."), std::string::npos)
                << sink_.errors[0];
            EXPECT_EQ(kindOf(target), kind) << "still the same kind of file";
            if (S_ISREG(kind)) {
                EXPECT_TRUE(slurp(target) == content) << "the file is as it was";
            }
            if (pipe >= 0) {
                char b;
                EXPECT_LE(::read(pipe, &b, 1), 0) << "nothing written into the pipe";
                ::close(pipe);
            }
            EXPECT_EQ(listing(dir_), before) << "nothing written beside it";
        }
    }
}

TEST_F(SafeSave, WrittenTargetsKeepTheirLinks) {
    const std::string name255(255, 'n'), name249 = std::string(245, 'm') + ".zlk";
    const struct {
        const char* name;
        std::function<void(const std::string& dir)> make;
        const char* target;                // the name written to
        std::vector<std::string> written;  // names that show the new content afterwards
        std::vector<std::string> links;    // names that must still be symbolic links
    } cases[] = {
        {"new file", [](const std::string&) {}, "new.zlk", {"new.zlk"}, {}},
        {"own file",
         [](const std::string& d) { put(d + "own.zlk", "old\n"); },
         "own.zlk",
         {"own.zlk"},
         {}},
        {"link to a file",
         [](const std::string& d) {
             put(d + "real.zlk", "old\n");
             EXPECT_EQ(::symlink((d + "real.zlk").c_str(), (d + "link.zlk").c_str()), 0);
         },
         "link.zlk",
         {"real.zlk", "link.zlk"},
         {"link.zlk"}},
        {"relative links in a chain into a sub-folder",
         [](const std::string& d) {
             ::mkdir((d + "sub").c_str(), 0755);
             put(d + "sub/real.zlk", "old\n");
             EXPECT_EQ(::symlink("sub/real.zlk", (d + "b.zlk").c_str()), 0);
             EXPECT_EQ(::symlink("b.zlk", (d + "a.zlk").c_str()), 0);
         },
         "a.zlk",
         {"sub/real.zlk", "a.zlk", "b.zlk"},
         {"a.zlk", "b.zlk"}},
        {"link to a file not yet there",
         [](const std::string& d) {
             ::mkdir((d + "sub").c_str(), 0755);
             EXPECT_EQ(::symlink("sub/later.zlk", (d + "link.zlk").c_str()), 0);
         },
         "link.zlk",
         {"sub/later.zlk", "link.zlk"},
         {"link.zlk"}},
        {"file with a second hard link",
         [](const std::string& d) {
             put(d + "one.zlk", "old\n");
             EXPECT_EQ(::link((d + "one.zlk").c_str(), (d + "two.zlk").c_str()), 0);
         },
         "one.zlk",
         {"one.zlk", "two.zlk"},
         {}},
        {"hard link longer than its new content",
         [](const std::string& d) {
             put(d + "one.zlk", std::string(1 << 20, 'x'));
             EXPECT_EQ(::link((d + "one.zlk").c_str(), (d + "two.zlk").c_str()), 0);
         },
         "two.zlk",
         {"one.zlk", "two.zlk"},
         {}},
        {"name of 255 bytes", [](const std::string&) {}, name255.c_str(), {name255}, {}},
        {"name of 249 bytes, existing",
         [&](const std::string& d) { put(d + name249, "old\n"); },
         name249.c_str(),
         {name249},
         {}},
    };
    for (const Writer& w : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            std::system(("rm -rf '" + dir_ + "'*").c_str());
            sink_.errors.clear();
            c.make(dir_);
            const std::string before = listing(dir_);
            // What the writer gives a new file of the same name: every name must show
            // exactly that, to the last byte, whatever was there before.
            std::system(("rm -rf '" + ref_ + "'*").c_str());
            ASSERT_EQ(w.write(ref_ + c.target, scene_), 1);
            const std::string content = slurp(ref_ + c.target);
            ASSERT_EQ(content.rfind(w.starts, 0), 0u) << content.substr(0, 40);
            ASSERT_EQ(w.write(dir_ + c.target, scene_), 1)
                << (sink_.errors.empty() ? "" : sink_.errors[0]);
            EXPECT_TRUE(sink_.errors.empty());
            for (const std::string& n : c.written) {
                EXPECT_TRUE(slurp(dir_ + n) == content) << n;
                EXPECT_EQ(statOf(dir_ + n).st_size, (off_t)content.size()) << n;
            }
            for (const std::string& n : c.links) EXPECT_TRUE(isLink(dir_ + n)) << n;
            if (c.written.size() == 2 && c.links.empty()) {
                struct stat a = statOf(dir_ + c.written[0]), b = statOf(dir_ + c.written[1]);
                EXPECT_EQ(a.st_ino, b.st_ino) << "still one file under two names";
                EXPECT_EQ(a.st_nlink, 2u);
            }
            if (!before.empty()) {
                EXPECT_EQ(listing(dir_), before) << "no temporary left";
            }
        }
    }
}

namespace {

// Sites enough for a project larger than the file-size limits of the tests.
void addSites(Crystal& c, int n) {
    for (int i = 0; i < n; ++i) {
        ATOMTYPE* s = new ATOMTYPE();
        std::snprintf(s->label, sizeof s->label, "Si%u", (unsigned)i % 100000u);
        std::snprintf(s->symbol, sizeof s->symbol, "Si");
        s->occ = 1;
        c.sites.push_back(s);
    }
}

}  // namespace

// A save that fails part way (as on a full disk) leaves a hard-linked file whole.
TEST_F(SafeSave, FailedSaveKeepsAHardLinkedFile) {
    addSites(*scene_.crystals[0], 2000);
    put(dir_ + "one.zlk", "old contents\n");
    ASSERT_EQ(::link((dir_ + "one.zlk").c_str(), (dir_ + "two.zlk").c_str()), 0);
    int r;
    {
        FileSizeLimit limit(4096);
        r = save_data(dir_ + "two.zlk", scene_);
    }
    EXPECT_EQ(r, 0);
    EXPECT_EQ(slurp(dir_ + "one.zlk"), "old contents\n");
    EXPECT_EQ(statOf(dir_ + "two.zlk").st_nlink, 2u);
    EXPECT_EQ(listing(dir_), "one.zlk\ntwo.zlk\n");
    ASSERT_EQ(sink_.errors.size(), 1u);
    EXPECT_NE(sink_.errors[0].find("File too large."), std::string::npos) << sink_.errors[0];
}

// Under a file-size limit the program sets at start-up, a save beyond it fails with a
// message and leaves no temporary, and the process goes on: without it, SIGXFSZ would
// end the program and every open document with it. Run in a child, whose limit and
// signal the test runner does not share.
TEST_F(SafeSave, FileSizeLimitFailsTheSaveNotTheProgram) {
    addSites(*scene_.crystals[0], 2000);
    put(dir_ + "kept.zlk", "old contents\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ignoreFileSizeSignal();
        rlimit lim;
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        const int saved = save_data(dir_ + "kept.zlk", scene_);
        const bool said = sink_.errors.size() == 1 &&
                          sink_.errors[0].find("File too large.") != std::string::npos;
        ::_exit(saved == 0 && said ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed with its message";
    EXPECT_EQ(slurp(dir_ + "kept.zlk"), "old contents\n");
    EXPECT_EQ(listing(dir_), "kept.zlk\n");
}

// A save keeps the permissions (and, for root, the owner) of the file it replaces, under
// whichever name it reaches the file.
TEST_F(SafeSave, ModeAndOwnerAreKept) {
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        std::function<void(const std::string& dir)> make;
        const char* target;
        std::vector<std::string> checked;  // names whose file must keep mode and owner
        mode_t mode;
        bool stranger;  // the file belongs to another user (made by root only)
    } cases[] = {
        {"private file",
         [](const std::string& d) {
             put(d + "own.zlk", "old\n");
             ::chmod((d + "own.zlk").c_str(), 0600);
         },
         "own.zlk",
         {"own.zlk"},
         0600,
         false},
        {"private file through a link",
         [](const std::string& d) {
             put(d + "real.zlk", "old\n");
             ::chmod((d + "real.zlk").c_str(), 0600);
             EXPECT_EQ(::symlink("real.zlk", (d + "link.zlk").c_str()), 0);
         },
         "link.zlk",
         {"real.zlk"},
         0600,
         false},
        {"private file with a second hard link",
         [](const std::string& d) {
             put(d + "one.zlk", "old\n");
             ::chmod((d + "one.zlk").c_str(), 0600);
             EXPECT_EQ(::link((d + "one.zlk").c_str(), (d + "two.zlk").c_str()), 0);
         },
         "two.zlk",
         {"one.zlk", "two.zlk"},
         0600,
         false},
        {"file its group may write, executable",
         [](const std::string& d) {
             put(d + "shared.zlk", "old\n");
             ::chmod((d + "shared.zlk").c_str(), 0775);
         },
         "shared.zlk",
         {"shared.zlk"},
         0775,
         false},
        {"another user's ordinary file",
         [](const std::string& d) {
             put(d + "theirs.zlk", "old\n");
             EXPECT_EQ(::chown((d + "theirs.zlk").c_str(), kStranger, kStranger), 0);
             ::chmod((d + "theirs.zlk").c_str(), 0644);
         },
         "theirs.zlk",
         {"theirs.zlk"},
         0644,
         true},
    };
    for (const Writer& w : kWriters) {
        for (const auto& c : cases) {
            if (c.stranger && !root) continue;
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            std::system(("rm -rf '" + dir_ + "'*").c_str());
            sink_.errors.clear();
            c.make(dir_);
            ASSERT_EQ(w.write(dir_ + c.target, scene_), 1)
                << (sink_.errors.empty() ? "" : sink_.errors[0]);
            for (const std::string& n : c.checked) {
                struct stat st = statOf(dir_ + n);
                EXPECT_EQ(st.st_mode & 07777, c.mode) << n;
                EXPECT_EQ(st.st_uid, c.stranger ? kStranger : ::geteuid()) << n;
                EXPECT_EQ(slurp(dir_ + n).rfind(w.starts, 0), 0u) << n;
            }
        }
    }
}

namespace {

struct Outcome {
    int result = -1;     // what the write returned; -1 when the child could not run it
    std::string errors;  // the errors it logged, one per line
};

// Runs a write in a child process that has become the ordinary user nobody, since
// root may write what an ordinary user may not.
Outcome asNobody(const std::function<int()>& write, zkLog::CaptureSink& sink) {
    Outcome o;
    int fds[2];
    if (::pipe(fds) != 0) return o;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        int r = -1;
        if (::setgroups(0, nullptr) == 0 && ::setresgid(kNogroup, kNogroup, kNogroup) == 0 &&
            ::setresuid(kNobody, kNobody, kNobody) == 0) {
            sink.errors.clear();
            r = write();
        }
        std::string text = std::to_string(r) + "\n";
        for (const std::string& e : sink.errors) text += e + "\n";
        ssize_t n = ::write(fds[1], text.data(), text.size());
        ::_exit(n == (ssize_t)text.size() ? 0 : 1);
    }
    ::close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, (size_t)n);
    ::close(fds[0]);
    int status = 0;
    if (pid > 0) ::waitpid(pid, &status, 0);
    const size_t nl = text.find('\n');
    if (nl == std::string::npos) return o;
    o.result = std::atoi(text.substr(0, nl).c_str());
    o.errors = text.substr(nl + 1);
    return o;
}

}  // namespace

// An ordinary user who may write a file saves into it, keeping its owner, group, mode
// and other names, even when the file is another user's or its folder takes no new
// file; what the user may not write is refused with the reason.
TEST_F(SafeSave, OrdinaryUserKeepsTheOwnerOfWhatItMayWrite) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can save as another user";
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    const struct {
        const char* name;
        bool openFolder;  // the folder takes new files from anyone
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* refusal;  // null when the save must succeed
    } cases[] = {
        {"another user's file all may write", true, kStranger, kStranger, 0666, nullptr},
        {"another user's file its group may write", true, kStranger, kNogroup, 0660, nullptr},
        {"own file of a group the user is not in", true, kNobody, kStranger, 0664, nullptr},
        {"another user's writable file in a closed folder", false, kStranger, kStranger, 0666,
         nullptr},
        {"own file in a closed folder", false, kNobody, kNogroup, 0600, nullptr},
        {"another user's file only its owner may write", true, kStranger, kNogroup, 0644,
         "Permission denied"},
        {"own read-only file", true, kNobody, kNogroup, 0444, kReadOnly0444},
    };
    for (const Writer& w : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            std::system(("rm -rf '" + dir_ + "'* '" + ref_ + "'*").c_str());
            const std::string folder = dir_ + "f/", target = folder + "x.zlk";
            ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
            ASSERT_EQ(::chmod(folder.c_str(), c.openFolder ? 0777 : 0755), 0);
            put(target, "old contents\n");
            ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
            ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
            const struct stat before = statOf(target);
            const std::string names = listing(folder);
            ASSERT_EQ(w.write(ref_ + "x.zlk", scene_), 1);

            Outcome o = asNobody([&] { return w.write(target, scene_); }, sink_);

            const struct stat after = statOf(target);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_EQ(after.st_uid, c.owner);
            EXPECT_EQ(after.st_gid, c.group);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(listing(folder), names) << "nothing left beside it";
            if (c.refusal) {
                EXPECT_EQ(o.result, 0);
                EXPECT_NE(o.errors.find(std::string("\n") + c.refusal + ".\n"), std::string::npos)
                    << o.errors;
                EXPECT_EQ(slurp(target), "old contents\n");
            } else {
                EXPECT_EQ(o.result, 1) << o.errors;
                EXPECT_EQ(o.errors, "");
                EXPECT_TRUE(slurp(target) == slurp(ref_ + "x.zlk")) << "the new content, whole";
            }
        }
    }
}

// A file rewritten in place gets the room for its new length before its old content is
// touched: on a disk that holds the new content once but not twice the save fails and
// the file stays whole.
TEST_F(SafeSave, FullDiskLeavesAFileRewrittenInPlaceWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "a small file system needs root";
    const std::string disk = dir_ + "disk";
    ASSERT_EQ(::mkdir(disk.c_str(), 0755), 0);
    if (::mount("zelk_test", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    const std::string one = disk + "/one.zlk", two = disk + "/two.zlk";
    put(one, "old contents\n");
    ASSERT_EQ(::link(one.c_str(), two.c_str()), 0);
    const std::string text(160 * 1024, 'y');
    SafeFile f;
    ASSERT_TRUE(f.open(two)) << f.error();
    ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), f.fp()), text.size());
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.error(), std::strerror(ENOSPC));
    EXPECT_TRUE(slurp(one) == "old contents\n") << "the old content, whole";
    EXPECT_EQ(statOf(one).st_nlink, 2u);
    EXPECT_EQ(listing(disk), "one.zlk\ntwo.zlk\n");
}
