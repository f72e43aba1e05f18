// THERI lists of a project that stop short give every later site the default
// isotropic value, list after list; a record whose value does not read keeps the
// value the site has at that point, a default included.
#include <string>

#include "formats/read_dispatch.h"
#include "tests/formats/reader_test_support.h"

namespace {

class ProjectIsoDefaults : public ReaderTest {};

TEST_F(ProjectIsoDefaults, ShortListsDefaultTheSitesAfterThem) {
    std::string sites =
        "STRUC\n"
        "  1 Na     Na1  1.0000   0.000000   0.000000   0.000000\n  0 0 0\n"
        "  2 Cl     Cl1  1.0000   0.500000   0.500000   0.500000\n  0 0 0\n"
        "  3 K      K1   1.0000   0.500000   0.000000   0.000000\n  0 0 0\n"
        "  0 0 0 0 0 0 0\n";
    std::string lists =
        // Two records, then the end: site 3 gets 1.0.
        "THERI 0\n  1 Na1 0.5\n  2 Cl1 0.3\n  0 0 0\n"
        // Three records: nothing is defaulted.
        "THERI 0\n  2 Cl1 0.25\n  3 K1 0.75\n  1 Na1 0.4\n"
        // A value that does not read, then the end: site 3 keeps 0.75 until the
        // default of the sites after the first record gives it 1.0.
        "THERI 0\n  3 K1 abc\n  0 0 0\n"
        // Site 2 was defaulted: a value that does not read keeps that 1.0.
        "THERI 0\n  2 Cl1 abc\n  3 K1 0.6\n  1 Na1 0.1\n"
        "MODEL 1\n";
    std::string text =
        "TITLE\nx\nGROUP\n1 1 P 1\nCELLP\n"
        "  5.0 5.0 5.0 90.0 90.0 90.0\n  0 0 0 0 0 0\n" +
        sites + lists;
    Scene s(1);
    ASSERT_EQ(readdata(0, write("iso.zlk", text), 0, s), 0) << log.log;
    Crystal& c = *s.crystals[0];
    ASSERT_EQ(c.sites.size(), 3u);
    EXPECT_FLOAT_EQ(c.sites[0]->biso, 0.1f);
    EXPECT_FLOAT_EQ(c.sites[1]->biso, 1.0f);
    EXPECT_FLOAT_EQ(c.sites[2]->biso, 0.6f);

    // The last list stops after one record: sites 2 and 3 end at 1.0.
    Scene t(1);
    ASSERT_EQ(readdata(0, write("iso2.zlk", text + "THERI 0\n  3 K1 0.2\n  0 0 0\n"), 0, t), 0);
    Crystal& d = *t.crystals[0];
    EXPECT_FLOAT_EQ(d.sites[0]->biso, 0.1f);
    EXPECT_FLOAT_EQ(d.sites[1]->biso, 1.0f);
    EXPECT_FLOAT_EQ(d.sites[2]->biso, 1.0f);
}

}  // namespace
