#include <gtest/gtest.h>

#include <gio/gio.h>

#include <cstdio>
#include <string>

#include "mainwin/window/file_chooser.h"
#include "mainwin/window/file_commands.h"
#include "mainwin/window/file_names.h"
#include "tests/gui/image_decode.h"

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

// The text a chooser shows for a file (GTK's: GIO's display name).
std::string shownByChooser(const std::string& path) {
    GFile* file = g_file_new_for_path(path.c_str());
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_DISPLAY_NAME,
                                        G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
    std::string shown = info ? g_file_info_get_display_name(info) : "";
    if (info) g_object_unref(info);
    g_object_unref(file);
    return shown;
}

// A chooser answers with a path of the text it shows for a file whose name is no UTF-8 when
// that text came from its name field: the answer stands for the file shown so, the one
// picked in the list where two names are shown alike.
TEST(AppFileNames, ChooserTextStandsForTheFileShownSo) {
    const std::string dir = imgtest::scratchDir() + "/chooser_text";
    ASSERT_TRUE(g_mkdir_with_parents(dir.c_str(), 0700) == 0);
    const std::string one = dir + "/one\xea.cif", plain = dir + "/plain.zlk";
    const std::string latin = dir + "/for\xeat.zlk", other = dir + "/for\xe9t.zlk";
    for (const std::string& f : {one, plain, latin, other}) {
        FILE* out = std::fopen(f.c_str(), "wb");
        ASSERT_TRUE(out) << f;
        std::fclose(out);
    }
    const std::string oneText = dir + "/" + shownByChooser(one);
    const std::string twoText = dir + "/" + shownByChooser(latin);
    ASSERT_NE(oneText, one);
    ASSERT_EQ(shownByChooser(other), shownByChooser(latin)) << "both shown alike";
    const struct {
        std::string answer, listed, file;
    } cases[] = {
        {plain, "", plain},                         // a file of its own
        {plain, one, plain},                        // whatever is listed
        {dir + "/new.zlk", one, dir + "/new.zlk"},  // a new file
        {oneText, "", one},                         // the one file shown so
        {oneText, plain, one},                      // another file selected
        {twoText, other, other},                    // two shown alike: the one picked
        {twoText, latin, latin},
        {twoText, "", ""},  // two, none picked: no file
        {twoText, plain, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pickedFile(c.answer, c.listed), c.file) << c.answer << " listed " << c.listed;
}

// A name proposed that is no UTF-8 (a document's own) is shown readable; an answer ending in
// that text stands for the proposed name's bytes, in whatever folder the answer names, unless
// a file of that text was picked in the list.
TEST(AppFileNames, TheReadableTextOfAProposedNameStandsForItsBytes) {
    const std::string dir = imgtest::scratchDir() + "/proposed";
    ASSERT_TRUE(g_mkdir_with_parents(dir.c_str(), 0700) == 0);
    const std::string bytes = "stru\xe7ture d\xe9mo", text = "stru\u00e7ture d\u00e9mo";
    const std::string utf8 = dir + "/" + text;
    FILE* out = std::fopen(utf8.c_str(), "wb");
    ASSERT_TRUE(out);
    std::fclose(out);
    const struct {
        std::string answer, proposed, listed, file;
    } cases[] = {
        {dir + "/" + text, bytes, "", dir + "/" + bytes},          // the name proposed
        {"/elsewhere/" + text, bytes, "", "/elsewhere/" + bytes},  // in another folder
        {"/" + text, bytes, "", "/" + bytes},
        {utf8, bytes, utf8, utf8},                    // the file of that text picked
        {dir + "/other", bytes, "", dir + "/other"},  // another name typed
        {utf8, text, "", utf8},                       // a UTF-8 name proposed
        {utf8, "", "", utf8},                         // none proposed
    };
    for (const auto& c : cases)
        EXPECT_EQ(chosenFile(c.answer, c.proposed, c.listed), c.file)
            << c.answer << " proposed " << c.proposed << " listed " << c.listed;
}

}  // namespace
