#include <gtest/gtest.h>

#include "mainwin/window/file_commands.h"
#include "mainwin/window/file_names.h"

namespace {

TEST(AppFileNames, ProposedNameDropsTheExtensionOrEverything) {
    const struct {
        const char* tab;
        const char* proposed;
    } cases[] = {{"quartz.cif", "quartz"},
                 {"a.b.zlk", "a.b"},
                 {"noext", "noext"},
                 {".hidden", ".hidden"},
                 {"a/b.cif", ""},
                 {"50%.cif", ""},
                 {"what?.cif", ""},
                 {"say\"hi\".cif", ""},
                 {"x<y.cif", ""},
                 {"x>y", ""},
                 {"a|b", ""},
                 {"a\\b", ""},
                 {"a\tb", ""},
                 {"a\nb", ""},
                 {"na\xefve.cif", "na\xefve"},
                 {"\xff\xfe.x.cif", "\xff\xfe.x"}};
    for (const auto& c : cases) EXPECT_EQ(proposedFileName(c.tab), c.proposed) << c.tab;
}

TEST(AppFileNames, ExtensionComparison) {
    EXPECT_TRUE(hasExtension("/d/p.zlk", "zlk", true));
    EXPECT_FALSE(hasExtension("/d/p.ZLK", "zlk", true));
    EXPECT_TRUE(hasExtension("/d/p.ZLK", "zlk", false));
    EXPECT_FALSE(hasExtension("/d.zlk/p", "zlk", false));
    EXPECT_FALSE(hasExtension("plain", "zlk", false));
    EXPECT_TRUE(hasExtension("out.XYZ", "xyz", false));
}

// A name keeps its bytes on its way through the toolkit, whether they are UTF-8 or not
// (café.cif written by a Latin-1 system), and is shown as text: escaped where it is none.
TEST(AppFileNames, NamesKeepTheirBytesAndShowAsText) {
    const struct {
        std::string bytes, shown;
    } cases[] = {{"/d/quartz.cif", "/d/quartz.cif"},
                 {"/d/caf\xc3\xa9.cif", "/d/caf\xc3\xa9.cif"},
                 {"/d/caf\xe9.cif", "/d/caf\\xE9.cif"},
                 {"/d\xff\xfe/x\x80y.zlk", "/d\\xFF\\xFE/x\\x80y.zlk"}};
    for (const auto& c : cases) {
        EXPECT_EQ(pathBytes(toolkitPath(c.bytes)), c.bytes) << c.shown;
        EXPECT_EQ(std::string(shownWx(c.bytes).utf8_str()), c.shown);
    }
    EXPECT_TRUE(hasExtension(toolkitPath("/d/caf\xe9.zlk"), "zlk", true));
}

}  // namespace
