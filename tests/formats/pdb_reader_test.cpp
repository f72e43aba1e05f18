/*
 * Runs the PDB reader over small texts written to a file and over fixture files, then checks what
 * it leaves in the scene: sites with symbol, label and position, explicit connections in
 * `clusters`, and the default rule in `bond_rules`. CONECT serials count from 1 and include TER
 * records, while the connections hold zero-based site indices, so most expected pairs depend on
 * that conversion. The last test goes on to `BuildCluster`, which turns connections and rule into
 * bonds.
 */
#include "formats/pdb_reader.h"
#include "formats/readers.h"
#include "model/build/cluster_builder.h"
#include "tests/formats/reader_test_support.h"

namespace {
// Atom 2 has occupancy 0.00 and atom 3 a two-letter element in columns 77-78. The one CONECT
// record joins serial 1 to 2 and to 4, which gives the index pairs {0, 1} and {0, 3}.
const char* kC4 =
    "HETATM    1  C1  LIG A   1       0.000   0.000   0.000  1.00  0.00           C\n"
    "HETATM    2  C2  LIG A   1       1.540   0.000   0.000  0.00  0.00           C\n"
    "HETATM    3 CL1  LIG A   1       2.300   1.200   0.000  1.00  0.00          CL\n"
    "HETATM    4  C3  LIG A   1      -0.700   1.200   0.000  1.00  0.00           C\n"
    "CONECT    1    2    4\n"
    "END\n";

// Reads the first two entries of each cluster without a check, so it is only for clusters that
// hold at least two indices.
std::vector<std::pair<unsigned, unsigned>> connections(Crystal& c) {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (size_t i = 0; i < c.clusters.size(); ++i)
        out.push_back({c.clusters[i][0], c.clusters[i][1]});
    return out;
}
using Pairs = std::vector<std::pair<unsigned, unsigned>>;

// The name starts in column 13, so "CA" alone would read as calcium; the C in column 78 settles
// the element as carbon. A line takes 79 characters as long as the serial fits five columns and
// the coordinate eight.
std::string atomLine(int serial, const char* name, float x) {
    char buf[100];
    std::snprintf(buf, sizeof buf,
                  "ATOM  %5d %-4s ALA A   1    %8.3f%8.3f%8.3f  1.00  0.00           C\n", serial,
                  name, x, 0.0f, 0.0f);
    return buf;
}
}  // namespace

class PdbReader : public ReaderTest {};

TEST_F(PdbReader, AtomsElementsLabelsAndConnections) {
    ASSERT_EQ(readPDBfile(write("c4.pdb", kC4), *scene), 0);
    EXPECT_EQ(scene->title, "PDB File");
    ASSERT_EQ(phase().sites.size(), 4u);
    const char* symbols[] = {"C", "C", "CL", "C"};
    const char* labels[] = {"C1", "C2", "CL1", "C3"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(site(i).symbol, symbols[i]);
        EXPECT_STREQ(site(i).label, labels[i]);
    }
    EXPECT_EQ(site(1).occ, 1.0f);  // 0.00 becomes 1
    EXPECT_FLOAT_EQ(site(1).x, 1.54f);
    EXPECT_EQ(connections(phase()), (Pairs{{0, 1}, {0, 3}}));
    EXPECT_EQ(phase().bond_rules.size(), 0u);
    EXPECT_EQ(phase().n_symmpos, 1);
}

// Free text of REMARK records that holds ATOM or TER is not a record.
TEST_F(PdbReader, RecordNamesOnlyInTheirColumns) {
    // The texts hold TER inside PARAMETERS, AFTER and CENTER. Were "AFTER 3" counted as a TER with
    // serial 3, serial 4 would drop to 3 and the second pair would become {0, 2}.
    std::string text =
        std::string("REMARK   3   NUMBER OF NON-HYDROGEN ATOMS USED IN REFINEMENT.\n") +
        "REMARK   3   PARAMETERS 12 AFTER 3 CENTER\n" + kC4;
    ASSERT_EQ(readPDBfile(write("r.pdb", text), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 4u);
    EXPECT_EQ(connections(phase()), (Pairs{{0, 1}, {0, 3}}));
}

TEST_F(PdbReader, TerRecordsShiftConectSerials) {
    std::string text;
    for (int i = 1; i <= 10; ++i) text += atomLine(i, "CA", (float)i);
    text += "TER      11      ALA A   1\n";
    text += atomLine(12, "CA", 12);
    text += atomLine(13, "CA", 13);
    // The TER took serial 11, so serials 12 and 13 are the 11th and 12th atoms: less one for the
    // TER and one for counting from zero, they are sites 10 and 11.
    text += "CONECT   12   13\n";
    ASSERT_EQ(readPDBfile(write("t.pdb", text), *scene), 0);
    EXPECT_EQ(phase().sites.size(), 12u);
    EXPECT_EQ(connections(phase()), (Pairs{{10, 11}}));
}

TEST_F(PdbReader, ShiftNumberTable) {
    int t[] = {11, 20};
    // `num_shift` is a global that says how many entries of the table count; at 0 even serial 12,
    // past the entry 11, stays as it is.
    num_shift = 0;
    EXPECT_EQ(_get_shift_num(12, t), 12);
    num_shift = 1;
    EXPECT_EQ(_get_shift_num(12, t), 11);
    // Only entries below the serial lower it; one equal to it does not.
    EXPECT_EQ(_get_shift_num(11, t), 11);
    num_shift = 2;
    // 25 lies past both 11 and 20 and loses 2; 15 lies past 11 alone and loses 1.
    EXPECT_EQ(_get_shift_num(25, t), 23);
    EXPECT_EQ(_get_shift_num(15, t), 14);
    EXPECT_EQ(_get_shift_num(5, t), 5);
}

// Without usable element columns 77-78, the element is the right-justified part
// of the atom name in columns 13-14: " CA " is an alpha carbon, "CA  " calcium.
TEST_F(PdbReader, ElementFromColumnsOrName) {
    std::string text =
        "ATOM      1  C   GLY A   1       1.000   2.000   3.000  1.00  0.00            \n"
        "ATOM      2  CA  GLY A   1       1.000   2.000   3.000  1.00  0.00\n"
        "ATOM      3  CA  MET     1     -19.201  51.101   6.138  1.00 35.00      1GDR 109\n"
        "HETATM    4 CA    CA A   1       1.000   2.000   3.000  1.00  0.00\n"
        "ATOM      5 1HB  ALA A   1       1.000   2.000   3.000  1.00  0.00\n"
        "HETATM    6 C1   LIG     1       1.000   2.000   3.000  1.00  0.00\n";
    ASSERT_EQ(readPDBfile(write("e.pdb", text), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 6u);
    const char* symbols[] = {"C", "C", "C", "CA", "H", "C"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(site(i).symbol, symbols[i]) << i;
    EXPECT_FLOAT_EQ(site(2).x, -19.201f);
}

TEST_F(PdbReader, DefaultRuleOnlyWithoutConnections) {
    // With no CONECT record the reader adds one bond rule and leaves the bonds to be found by
    // distance later.
    ASSERT_EQ(readPDBfile(write("n.pdb", atomLine(1, "C", 0) + atomLine(2, "C", 1.5f)), *scene), 0);
    EXPECT_EQ(phase().bond_rules.size(), 1u);
    EXPECT_EQ(phase().clusters.size(), 0u);
}

// Coordinates of 1000 A and more fill their eight columns without blanks.
TEST_F(PdbReader, RunTogetherCoordinates) {
    // A value such as 1002.389 is exactly eight characters wide, so splitting the line at blanks
    // would join neighbouring coordinates.
    ASSERT_EQ(readPDBfile(fixturePath("pdb/indomethacin-dimer.pdb"), *scene), 0);
    ASSERT_EQ(phase().sites.size(), 82u);
    EXPECT_FLOAT_EQ(site(0).x, 1002.389f);
    EXPECT_FLOAT_EQ(site(0).y, 1002.144f);
    EXPECT_FLOAT_EQ(site(0).z, 1003.016f);
}

TEST_F(PdbReader, CorpusFiles) {
    struct {
        const char* file;
        size_t atoms;
        bool connected;
    } cases[] = {{"pdb/1DRF.pdb", 1788, true},
                 {"pdb/HEM.pdb", 75, true},
                 {"pdb/odd-start.pdb", 20, true},
                 {"pdb/pdb1gdr.pdb", 105, false}};
    for (auto& c : cases) {
        fresh();
        // Counted just before the read, so that a file the reader leaves open shows up as a
        // difference afterwards.
        int fds = openDescriptors();
        ASSERT_EQ(readPDBfile(fixturePath(c.file), *scene), 0) << c.file;
        EXPECT_EQ(openDescriptors(), fds) << c.file;
        EXPECT_EQ(phase().sites.size(), c.atoms) << c.file;
        EXPECT_EQ(phase().clusters.size() > 0, c.connected) << c.file;
        for (size_t i = 0; i < phase().sites.size(); ++i) {
            const char* s = site(i).symbol;
            // An assertion rather than an expectation, so a misread file stops at its first bad
            // symbol instead of reporting every atom.
            ASSERT_TRUE(s[0] >= 'A' && s[0] <= 'Z') << c.file << " site " << i << " '" << s << "'";
        }
        // Every connection names two atoms of the file.
        for (auto& pr : connections(phase())) {
            EXPECT_LT(pr.first, c.atoms) << c.file;
            EXPECT_LT(pr.second, c.atoms) << c.file;
        }
    }
}

// A protein lists CONECT records for its hetero groups only; its residues are
// bonded by the default rule, its hetero groups by their connections.
TEST_F(PdbReader, ProteinOpensWithItsBonds) {
    ASSERT_EQ(readPDBfile(fixturePath("pdb/1DRF.pdb"), *scene), 0);
    Crystal& c = phase();
    ASSERT_EQ(c.sites.size(), 1788u);
    // Unlike the four-atom ligand, whose connections leave no rule, this file has both connections
    // and the default rule.
    ASSERT_EQ(c.bond_rules.size(), 1u);
    float center[3], offset[3];
    BuildCluster(c.sites, c.atoms, c.clusters, c.bond_rules, c.bonds, c.cell, center, offset,
                 c.polyhedra, 0);
    EXPECT_EQ(c.atoms.size(), 1788u);
    // The connections read from the file are used up by the build, so none remain here.
    EXPECT_EQ(c.clusters.size(), 0u);
    size_t bonded = 0;
    // Bit 0x04 of the flags marks an atom that has a bond.
    for (size_t i = 0; i < c.atoms.size(); ++i) bonded += (c.atoms[i]->flags & 0x04) != 0;
    // Unbonded are the 249 water oxygens and the few atoms beyond the default
    // rule's 1.6 A, such as the sulfur of the residues (C-S is 1.8 A).
    EXPECT_EQ(bonded, 1788u - 262u);
    EXPECT_GT(c.bonds.size(), 1500u);
}
