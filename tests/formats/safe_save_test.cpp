// Saving a project and exporting a structure onto what the name stands for: read-only
// files, other users' files, symbolic and hard links, the longest names a folder takes.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/exporters.h"
#include "formats/project_writer.h"
#include "formats/safe_file.h"
#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

// An id no test machine gives its test user.
const uid_t kStranger = 54321;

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
        {"root: another user's file", S_IFREG | 0644, 1000, 100, root, EACCES},
        {"folder", S_IFDIR | 0777, 1000, 100, me, EISDIR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(write_refusal(c.mode, c.owner, c.group, c.writer), c.refusal) << c.name;
}

TEST(SaveTarget, TemporaryNameIsShortAndBesideTheTarget) {
    const std::string longName(255, 'n');
    for (const std::string& target : {"/data/" + longName, longName, std::string("/x.zlk")}) {
        std::string t = temporary_pattern(target);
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
        Crystal& c = *scene_.crystals[0];
        c.cell.a = c.cell.b = c.cell.c = 5;
        c.cell.alpha = c.cell.beta = c.cell.gamma = 90;
    }
    void TearDown() override {
        zkLog::setSink(old_);
        std::system(("chmod -R u+w '" + dir_ + "' 2>/dev/null; rm -rf '" + dir_ + "'").c_str());
    }

    zkLog::CaptureSink sink_;
    zkLog::Sink* old_ = nullptr;
    std::string dir_;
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
         "Permission denied"},
        {"link to a read-only file",
         [](const std::string& d) {
             put(d + "ro.zlk", "old\n");
             ::chmod((d + "ro.zlk").c_str(), 0444);
             EXPECT_EQ(::symlink("ro.zlk", (d + "link.zlk").c_str()), 0);
             return d + "link.zlk";
         },
         "Permission denied"},
        {"another user's file in a folder we may write",
         [](const std::string& d) {
             put(d + "theirs.zlk", "old\n");
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown((d + "theirs.zlk").c_str(), kStranger, kStranger), 0);
             }
             ::chmod((d + "theirs.zlk").c_str(), ::geteuid() == 0 ? 0644 : 0444);
             return d + "theirs.zlk";
         },
         "Permission denied"},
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
    };
    for (const Writer& w : kWriters) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ": " + c.name);
            std::system(("chmod -R u+w '" + dir_ + "'; rm -rf '" + dir_ + "'*").c_str());
            sink_.errors.clear();
            const std::string target = c.make(dir_);
            const std::string before = listing(dir_);
            const std::string content = slurp(target);
            EXPECT_EQ(w.write(target, scene_), 0);
            ASSERT_EQ(sink_.errors.size(), 1u);
            EXPECT_NE(sink_.errors[0].find(target), std::string::npos) << sink_.errors[0];
            EXPECT_NE(sink_.errors[0].find(std::string("\n") + c.reason + "."), std::string::npos)
                << sink_.errors[0];
            EXPECT_TRUE(slurp(target) == content) << "the file is as it was";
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
            ASSERT_EQ(w.write(dir_ + c.target, scene_), 1)
                << (sink_.errors.empty() ? "" : sink_.errors[0]);
            EXPECT_TRUE(sink_.errors.empty());
            const std::string content = slurp(dir_ + c.target);
            EXPECT_EQ(content.rfind(w.starts, 0), 0u) << content.substr(0, 40);
            for (const std::string& n : c.written) EXPECT_TRUE(slurp(dir_ + n) == content) << n;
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

// A save that fails part way (as on a full disk) leaves a hard-linked file whole.
TEST_F(SafeSave, FailedSaveKeepsAHardLinkedFile) {
    Crystal& c = *scene_.crystals[0];
    for (int i = 0; i < 2000; ++i) {
        ATOMTYPE* s = new ATOMTYPE();
        std::snprintf(s->label, sizeof s->label, "Si%d", i);
        std::snprintf(s->symbol, sizeof s->symbol, "Si");
        s->occ = 1;
        c.sites.push_back(s);
    }
    put(dir_ + "one.zlk", "old contents\n");
    ASSERT_EQ(::link((dir_ + "one.zlk").c_str(), (dir_ + "two.zlk").c_str()), 0);
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int r = save_data(dir_ + "two.zlk", scene_);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(slurp(dir_ + "one.zlk"), "old contents\n");
    EXPECT_EQ(statOf(dir_ + "two.zlk").st_nlink, 2u);
    EXPECT_EQ(listing(dir_), "one.zlk\ntwo.zlk\n");
    ASSERT_EQ(sink_.errors.size(), 1u);
    EXPECT_NE(sink_.errors[0].find("File too large."), std::string::npos) << sink_.errors[0];
}
