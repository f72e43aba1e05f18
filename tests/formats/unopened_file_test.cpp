// The box for a file that was never read is headed so: a missing file, a directory or a
// named pipe has no data that could be invalid.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/open_structure.h"
#include "formats/unopened_file.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

namespace {

TEST(UnopenedFile, NothingReadIsNotCalledInvalid) {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    zkLog::CaptureSink log;
    zkLog::ScopedSink sink(&log);
    char t[] = "/tmp/zelk_unopened_XXXXXX";
    const std::string dir = std::string(mkdtemp(t)) + "/";
    const std::string file = dir + "sites.xyz";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("1\none atom\nC 0 0 0\n", f);
    std::fclose(f);
    const std::string pipe = dir + "pipe.cif";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        std::string path;
        bool unopened;
    } cases[] = {
        {dir + "missing.cif", true},
        {dir + "missing.doc", true},  // no reader for it either: still, nothing was read
        {dir, true},
        {pipe, true},
        {file, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string box = unopenedMessage(c.path, "");
        EXPECT_EQ(!box.empty(), c.unopened) << box;
        if (!c.unopened) continue;
        EXPECT_EQ(box.rfind("The file could not be opened!\n\n", 0), 0u) << box;
        EXPECT_EQ(box.find("Invalid data"), std::string::npos) << box;
        EXPECT_NE(box.find(c.path), std::string::npos) << box;
    }
    // The reason given is kept, and names the file already.
    const std::string why = "The file (" + dir + "missing.cif) could not be opened: gone";
    EXPECT_EQ(unopenedMessage(dir + "missing.cif", why),
              "The file could not be opened!\n\n" + why + "\n");
    // As the program opens it: the reader's refusal and the box.
    Scene scene(1);
    std::string reason;
    EXPECT_EQ(open_structure_file(dir + "missing.cif", scene, reason), -1);
    EXPECT_EQ(
        unopenedMessage(dir + "missing.cif", reason).rfind("The file could not be opened!", 0), 0u);
    ::unlink(pipe.c_str());
    ::unlink(file.c_str());
    ::rmdir(dir.c_str());
}

}  // namespace
