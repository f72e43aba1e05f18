#include <gtest/gtest.h>

#include "mainwin/window/file_commands.h"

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
                 {"a\nb", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(proposedFileName(wxString::FromUTF8(c.tab)), wxString::FromUTF8(c.proposed))
            << c.tab;
}

TEST(AppFileNames, ExtensionComparison) {
    EXPECT_TRUE(hasExtension("/d/p.zlk", "zlk", true));
    EXPECT_FALSE(hasExtension("/d/p.ZLK", "zlk", true));
    EXPECT_TRUE(hasExtension("/d/p.ZLK", "zlk", false));
    EXPECT_FALSE(hasExtension("/d.zlk/p", "zlk", false));
    EXPECT_FALSE(hasExtension("plain", "zlk", false));
    EXPECT_TRUE(hasExtension("out.XYZ", "xyz", false));
}

}  // namespace
