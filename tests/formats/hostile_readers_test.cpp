// Bad input for every structure reader of the molecule, electronic-structure and
// crystal-database formats: no crash (run under the sanitizers), no stream left
// open, and either the reader's failure with a message or a result that holds
// only atoms the file can hold.
#include <sys/stat.h>

#include <cstring>
#include <functional>

#include "formats/readers.h"
#include "tests/formats/hostile_input.h"
#include "tests/formats/reader_test_support.h"

namespace {
struct ReaderCase {
    const char* name;
    std::function<int(const std::string&, Scene&)> read;
    const char* file;  // file name in the scratch directory
    std::string truncated;
    std::string hugeCount;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::vector<ReaderCase> readerCases() {
    auto ins = [](const std::string& p, Scene& s) { return readINSfile(p, 0, s); };
    std::string pdbAtom =
        "ATOM      1  C   GLY A   1       1.000   2.000   3.000  1.00  0.00           C\n";
    return {
        {"XYZ", readXYZfile, "x.xyz", "5\nt\nC 0 0 0\nC 1", "2000000000\nt\nC 0 0 0\n"},
        {"Chem3D", readChem3Dfile, "x.cc1", "3\nO 1 0 0 0 6 2 3\nH 2", "2000000000\nC 1 0 0 0 1\n"},
        {"CSSR", readCSSRfile, "x.cssr",
         std::string(40, ' ') + "5.0 5.0 5.0\n" + std::string(22, ' ') +
             "90 90 90\n   4   0\nx\n   1 Na1 0 0",
         std::string(40, ' ') + "5.0 5.0 5.0\n" + std::string(22, ' ') +
             "90 90 90\n2000000000 0\nx\n 1 Na1 0 0 0\n"},
        {"MDL", readMDLfile, "x.mol", "t\n\n\n  3  2\n    0.0 0.0 0.0 O\n",
         "t\n\n\n999999999  0\n 0 0 0 C\n"},
        {"PDB", readPDBfile, "x.pdb", pdbAtom + "ATOM      2  C   GLY",
         repeat(pdbAtom, 3) + "CONECT99999999999999999\nTER  99999999999\n"},
        {"MOLDA", readMOLDAfile, "x.mld", "t\n4\n0 0 0 8\n1", "t\n2000000000\n0 0 0 6\n"},
        {"cube", readCUBEfile, "x.cube", "t\nx\n 3 0 0 0\n 4 1 0 0\n 4 0 1 0\n",
         "t\nx\n -2147483648 0 0 0\n"},
        {"SCAT", readSCATfile, "f01", "h\n 8 0 0.0 0.0", "h\n" + repeat(" 8 0 1 2 3\n", 50)},
        {"CRYSTIN", readCRYSTINfile, "x.cry", "1300 x 1 1 0 2 0 3 0\n1310 1 0\n1210 B 1",
         "1200 Na 1 0 X 0 0 0 0 0 0\n"},
        {"FDAT", readFDATfile, "x.fdt", std::string(44, ' ') + "3  1        1 1\n054310",
         std::string(44, ' ') + "999999        1 1\n"},
        {"AMCSD", readAMCSDfile, "x.amc", "T\n 5 5 5 90 90 90 Pm-3m\n atom x y z occ Biso\n Na 1/",
         "T\n 5 5 5 90 90 90 P_\n"},
        {"MINCRYST", readMINCRYSTfile, "x.min",
         repeat("x\n", 18) + "Cubic F m3m\nLattice parameters\n",
         repeat("x\n", 18) + "Cubic F m3m\n"},
        {"WIEN2k", readWIEN2kfile, "x.struct",
         "t\nF   LATTICE,NONEQUIV.ATOMS:  3 225_Fm-3m\nx\n 10 10 10\nATOM   1: X=0.0",
         "t\nF   LATTICE,NONEQUIV.ATOMS:999 225_Fm-3m\nx\n 10 10 10\nATOM   1: X=0 Y=0 Z=0\n   "
         "MULT=2000000000\n"},
        {"ASSE", readASSEfile, "x.asse", "lattice\n alat 0 0 0\natoms\n fe xyz 1 1",
         "atoms\n" + repeat("a b\n", 20)},
        {"VASP", readVASPfile, "x.vasp", "t\n1\n1 0 0\n0 1 0\n0 0 1\nC O\n3 3\nDirect\n0 0 0\n",
         "t\n1\n1 0 0\n0 1 0\n0 0 1\nC\n2000000000\nDirect\n0 0 0\n"},
        {"XSF", readXSFfile, "x.xsf",
         "CRYSTAL\nPRIMVEC\n0 0 0\n0 0 0\n0 0 0\nPRIMCOORD\n 5 1\n 14 0 0",
         "CRYSTAL\nPRIMVEC\n1 0 0\n0 1 0\n0 0 1\nPRIMCOORD\n 2000000000 1\n 14 0 0 0\n"},
        {"MXDORTO structure", readMXDORTOfile, "x.dat", "t,\n1 2\nSi O\n2000000000 2",
         "t, x\n1 99999\nSi\n2000000000\n"},
        {"MXDORTO listing", readMXDORTOfile, "x06.dat",
         " MD-derived average atomic coordinates in unit cell(s)\n\n\nSI1 0.1 (0.1) 0 O",
         " Cell dimensions (Angstrom, degree)\nI"},
        {"FEFF", readINPfile, "feff.inp", "TITLE t\nATOMS\n0 0 0 0 Cu",
         "ATOMS\n" + repeat("1 2 3 4 Cu 0 1\n", 10)},
        {"GAMESS", readINPfile, "x.inp", " $DATA\nt\nC1\nO 8.0 0",
         " $DATA\nt\nC1\n" + repeat("O 8.0 0 0 0\n", 10)},
        {"ICSD", readICSDfile, "x.ics", "PARM\n Na 1 1 4a 0 0",
         "*data for\nAtom ITF(B)\n Na 1 1 4 a 0 0 0 1 0 1\n"},
        {"CrystalMaker", readCMfile, "x.cmt", "ERRS\nA 1 1 1\nATOM\nNa Na1 0",
         "LATC F\n" + repeat("SYMM x y z\n", 60)},
        {"KALDER", ins, "x.ins", "PHNAME1 = ':\nVNS1 = 'A-\nCELLQ 1 1 1 90 90 90\nSi/Si 1.0 0.",
         "VNS1 = 'A-999999999-2'\nCELLQ\n"},
    };
}

size_t lineCount(const std::string& s) {
    size_t n = 1;
    for (char c : s) n += c == '\n' || c == '\r';
    return n;
}
}  // namespace

class HostileReaders : public ReaderTest {};

TEST_F(HostileReaders, EveryReaderSurvivesBadInput) {
    int serial = 0;
    for (const ReaderCase& rc : readerCases()) {
        std::vector<HostileCase> cases = hostile_cases(rc.truncated, rc.hugeCount);
        for (size_t i = 0; i < cases.size(); ++i) {
            const HostileCase& hc = cases[i];
            SCOPED_TRACE(std::string(rc.name) + ": " + hc.name);
            std::string sub = dir + "/c" + std::to_string(serial++);
            ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
            std::string path = sub + "/" + rc.file;
            if (hc.directory) {
                ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
            } else {
                std::ofstream(path, std::ios::binary) << hc.content;
            }
            log.log.clear();
            fresh();
            int before = open_descriptor_count();
            int result = rc.read(path, *scene);
            EXPECT_EQ(open_descriptor_count(), before) << "a stream was left open";
            EXPECT_TRUE(result == 0 || result == -1 || result == -2) << result;
            if (result == -1 && !hc.directory) {
                EXPECT_FALSE(log.log.empty()) << "failure without a message";
            }
            Crystal& c = phase();
            EXPECT_GE(c.n_symmpos, 0);
            EXPECT_LE(c.n_symmpos, MAX_SYMMPOS);
            EXPECT_LE(scene->n_atom_spec, MAX_ATOM_SPEC);
            // No phantom atoms: at most four sites per line of the file.
            EXPECT_LE(c.sites.size(), 4 * lineCount(hc.content))
                << "more sites than the file can hold";
            for (size_t k = 0; k < c.sites.size(); ++k) {
                EXPECT_LT(strnlen(c.sites[k]->label, 8), 8u);
                EXPECT_LT(strnlen(c.sites[k]->symbol, 4), 4u);
            }
            EXPECT_LT(strnlen(c.cell.symbol, 20), 20u);
        }
    }
}
