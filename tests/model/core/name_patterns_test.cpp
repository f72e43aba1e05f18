/*
 * Checks how a filter string is split into labels with their pattern lists, and how the last
 * component of a path is matched against one pattern or a list of them. Both parts are plain
 * functions that share no state.
 */
#include "model/core/name_patterns.h"

#include <gtest/gtest.h>

namespace {

TEST(NamePatterns, FilterEntriesSplitLabelsAndPatterns) {
    // Bars separate labels and pattern lists in turn, and semicolons separate patterns. Blanks
    // around a pattern are dropped, while semicolons inside a label stay.
    const std::vector<FilterEntry> e = filterEntries(
        "All (*.*)|f01;*.zlk; *.cif |CSSR files(*.cssr; *.css)|*.cssr;*.css|Text|*.txt");
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].label, "All (*.*)");
    EXPECT_EQ(e[0].patterns, (std::vector<std::string>{"f01", "*.zlk", "*.cif"}));
    EXPECT_EQ(e[1].label, "CSSR files(*.cssr; *.css)");
    EXPECT_EQ(e[1].patterns, (std::vector<std::string>{"*.cssr", "*.css"}));
    EXPECT_EQ(e[2].patterns, (std::vector<std::string>{"*.txt"}));
    EXPECT_TRUE(filterEntries("").empty());
    EXPECT_TRUE(filterEntries("label without patterns").empty());
}

// Matched on the bytes of the last component, whatever their encoding, as written or in
// capitals.
TEST(NamePatterns, NamesMatchOnTheirBytes) {
    // The pattern must cover the whole name: a*a*a*a needs four letters, so "aaa" fails. A path
    // ending in a slash has an empty last component, which * accepts and ? does not.
    const struct {
        const char* path;
        const char* pattern;
        bool matches;
    } cases[] = {{"/d/na\xefve.cif", "*.cif", true},
                 {"/d/NA\xefVE.CIF", "*.cif", true},
                 {"/d/x.Cif", "*.cif", false},
                 {"/d/x.cif.bak", "*.cif", false},
                 {"/d.cif/x", "*.cif", false},
                 {"x.cif", "*.cif", true},
                 {".cif", "*.cif", true},
                 {"/d/f01", "f01", true},
                 {"/d/F01", "f01", true},
                 {"/d/af01", "f01", false},
                 {"/d/file06.dat", "file06.dat", true},
                 {"/d/file6.dat", "file06.dat", false},
                 {"/d/a\xff.xyz", "?\xff.xyz", true},
                 {"/d/ab.xyz", "?.xyz", false},
                 {"/d/abab.x", "*ab*b.x", true},
                 {"/d/aaa", "a*a*a*a", false},
                 {"/d/anything", "*", true},
                 {"/d/", "*", true},
                 {"/d/", "?", false}};
    for (const auto& c : cases)
        EXPECT_EQ(nameMatches(c.path, c.pattern), c.matches) << c.path << " ~ " << c.pattern;
    EXPECT_TRUE(nameMatchesAny("/d/na\xefve.zlk", {"f01", "*.cif", "*.zlk"}));
    EXPECT_FALSE(nameMatchesAny("/d/na\xefve.txt", {"f01", "*.cif", "*.zlk"}));
    // An empty list matches nothing, rather than standing for no restriction.
    EXPECT_FALSE(nameMatchesAny("/d/x.cif", {}));
}

}  // namespace
