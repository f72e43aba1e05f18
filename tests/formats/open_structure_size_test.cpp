// A molecule file stating more atoms than can be built is refused on its count line,
// before its lines are read; one within the limit is read as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "formats/open_structure.h"
#include "model/build/build_crystal.h"
#include "model/core/crystal.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"

TEST(OpenStructureSize, XyzCountBeyondTheAtomLimitIsRefusedUnread) {
    progvar = std::string(ZELK_DATA_DIR) + "/";
    zkLog::CaptureSink log;
    zkLog::ScopedSink sink(&log);
    char t[] = "/tmp/zelk_open_size_XXXXXX";
    const std::string dir = std::string(mkdtemp(t)) + "/";
    const struct {
        long stated;
        bool refused;
    } cases[] = {{kMaxGeneratedAtoms + 1, true}, {2, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stated);
        // Two atoms follow whatever count is stated: a reader that read on would find them.
        const std::string path = dir + "m.xyz";
        FILE* f = std::fopen(path.c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, "%ld\ntwo atoms\nC 0 0 0\nO 1.2 0 0\n", k.stated);
        std::fclose(f);
        Scene scene(1);
        std::string reason;
        const int result = open_structure_file(path, scene, reason);
        EXPECT_EQ(result == -1, k.refused) << reason;
        if (k.refused) {
            EXPECT_NE(reason.find("more than the 4000000 that can be built"), std::string::npos)
                << reason;
            EXPECT_TRUE(scene.crystals[0]->sites.empty());
        } else {
            EXPECT_EQ(scene.crystals[0]->sites.size(), 2u);
        }
    }
    std::system(("rm -rf '" + dir + "'").c_str());
}
