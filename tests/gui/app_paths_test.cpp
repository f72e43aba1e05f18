/*
 * Checks how the program finds its own directory and, from that, its settings file.
 * findProgramPath turns the name the program was started by and a PATH string into a file path,
 * following links, and programDirOf cuts that down to a directory. GetPrefvar then reads the
 * defaults from the directory in progvar and leaves the chosen settings path in prefvar. Both are
 * globals, so progvar must be set before the call, and a fixture restores the two after each test.
 * The files stand in scratch directories.
 */
#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "mainwin/window/app_paths.h"
#include "model/core/settings.h"

namespace {

// A scratch directory removed with everything in it.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the final name into its argument, hence an array and not a literal.
        char tmpl[] = "/tmp/zkpathsXXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    // Creates the missing parent directories first, and returns the full path; the stream is
    // closed before the return, so the text is on file for the caller.
    std::string file(const std::string& rel, const std::string& text = "x") const {
        std::string p = path + "/" + rel;
        std::system(("mkdir -p \"$(dirname '" + p + "')\"").c_str());
        std::ofstream(p) << text;
        return p;
    }
};

std::string readAll(const std::string& p) {
    std::ifstream in(p);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(AppProgramDir, Argv0NamingAFileIsUsedDirectly) {
    TempDir t;
    std::string exe = t.file("bin/prog");
    EXPECT_EQ(findProgramPath(exe, "/nowhere"), exe);
    EXPECT_EQ(programDirOf(exe), t.path + "/bin/");
}

TEST(AppProgramDir, PathPiecesSplitAtColonAndSemicolon) {
    TempDir t;
    t.file("y/prog");
    // Splits into /usr/local/nothing, x/bin, an empty piece and y; neither of the first two exists
    // here.
    std::string env = "/usr/local/nothing:" + t.path + "/x/bin;;" + t.path + "/y";
    EXPECT_EQ(findProgramPath("prog", env.c_str()), t.path + "/y/prog");
    EXPECT_EQ(programDirOf(findProgramPath("prog", env.c_str())), t.path + "/y/");
}

TEST(AppProgramDir, PieceEndingInSlashGetsNoSecondSlash) {
    TempDir t;
    t.file("opt/x/prog");
    std::string env = t.path + "/opt/x/";
    EXPECT_EQ(findProgramPath("prog", env.c_str()), t.path + "/opt/x/prog");
}

// With no PATH at all the bare name comes back, and a name without a slash has the directory "./",
// so a file name can be appended to any of these results directly.
TEST(AppProgramDir, NothingFoundGivesTheLastCandidate) {
    EXPECT_EQ(findProgramPath("zk-no-such-prog", "/a:/b/"), "/b/zk-no-such-prog");
    EXPECT_EQ(findProgramPath("zk-no-such-prog", nullptr), "zk-no-such-prog");
    EXPECT_EQ(programDirOf("prog"), "./");
}

TEST(AppProgramDir, AbsoluteLinkIsFollowed) {
    TempDir t;
    std::string real = t.file("opt/x/bin/prog");
    // Only there to create usr/bin, where the link goes.
    t.file("usr/bin/keep");
    std::string link = t.path + "/usr/bin/prog";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    EXPECT_EQ(programDirOf(findProgramPath(link, nullptr)), t.path + "/opt/x/bin/");
}

TEST(AppProgramDir, RelativeLinkCountsFromTheLinksDirectory) {
    TempDir t;
    t.file("lib/zkprog/zkprog");
    t.file("bin/keep");
    std::string link = t.path + "/bin/zkprog";
    ASSERT_EQ(symlink("../lib/zkprog/zkprog", link.c_str()), 0);
    // Found on PATH, whatever the current directory is.
    std::string env = t.path + "/bin";
    std::string exe = findProgramPath("zkprog", env.c_str());
    // The link's text is joined to its directory as it stands, the ".." not folded away; the stat
    // below shows that the path still leads to the file.
    EXPECT_EQ(programDirOf(exe), t.path + "/bin/../lib/zkprog/");
    struct stat st;
    EXPECT_EQ(stat((programDirOf(exe) + "zkprog").c_str(), &st), 0);
}

TEST(AppProgramDir, ChainOfLinksAndLongTargetsAreSafe) {
    TempDir t;
    t.file("real/prog");
    // a points to b by an absolute path and b to real/prog by a relative one, so both kinds are
    // followed in one chain.
    std::string a = t.path + "/a", b = t.path + "/b";
    ASSERT_EQ(symlink("real/prog", b.c_str()), 0);
    ASSERT_EQ(symlink(b.c_str(), a.c_str()), 0);
    EXPECT_EQ(programDirOf(findProgramPath(a, nullptr)), t.path + "/real/");
    // A target of 2048 characters and more (it need not exist) is read whole.
    std::string longTarget = "/" + std::string(3000, 'q');
    std::string c = t.path + "/c";
    ASSERT_EQ(symlink(longTarget.c_str(), c.c_str()), 0);
    EXPECT_EQ(findProgramPath(c, nullptr), longTarget);
    // A loop ends.
    std::string l1 = t.path + "/l1", l2 = t.path + "/l2";
    ASSERT_EQ(symlink(l2.c_str(), l1.c_str()), 0);
    ASSERT_EQ(symlink(l1.c_str(), l2.c_str()), 0);
    // Either link is accepted, as which one comes out depends on where the following stops.
    std::string r = findProgramPath(l1, nullptr);
    EXPECT_TRUE(r == l1 || r == l2);
}

class AppPrefvar : public ::testing::Test {
  protected:
    void SetUp() override {
        savedProg = progvar;
        savedPref = prefvar;
    }
    void TearDown() override {
        progvar = savedProg;
        prefvar = savedPref;
    }
    std::string savedProg, savedPref;
};

TEST_F(AppPrefvar, NorvaPrefIsAPrefixAndGetsTheDefaultCopy) {
    TempDir prog, user;
    progvar = prog.path + "/";
    prog.file("ZELK_def.ini", "#ZELK_INI_VER 7\ndefaults\n");
    std::string prefix = user.path + "/";
    // A given prefix wins over the home directory.
    GetPrefvar(prefix.c_str(), "/home/none");
    EXPECT_EQ(prefvar, user.path + "/ZELK.ini");
    EXPECT_EQ(readAll(prefvar), "#ZELK_INI_VER 7\ndefaults\n");
    // An existing, writable file is never replaced.
    std::ofstream(prefvar) << "mine\n";
    GetPrefvar(prefix.c_str(), nullptr);
    EXPECT_EQ(readAll(prefvar), "mine\n");
    // No separator is inserted.
    std::string bare = user.path + "/x";
    GetPrefvar(bare.c_str(), nullptr);
    EXPECT_EQ(prefvar, user.path + "/xZELK.ini");
}

// The program directory is writable here too and has defaults, yet the user's existing file comes
// first and keeps its text.
TEST_F(AppPrefvar, HomeFileIsUsedWhenItExists) {
    TempDir prog, home;
    progvar = prog.path + "/";
    prog.file("ZELK_def.ini", "def\n");
    home.file(".NORVA/ZELK.ini", "user\n");
    GetPrefvar(nullptr, home.path.c_str());
    EXPECT_EQ(prefvar, home.path + "/.NORVA/ZELK.ini");
    EXPECT_EQ(readAll(prefvar), "user\n");
}

// The home directory has no settings file, so the one beside the defaults is created from them.
TEST_F(AppPrefvar, WritableProgramDirectoryHoldsTheSettings) {
    TempDir prog, home;
    progvar = prog.path + "/";
    prog.file("ZELK_def.ini", "def\n");
    GetPrefvar(nullptr, home.path.c_str());
    EXPECT_EQ(prefvar, prog.path + "/ZELK.ini");
    EXPECT_EQ(readAll(prefvar), "def\n");
}

// File modes do not bind the superuser: as root, the test takes the identity of "nobody" for
// as long as it looks at the files, and gives it back however it ends.
class UnprivilegedScope {
  public:
    UnprivilegedScope(const std::string& prog, const std::string& home) {
        if (geteuid() != 0) return;
        const passwd* pw = getpwnam("nobody");
        uid_t uid = pw ? pw->pw_uid : 65534;
        gid_t gid = pw ? pw->pw_gid : 65534;
        // mkdtemp makes directories of mode 0700, which "nobody" could not enter; 0755 lets it
        // read the defaults but not write there. The home directory changes owner instead, since
        // .NORVA must be created in it.
        chmod(prog.c_str(), 0755);
        if (chown(home.c_str(), uid, gid) != 0) ADD_FAILURE() << "chown " << home;
        // The group goes first: once the user id is given up, the process may no longer change its
        // group. Only the effective ids change, which is what lets the destructor return to root.
        dropped = setegid(gid) == 0 && seteuid(uid) == 0;
        EXPECT_TRUE(dropped) << "could not take the identity of nobody";
    }
    ~UnprivilegedScope() {
        if (!dropped) return;
        // The reverse order, for the same reason. Going on under the wrong identity would spoil
        // the tests that follow, so a failure ends the program.
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort();
    }

  private:
    bool dropped = false;
};

TEST_F(AppPrefvar, ReadOnlyDefaultsGoToANewHomeDirectory) {
    TempDir prog, home;
    progvar = prog.path + "/";
    std::string def = prog.file("ZELK_def.ini", "def\n");
    // For an ordinary user the program directory itself stays writable; the read-only defaults
    // file is what sets this case apart from the previous test.
    chmod(def.c_str(), 0444);
    // Declared after the two directories, so it is destroyed before them and root is back when
    // they are removed. The chmod above also has to come first, as "nobody" does not own that
    // file.
    UnprivilegedScope unprivileged(prog.path, home.path);
    GetPrefvar(nullptr, home.path.c_str());
    EXPECT_EQ(prefvar, home.path + "/.NORVA/ZELK.ini");
    EXPECT_EQ(readAll(prefvar), "def\n");
    struct stat st;
    ASSERT_EQ(stat((home.path + "/.NORVA").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
}

}  // namespace
