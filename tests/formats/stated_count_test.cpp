// Files refused before they are read: anything but a regular file, whatever its name,
// and a file whose header states more atoms than can be built, refused from that count
// under a heading that names the size.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "formats/format_detect.h"
#include "formats/open_structure.h"
#include "formats/stated_count.h"
#include "model/build/build_crystal.h"
#include "tests/formats/reader_test_support.h"

namespace {

// Opens the writing end of a named pipe if the test is still waiting on the reading end
// when it goes out of scope or after a long while: a read that waits on the pipe then
// ends (and fails its checks) instead of holding the test for ever.
class PipeRescue {
  public:
    explicit PipeRescue(const std::string& path)
        : path_(path), thread_([this] {
              std::unique_lock<std::mutex> l(lock_);
              if (!wake_.wait_for(l, std::chrono::seconds(60), [this] { return done_; })) {
                  const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) ::close(fd);
              }
          }) {}
    ~PipeRescue() {
        {
            std::lock_guard<std::mutex> l(lock_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

  private:
    std::string path_;
    std::mutex lock_;
    std::condition_variable wake_;
    bool done_ = false;
    std::thread thread_;
};

class RefusedBeforeReading : public ReaderTest {};

}  // namespace

// Every name File > Open knows, given to a named pipe: refused at once as no regular
// file, before anything opens it.
TEST_F(RefusedBeforeReading, ANamedPipeIsRefusedWhateverItsName) {
    const char* const names[] = {"x.zlk",  "x.amc", "x.cc1",  "x.cif",  "x.cmt",  "x.cry",
                                 "x.cssr", "x.fdt", "x.inp",  "x.cube", "x.ics",  "x.mol",
                                 "x.min",  "x.mld", "x.pdb",  "x.ins",  "x.vasp", "x.struct",
                                 "x.xsf",  "x.xyz", "x.asse", "f01",    "x.dat"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir + "/" + name;
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        ASSERT_GE(check_format(path.c_str()), 0);
        std::string reason;
        bool tooLarge = true;
        int result;
        {
            PipeRescue rescue(path);
            fresh();
            result = open_structure_file(path, *scene, reason, &tooLarge);
        }
        EXPECT_EQ(result, -1);
        EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
        EXPECT_FALSE(tooLarge);
        EXPECT_EQ(statedAtomCount(check_format(path.c_str()), path), -1);
    }
}

// The count a header states, as its reader reads it, and the refusal beyond the atoms
// that can be built (4,000,000).
TEST_F(RefusedBeforeReading, AHeaderStatingTooManyAtomsIsRefusedFromItsCount) {
    const std::string cell = "1.0\n5.64 0 0\n0 5.64 0\n0 0 5.64\n";
    const struct {
        const char* name;
        const char* file;
        std::string text;
        double stated;  // -1: the format or the file states none
    } cases[] = {
        {"XYZ at the limit", "a.xyz", "4000000\nt\nC 0 0 0\n", 4000000},
        {"XYZ beyond it", "b.xyz", "4000001\nt\nC 0 0 0\n", 4000001},
        {"XYZ count with blanks and more words", "c.xyz", "  4000001 atoms\nt\nC 0 0 0\n", 4000001},
        {"XYZ count beyond every integer", "d.xyz", "99999999999999999999999\nt\nC 0 0 0\n", 1e23},
        {"XYZ negative count", "e.xyz", "-4000001\nt\nC 0 0 0\n", -1},
        {"XYZ without a count", "f.xyz", "C 0 0 0\n", -1},
        {"empty XYZ", "g.xyz", "", -1},
        {"POSCAR with names", "a.vasp", "NaCl\n" + cell + "Na Cl\n2000001 2000000\nDirect\n",
         4000001},
        {"POSCAR without names", "b.vasp", "NaCl\n" + cell + "4 4\nDirect\n0 0 0\n", 8},
        {"POSCAR cut before its counts", "c.vasp", "NaCl\n" + cell + "Na Cl\n", -1},
        {"cube announcing orbitals", "a.cube", "t\nx\n -4000001 0 0 0\n 2 1 0 0\n", 4000001},
        {"cube", "b.cube", "t\nx\n 3 0 0 0\n", 3},
        {"XSF", "a.xsf", "CRYSTAL\nPRIMVEC\n5 0 0\n0 5 0\n0 0 5\nPRIMCOORD\n 4000001 1\n", 4000001},
        {"XSF of ATOMS", "b.xsf", "ATOMS\nNa 0 0 0\n", -1},
        {"Chem3D", "a.cc1", "4000001\nC 1 0 0 0 1\n", 4000001},
        {"MOLDA after blank lines", "a.mld", "title\n\n\n4000001\n0 0 0 6\n", 4000001},
        {"CIF, which states no count", "a.cif", "data_x\n_cell_length_a 5\n", -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::string path = write(k.file, k.text);
        const int type = check_format(path.c_str());
        EXPECT_DOUBLE_EQ(statedAtomCount(type, path), k.stated);
        const bool over = k.stated > (double)kMaxGeneratedAtoms;
        std::string why;
        EXPECT_EQ(statesTooManyAtoms(type, path, why), over);
        if (!over) continue;
        EXPECT_NE(why.find("more than the 4000000 that can be built"), std::string::npos) << why;
        // File > Open refuses it from the count, headed as a size limit.
        std::string reason;
        bool tooLarge = false;
        fresh();
        EXPECT_EQ(open_structure_file(path, *scene, reason, &tooLarge), -1);
        EXPECT_TRUE(tooLarge);
        EXPECT_EQ(reason, why);
        EXPECT_TRUE(phase().sites.empty());
        const std::string box = refusal_message(path, reason, type, tooLarge);
        EXPECT_EQ(box.rfind("Too large to open!\n\n", 0), 0u) << box;
        EXPECT_EQ(box.find("Invalid data"), std::string::npos) << box;
    }
}

// A count beyond the range of a double is quoted as the file wrote it, not as infinite.
TEST_F(RefusedBeforeReading, ACountOfAMillionDigitsIsQuotedAsWritten) {
    const struct {
        std::string count, said;
    } cases[] = {
        {"99999999999999999999999", "This file states 99999999999999999999999 atoms"},
        {"0001" + std::string(999999, '0'),
         "This file states 1" + std::string(29, '0') + "... (a number of 1000000 digits) atoms"},
    };
    for (const auto& c : cases) {
        const std::string path = write("m.xyz", c.count + "\nt\nC 0 0 0\n");
        std::string why;
        ASSERT_TRUE(statesTooManyAtoms(check_format(path.c_str()), path, why));
        EXPECT_EQ(why.rfind(c.said, 0), 0u) << why;
        EXPECT_EQ(why.find("inf"), std::string::npos) << why;
    }
}

// A file refused for what it holds is headed as invalid data, one refused for its size
// alone as too large, one of a type without a reader as unsupported.
TEST(RefusalHeading, NamesWhatWasWrong) {
    const struct {
        int type;
        bool tooLarge;
        const char* heading;
    } cases[] = {
        {19, false, "Invalid data!\n\n"},
        {19, true, "Too large to open!\n\n"},
        {3, true, "Too large to open!\n\n"},
        {-1, false, "This file type is not supported.\n\n"},
        {-1, true, "This file type is not supported.\n\n"},
    };
    for (const auto& k : cases) {
        const std::string box = refusal_message("/a/b.xyz", "why", k.type, k.tooLarge);
        EXPECT_EQ(box.rfind(k.heading, 0), 0u) << k.type << " " << k.tooLarge << ": " << box;
    }
}
