// ORFFE listings: the hand-written listing of a KALDER input, its mutations, and the
// decoding of atom references.
#include <climits>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "formats/orffe_reader.h"
#include "formats/read_dispatch.h"
#include "model/build/load_pipeline.h"
#include "tests/formats/reader_test_support.h"

namespace {

// Reads in binary mode so that line ends arrive as they are stored. A file that cannot be opened
// gives an empty string rather than an error, which is why SetUp asserts that the listing is not
// empty.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes the first occurrence only, and on a copy, so the caller's text stays whole. When `from`
// is not found the text comes back unchanged and the test fails with the missing piece named;
// otherwise a case could go on to read an unmutated listing unnoticed.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

// Opens the silicate structure once per test, so that a listing can be held against a phase with
// known counts. Tests either read the fixture's own listing or hand an edited copy of its text to
// read(); both fill the same two lists.
class OrffeReader : public ReaderTest {
  protected:
    // Shared by all readings within one test, so entries from one reading are still here when the
    // next begins; the tests use this to see whether a reading empties them.
    objVector<AtomsList> distances, angles;
    std::string listing;

    // A failed ASSERT here keeps the test body from running, so the tests may rely on 3 sites, 4
    // operations and a listing with text in it.
    void SetUp() override {
        ReaderTest::SetUp();
        // The listing's structure, as the program opens it: 3 sites, 4 operations.
        std::string ins = fixturePath("orffe/silicate.ins");
        scene->tab_name = "silicate.ins";
        ASSERT_EQ(readdata(15, ins, 0, *scene), 0);
        Load::load_data(2, *scene, nullptr);
        ASSERT_EQ(phase().sites.size(), 3u);
        ASSERT_EQ(phase().symop.size(), 4u);
        // The test never sets this path: opening the .ins file has to find the .ffe file of the
        // same name beside it.
        EXPECT_EQ(scene->orffe_path, fixturePath("orffe/silicate.ffe"));
        listing = readAll(scene->orffe_path);
        ASSERT_FALSE(listing.empty());
        // Messages from opening the structure must not count, since the tests below expect an
        // empty log or exactly one append.
        log.log.clear();
        log.appends.clear();
    }

    // The file name matters: the Outside cases in Mutations look for "/l.ffe" in the message. Each
    // call overwrites the file of the one before.
    OrffeRead read(const std::string& text) {
        return readORFFE(write("l.ffe", text), phase(), distances, angles);
    }
};

TEST_F(OrffeReader, HandWrittenListingOfTheKalderInput) {
    ASSERT_EQ(readORFFE(scene->orffe_path, phase(), distances, angles), OrffeRead::Accepted);
    struct Want {
        int serial;
        // Site and operation count from 0, while the listing counts sites from 1 and packs
        // operation and translation into one code: "(  3,  6002 )" is site 2, operation 2,
        // translation 6.
        std::vector<std::tuple<int, int, int>> atoms;  // site, operation, translation
        float value, esd;
    };
    const Want wantDistances[] = {
        {1, {{0, 0, 0}, {2, 2, 6}}, 1.6199f, 0.012f},
        {2, {{0, 0, 0}, {1, 0, 0}}, 1.61f, 0.0012f},
        {3, {{1, 0, 0}, {2, 2, 6}}, 2.637f, 0.0001f},
    };
    const Want wantAngles[] = {
        {1, {{1, 0, 0}, {0, 0, 0}, {2, 2, 6}}, 109.4641f, 1.2f},
        {2, {{0, 0, 0}, {1, 0, 0}, {2, 2, 6}}, 35.3919f, 0.04f},
    };
    // An ASSERT inside the lambda leaves only the lambda, so the angles are still compared when
    // the distances fail. The size checks come before the indexing because `want` is a bare
    // pointer with no length of its own.
    auto compare = [](const objVector<AtomsList>& got, const Want* want, size_t n) {
        ASSERT_EQ(got.size(), n);
        for (size_t i = 0; i < n; ++i) {
            const AtomsList& e = *got[i];
            EXPECT_EQ(e.serial, want[i].serial);
            EXPECT_FLOAT_EQ(e.value, want[i].value);
            EXPECT_FLOAT_EQ(e.esd, want[i].esd);
            ASSERT_EQ(e.atoms.size(), want[i].atoms.size());
            for (size_t k = 0; k < e.atoms.size(); ++k)
                EXPECT_EQ(std::make_tuple(e.atoms[k].site, e.atoms[k].symop, (int)e.atoms[k].tlc),
                          want[i].atoms[k])
                    << "entry " << i << " atom " << k;
        }
    };
    compare(distances, wantDistances, 3);
    compare(angles, wantAngles, 2);
    EXPECT_EQ(log.log, "");
}

// Mutations of the listing: what is still read, what refuses it.
TEST_F(OrffeReader, Mutations) {
    const std::string siteBeyond = "   1 (  1,     0 ) (  4,  6002 )";
    // All texts are built before the first case runs, so a replacement that finds nothing is
    // reported by its search text and not by the name of its case.
    struct {
        const char* what;
        std::string text;
        OrffeRead result;
        size_t distances, angles;
        const char* said = nullptr;  // the one line the log holds, when it holds one
    } cases[] = {
        {"CR LF line ends",
         [&] {
             std::string t;
             for (char c : listing) t += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return t;
         }(),
         OrffeRead::Accepted, 3, 2},
        {"one atom line short",
         replaced(listing,
                  "   2 O1      0.61360  51  0.42570  61  0.34390  71  1.00000   0  0.01013  81  "
                  "0.00000   0\n",
                  ""),
         OrffeRead::NotForPhase, 0, 0},
        {"one operator line short", replaced(listing, "    4  X  -Y+1/2  Z+1/2\n", ""),
         OrffeRead::NotForPhase, 0, 0},
        {"no distances and no angles", listing.substr(0, listing.find(" INTERATOMIC")),
         OrffeRead::Accepted, 0, 0},
        {"site number beyond the sites",
         replaced(listing, "   1 (  1,     0 ) (  3,  6002 )", siteBeyond), OrffeRead::Outside, 0,
         0},
        {"site number 0", replaced(listing, "   2 (  1,     0 ) (  2,", "   2 (  0,     0 ) (  2,"),
         OrffeRead::Outside, 0, 0},
        {"negative code",
         replaced(listing, "(  2,     0 ) (  1,     0 )", "(  2,     0 ) (  1,    -1 )"),
         OrffeRead::Outside, 0, 0},
        {"negative translation", replaced(listing, "(  3,  6002 ) SI1", "(  3, -6002 ) SI1"),
         OrffeRead::Outside, 0, 0},
        {"operation beyond the phase", replaced(listing, "(  3,  6002 ) SI1", "(  3,  6004 ) SI1"),
         OrffeRead::Outside, 0, 0},
        {"translation beyond the table",
         replaced(listing, "(  3,  6002 ) SI1", "(  3,125002 ) SI1"), OrffeRead::Outside, 0, 0},
        {"translation number that wraps in 16 bits",
         replaced(listing, "(  3,  6002 ) SI1", "(  3,65536002) SI1"), OrffeRead::Outside, 0, 0},
        {"value line that does not read",
         replaced(listing, "1.6100 +OR-  0.0012", "1.6100 +/-  0.0012"), OrffeRead::Accepted, 2, 2,
         "The distance 2 of the ORFFE listing is not listed: its value line is not a value and "
         "its esd (          1.6100 +/-  0.0012)"},
        {"empty value line", replaced(listing, "        109.4641 +OR-  1.2000\n", "\n"),
         OrffeRead::Accepted, 3, 1, "The angle 1 of the ORFFE listing is not listed"},
        {"damaged distance",
         replaced(listing, "   2 (  1,     0 ) (  2,", "   2 (  1,     O ) (  2,"),
         OrffeRead::Accepted, 1, 2,
         "The distance list of the ORFFE listing ends at a line it cannot read; the distances "
         "after it are not listed:    2 (  1,     O ) (  2,"},
        {"text inside the distances ends them",
         replaced(listing, "          1.6199 +OR-  0.0120\n",
                  "          1.6199 +OR-  0.0120\n NOTE\n"),
         OrffeRead::Accepted, 1, 2},
        {"label of seven characters",
         replaced(listing, "SI1    ( 0.3000, 0.3500, 0.3000 );O2",
                  "SILICON( 0.3000, 0.3500, 0.3000 );O2"),
         OrffeRead::Accepted, 0, 2, "the distances after it are not listed:    1 (  1,"},
        {"marker right after the last operator line is not seen",
         replaced(listing, "    4  X  -Y+1/2  Z+1/2\n\n", "    4  X  -Y+1/2  Z+1/2\n"),
         OrffeRead::Accepted, 0, 2},
        {"the line after the cell header is not looked at",
         replaced(listing, "    5.00000   6.00000   7.00000  90.0000 100.0000  90.0000\n", ""),
         OrffeRead::NotForPhase, 0, 0},
        {"blank line after the angle marker",
         replaced(listing, "CENTRAL ATOM IS VERTEX\n", "CENTRAL ATOM IS VERTEX\n\n"),
         OrffeRead::Accepted, 3, 0},
        {"angle marker with one blank", replaced(listing, "DEGREES.  CENTRAL", "DEGREES. CENTRAL"),
         OrffeRead::Accepted, 3, 0},
        {"last angle line without a line end",
         listing.substr(0, listing.rfind("\n         35.3919")), OrffeRead::Accepted, 3, 1},
        {"not a listing", "data_x\n_cell_length_a 5\n", OrffeRead::NotForPhase, 0, 0},
    };
    // The cases run in order on the same phase and the same lists, without a new SetUp between
    // them.
    for (auto& c : cases) {
        log.log.clear();
        // The row's count must hold despite this extra entry, so a reading has to empty the list
        // first, even when it refuses the listing. The angles get the same test from what the
        // previous case left: the first case leaves 2, the second must end with 0.
        distances.push_back(new AtomsList(2));  // left over from an earlier reading
        EXPECT_EQ(read(c.text), c.result) << c.what;
        EXPECT_EQ(distances.size(), c.distances) << c.what;
        EXPECT_EQ(angles.size(), c.angles) << c.what;
        // A listing naming atoms the structure lacks says so, in one line; so does an entry
        // left out for its value line, and a list that ends at a line meant as an entry.
        if (c.said) {
            // The number of appends is checked besides the text, because a search alone would not
            // notice a second message. This branch comes first since rows with `said` are
            // Accepted, and the last branch would demand silence of them.
            EXPECT_EQ(log.appends.size(), 1u) << c.what << ": " << log.log;
            EXPECT_NE(log.log.find(c.said), std::string::npos) << c.what << ": " << log.log;
        } else if (c.result == OrffeRead::Outside) {
            EXPECT_EQ(log.appends.size(), 1u) << c.what;
            EXPECT_NE(log.log.find("/l.ffe names atoms the structure does not have"),
                      std::string::npos)
                << c.what << ": " << log.log;
        } else {
            EXPECT_EQ(log.log, "") << c.what;
        }
        log.appends.clear();
    }
}

TEST_F(OrffeReader, MissingFileKeepsTheEntries) {
    distances.push_back(new AtomsList(2));
    angles.push_back(new AtomsList(3));
    EXPECT_EQ(readORFFE(dir + "/none.ffe", phase(), distances, angles), OrffeRead::NotOpened);
    // The directory itself is given as the path. On Linux fopen can open a directory for reading
    // and only the read fails, so a successful open is not enough to tell it from a file.
    EXPECT_EQ(readORFFE(dir, phase(), distances, angles), OrffeRead::NotOpened);
    // A listing that cannot be opened leaves earlier entries alone, unlike one that is opened and
    // refused, which empties both lists.
    EXPECT_EQ(distances.size(), 1u);
    EXPECT_EQ(angles.size(), 1u);
}

// A listing of another structure (another number of sites) is refused by its counts
// before its references are looked at, silently.
TEST_F(OrffeReader, ListingOfAnotherStructure) {
    // Two sites remain against the listing's three atom lines. The pointer dangles until the next
    // line removes its slot, so nothing may use the sites in between.
    delete phase().sites[2];
    phase().sites.erase(2, 3);
    EXPECT_EQ(readORFFE(scene->orffe_path, phase(), distances, angles), OrffeRead::NotForPhase);
    EXPECT_TRUE(distances.empty());
    EXPECT_EQ(log.log, "");
}

// A code is 1000 times the translation number plus the operation number: 3002 gives translation 3,
// operation 2. The last code accepted is 124999, since 125000 would ask for entry 125 of a table
// that ends at 124. 65536000 must fail too, although its translation number, 65536, becomes 0 when
// cut to 16 bits. INT_MIN as a site number must be refused before 1 is subtracted, which would
// overflow.
TEST(OrffeDecode, Codes) {
    struct {
        int n, code;
        bool ok;
        int site, symop, tlc;
    } cases[] = {
        {1, 1, true, 0, 1, 0},          {1, 3002, true, 0, 2, 3},     {2, 20000, true, 1, 0, 20},
        {3, 124999, true, 2, 999, 124}, {1, 0, true, 0, 0, 0},        {0, 0, false, 0, 0, 0},
        {-5, 0, false, 0, 0, 0},        {INT_MIN, 0, false, 0, 0, 0}, {1, -1, false, 0, 0, 0},
        {1, -1000, false, 0, 0, 0},     {1, 125000, false, 0, 0, 0},  {1, 65536000, false, 0, 0, 0},
        {1, INT_MAX, false, 0, 0, 0},   {1, INT_MIN, false, 0, 0, 0},
    };
    for (auto& c : cases) {
        AtomRef r;
        EXPECT_EQ(decodeAtomRef(c.n, c.code, r), c.ok) << c.n << " " << c.code;
        // A refused reference says nothing about what `r` holds, so it is compared only after
        // success. Operation 999 passes here because the decoder is given no phase; that limit
        // shows only in a full reading, where code 6004 is refused for a phase of 4 operations.
        if (c.ok) {
            EXPECT_EQ(std::make_tuple(r.site, r.symop, (int)r.tlc),
                      std::make_tuple(c.site, c.symop, c.tlc))
                << c.code;
        }
    }
}

TEST(OrffeDecode, TranslationTable) {
    std::set<std::tuple<int, int, int>> seen;
    for (int i = 0; i < TLC_COUNT; ++i) {
        for (int k = 0; k < 3; ++k) {
            EXPECT_GE(TLC[i][k], -2);
            EXPECT_LE(TLC[i][k], 2);
        }
        // A repeated translation is absorbed by the set and leaves it below 125, which is 5 x 5 x
        // 5, the number of triples with each part within -2..2.
        seen.insert(std::make_tuple(TLC[i][0], TLC[i][1], TLC[i][2]));
    }
    EXPECT_EQ(seen.size(), 125u);  // every translation within -2..2, once
    // The set cannot see order, yet the codes index this table, so two swapped rows would move
    // atoms to other cells without failing the check above. Entry 0 must be the zero translation,
    // because codes below 1000 mean an atom that is not shifted.
    struct {
        int index, x, y, z;
    } spots[] = {{0, 0, 0, 0},    {1, -1, 0, 0},    {4, -1, 1, 1},   {9, -1, -1, 0},
                 {10, -1, -1, 1}, {19, -1, -1, -1}, {20, 1, 0, 0},   {26, 1, 1, 1},
                 {27, -2, 0, 0},  {32, 0, 0, 2},    {33, -2, -2, 0}, {36, -2, 2, 0},
                 {37, -2, 0, -2}, {69, -2, -2, -2}, {72, -2, -2, 2}, {124, 2, 2, 2}};
    for (auto& s : spots)
        EXPECT_EQ(std::make_tuple((int)TLC[s.index][0], (int)TLC[s.index][1], (int)TLC[s.index][2]),
                  std::make_tuple(s.x, s.y, s.z))
            << s.index;
}

}  // namespace
