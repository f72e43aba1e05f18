// Every real structure file of tests/corpus (written by the programs and databases that
// produce them; tests/corpus/SOURCES.md says where each comes from) loads with the atoms it
// holds, the first and the last where the file puts them. A missing file fails the test. Files
// that the format's rules cannot read fully are listed with what they give and why.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
// The mode is looked at only once stat has returned 0, because st holds nothing before that. A
// directory of the right name does not count.
bool isFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The coordinates are those the file gives for its first and last atom, as the reader keeps
// them: fractional where the file gives a cell (CSSR, VASP, XSF, WIEN2k), Angstrom for the
// molecule formats (PDB, XYZ, MDL, Chem3D, FEFF, GAMESS), fractional in the reader's own box
// for a molecule in XSF, fractional in the cell of its grid for a Gaussian cube. They were checked
// against the files' lines, and against ASE where the reader converts them.
struct CorpusFile {
    const char* file;
    // Exact number of sites the reader must give. Zero is a valid expectation: the reader still
    // has to return 0 and set its symmetry positions, and the rest of the row, written as "" and
    // {}, is then not compared.
    size_t sites;
    const char* first;  // element of the first site
    // Written with about six significant digits, which is why expectAt() widens its tolerance with
    // the size of the number. A file with one site, such as Ce-gamma.struct, has the same position
    // in both arrays.
    float firstXyz[3], lastXyz[3];
};

using Reader = std::function<int(const std::string&, Scene&)>;
}  // namespace

// Shared by the tests of this file. A test names a reader and a table of rows, and check() does
// the rest, so a new corpus file of a known format needs only a new row.
class CorpusReaders : public ReaderTest {
  protected:
    static void expectAt(const ATOMTYPE& s, const float* want, const char* file) {
        const float got[3] = {s.x, s.y, s.z};
        // The tolerance is absolute up to 1 and relative above it. A wanted 0 or 0.5 allows
        // 0.0001, whereas 1002.39 in indomethacin-dimer.pdb allows about 0.1; a purely relative
        // bound would leave no room around 0.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], want[k], 1e-4 * std::max(1.0f, std::fabs(want[k])))
                << file << " " << s.label << " coordinate " << k;
    }
    // Calls fresh() before each file of the table, reads it and compares the result with its row.
    // The ASSERT macros return from this function, not from the test that called it: the remaining
    // files of the table are then skipped, but a second check() in the same test still runs.
    void check(const Reader& read, const std::vector<CorpusFile>& files) {
        const std::string root = std::string(ZELK_TEST_DIR) + "/corpus/";
        for (const CorpusFile& f : files) {
            ASSERT_TRUE(isFile(root + f.file)) << "missing from tests/corpus: " << f.file;
            fresh();
            // Counted after fresh(), so that whatever the reset opens or closes is not charged to
            // the reader. The count must be the same after reading, which catches a reader that
            // leaves its file open.
            int fds = openDescriptors();
            ASSERT_EQ(read(root + f.file, *scene), 0) << f.file;
            EXPECT_EQ(openDescriptors(), fds) << f.file;
            EXPECT_EQ(phase().sites.size(), f.sites) << f.file;
            if (f.sites > 0) {
                EXPECT_STREQ(site(0).symbol, f.first) << f.file;
            }
            EXPECT_GT(phase().n_symmpos, 0) << f.file;
            if (f.sites > 0) {
                expectAt(site(0), f.firstXyz, f.file);
                // The last site is taken from the list the reader built and not from f.sites, so
                // when the counts differ it is still the reader's own last atom that is compared.
                expectAt(site(phase().sites.size() - 1), f.lastXyz, f.file);
            }
        }
    }
};

// Five models of three atoms make the 15 sites of water_trajectory.pdb, so the models are added
// together and do not replace one another. Two-letter elements must come out as Zn and Na, since
// the comparison is exact in case.
TEST_F(CorpusReaders, Pdb) {
    check(readPDBfile,
          {{"pdb/1DRF.pdb", 1788, "N", {7.644, 22.951, 1.872}, {7.791, 5.59, -10.618}},
           {"pdb/1orc.pdb", 559, "N", {12.772, 36.309, 7.065}, {22.676, 52.579, 15.869}},
           {"pdb/4oz7.pdb", 181, "C", {-23.828, -13.217, 15.763}, {-33.926, -12.108, -10.526}},
           {"pdb/5e5z.pdb", 47, "N", {6.078, -0.306, -5.753}, {8.203, 1.052, -4.564}},
           {"pdb/Ethane_e.pdb", 8, "C", {-0.752, 0.001, -0.141}, {1.24, 0.737, -0.496}},
           {"pdb/HEM.pdb", 75, "C", {-2.161, -0.125, 0.49}, {-3.246, -0.188, 0.567}},
           {"pdb/MOF-5.pdb",
            65,
            "Zn",
            {7.534, 5.301, 5.301},
            {5.301, -5.301, 7.534}},  // asymmetric unit: CRYST1 is not read
           {"pdb/indomethacin-dimer.pdb",
            82,
            "C",
            {1002.39, 1002.14, 1003.02},
            {1004.46, 995.487, 1002.05}},
           {"pdb/odd-start.pdb", 20, "C", {0.867, 53.138, 165.015}, {-4.186, 51.104, 163.241}},
           {"pdb/pdb1gdr.pdb", 105, "C", {-19.201, 51.101, 6.138}, {0.121, 40.545, 30.273}},
           {"pdb/test09.pdb", 33, "Na", {0.325, 0, 4.425}, {-0.794, 0, 5.016}},
           {"pdb/water_trajectory.pdb",
            15,
            "O",
            {3.341, 0.264, 2.538},
            {-0.627, -3.266, -3.336}}});  // all five models
}

// water_trajectory.xyz must give 3 sites, where the PDB file of the same name gives 15 that start
// at the same oxygen to three decimals: this reader keeps a single frame.
TEST_F(CorpusReaders, Xyz) {
    check(
        readXYZfile,
        {{"xyz/172_ext.xyz", 7, "O", {1.6139, -0.7621, 0}, {-0.1049, -1.5814, 0}},
         {"xyz/H2O-32-pos-1.xyz", 6, "O", {2.2804, 9.14654, 5.0887}, {1.77126, 2.95478, 7.18218}},
         {"xyz/al_fcc.xyz",
          32,
          "Al",
          {-0.137928, -0.207873, -0.383143},
          {3.75879, 5.56174, 5.29082}},
         {"xyz/c60.xyz", 60, "C", {-2.67479, 5.69758, -2.20711}, {4.88248, -4.3314, 1.36277}},
         {"xyz/dvb_sp.xyz", 20, "C", {0.278679, -1.36683, 0}, {-1.43339, -3.55272, 0}},
         {"xyz/extended.xyz", 192, "O", {2.33827, 4.55316, 11.5841}, {1.57901, 11.0568, 0.249293}},
         {"xyz/m-HfO2.bulk.xyz",
          324,
          "Hf",
          {-3.03502, -4.95911, -4.14082},
          {6.67243, 6.47559, 7.9032}},
         {"xyz/mgo.xyz", 8, "Mg", {0, 0, 0}, {0, 0, 2.10607}},
         {"xyz/spaces.xyz", 64, "C", {0.1668, 0.1005, 0.5014}, {0.0536, 0.8981, 0.6369}},
         {"xyz/supercell.xyz", 431, "Se", {1.6595, 0.958115, 7.49}, {18.2545, 31.6178, 9.16389}},
         {"xyz/test3d.xyz", 25, "C", {1.50319, -0.12273, 1.06754}, {-1.68235, 0.78004, -2.11071}},
         {"xyz/water_trajectory.xyz",
          3,
          "O",
          {3.34067, 0.264248, 2.53791},
          {2.86433, 0.114369, 3.3635}}});
}

// The symbol must be kept even when it is no element, as the * that opens alias.mol. For
// molv3000.mol the reader succeeds with an empty structure, so a caller cannot tell such a file by
// the return value.
TEST_F(CorpusReaders, Mdl) {
    check(readMDLfile,
          {{"mol/alanine.mol", 7, "N", {1, 1, 0}, {0, 2, 0}},
           {"mol/alias.mol", 8, "*", {0, 0, 0}, {0, 0, 0}},
           {"mol/culgi_03.mol", 52, "C", {5.6107, -2.114, -5.1801}, {6.067, 2.1716, -4.0197}},
           {"mol/ethane.mol", 8, "C", {-0.752, 0.001, -0.141}, {1.24, 0.737, -0.496}},
           {"mol/mol24.mol", 41, "C", {-3.6895, -7.1203, -5.4413}, {-3.7212, -0.2189, 0.0321}},
           {"mol/molv3000.mol", 0, "", {}, {}},  // V3000 tables are not part of the format read
           {"mol/nsc3dmol.mol", 15, "O", {0.0021, -0.0041, 0.002}, {-3.1853, 1.4206, -0.836}},
           {"mol/regressiontest_numrotors.mol",
            58,
            "Br",
            {4.0803, -3.1776, -0.5548},
            {-4.309, -0.5138, -1.6077}}});
}

// The Chem3D rows can be held against others here: HEM.cc1 has the count and the end atoms of
// HEM.pdb, nsc3dmol.cc1 those of nsc3dmol.mol, and dvb_sp.cc1 those of dvb_sp.xyz rounded to four
// decimals.
TEST_F(CorpusReaders, Chem3DAndCssr) {
    check(readChem3Dfile,
          {{"cc1/HEM.cc1", 75, "C", {-2.161, -0.125, 0.49}, {-3.246, -0.188, 0.567}},
           {"cc1/dvb_sp.cc1", 20, "C", {0.2787, -1.3668, 0}, {-1.4334, -3.5527, 0}},
           {"cc1/nsc3dmol.cc1", 15, "O", {0.0021, -0.0041, 0.002}, {-3.1853, 1.4206, -0.836}}});
    // water.cssr expects values such as 8.30337 and 11.7372, so coordinates are not folded into
    // the range 0 to 1.
    check(
        readCSSRfile,
        {{"cssr/EDI.cssr", 15, "O", {0.1898, 0, 0.355}, {0, 0, 0.5}},
         {"cssr/EDI_oxistate_decorated.cssr", 15, "O", {0.1898, 0, 0.355}, {0, 0, 0.5}},
         {"cssr/MgO.cssr", 12, "Mg", {0, 0.5, 0.5}, {0.5888, 0.9112, 0.0888}},
         {"cssr/Si.cssr", 2, "Si", {0.375, 0.875, 0.875}, {0.625, 0.125, 0.125}},
         {"cssr/history_1000.cssr",
          10752,
          "N",
          {0.40165, 0.09597, 0.0107},
          {0.72626, 0.77728, 0.92905}},
         {"cssr/water.cssr", 297, "O", {0.41722, 8.30337, 11.7372}, {6.66405, 11.6142, 12.9615}}});
}

// For fractions the tolerance is a flat 0.0001, so 0.333333 serves for one third.
// MnO.cartesian.vasp is compared in fractions like the others, with its last atom at 0.5, 0.5,
// 0.833333.
TEST_F(CorpusReaders, Vasp) {
    check(readVASPfile,
          {{"vasp/AlPO4_CONTCAR.vasp",
            42,
            "Ca",
            {0.905658, 0.0945467, 0.749155},
            {0.926131, 0.497795, 0.830168}},
           {"vasp/BTO_polar_POSCAR.vasp", 5, "Ba", {0, 0, 0.020273}, {0.5, 0.5, 0.970829}},
           {"vasp/CONTCAR.MD.vasp",
            50,
            "Li",
            {0.335778, 0.773983, 0.367283},
            {0.0176568, 0.29277, 0.156741}},
           {"vasp/FePO4_POSCAR.vasp",
            24,
            "Fe",
            {0.218728, 0.75, 0.474867},
            {0.956628, 0.25, 0.292862}},
           {"vasp/graphene_CONTCAR.vasp", 2, "C", {0, 0, 0}, {0.333333, 0.666667, 0}},
           {"vasp/hydromagnesite_CONTCAR.vasp",
            74,
            "H",
            {0.23697, 0.879657, 0.122047},
            {0.999992, 0.499988, 0.499987}},
           {"vasp/MnO.cartesian.vasp", 24, "Mn", {0, 0, 0}, {0.5, 0.5, 0.833333}},
           {"vasp/POSCAR_Fe3O4.vasp",
            14,
            "Fe",
            {0.13217, 0.26434, 0.57523},
            {0.961442, 0.922883, 0.25}},
           {"vasp/POSCAR_I4_1a.vasp", 24, "O", {0.326019, 0.733078, 0.832835}, {0.5, 0.5, 0}},
           {"vasp/POSCAR_P-6.vasp", 18, "Li", {0.624935, 0.674839, 0}, {0.696938, 0.035155, 0.5}},
           {"vasp/POSCAR_P4_332.vasp",
            56,
            "Al",
            {0.997705, 0.997705, 0.997705},
            {0.13548, 0.36452, 0.63548}},
           {"vasp/POSCAR_Pc.vasp",
            16,
            "Li",
            {0.498171, 0.664587, 0.999825},
            {0.00348203, 0.331609, 0.999567}},
           {"vasp/POSCAR_symbols_natoms_multilines.vasp",
            53,
            "Fe",
            {0.996522, 0.0062947, 0.993952},
            {0.835719, 0.832064, 0.831226}},
           {"vasp/Si2_POSCAR.vasp", 2, "Si", {0.25, 0.25, 0.25}, {0, 0, 0}}});
}

TEST_F(CorpusReaders, XsfAndCube) {
    check(readXSFfile,
          {{"xsf/dimer-x02.5.xsf", 2, "Au", {0.166689, 0.5, 0.5}, {0.833311, 0.5, 0.5}},
           {"xsf/Fe_spinpol_forces.xsf", 2, "Fe", {0.5, 0.5, 0.5}, {0, 0, 0}},
           {"xsf/isolated.xsf",
            36,
            "Li",
            {0.754639, 0.716764, 0.361227},
            {0.33096, 0.382118, 0.440424}},
           {"xsf/periodic.xsf",
            36,
            "Li",
            {0.708982, 0.995476, 0.013339},
            {0.254721, 0.254268, 0.293143}},
           {"xsf/si2_00001.xsf", 2, "Si", {0, 0, 0}, {0.25, 0.25, 0.25}},
           {"xsf/Si_scf_forces.xsf", 4, "Si", {0.5, 0.5, 0.5}, {0.5, 0, 0.25}},
           {"xsf/trajectory.xsf", 0, "", {}, {}}});  // ANIMSTEPS: animated files give no sites
    // The cubegen rows show that the cell is N steps long and not N - 1. In a grid of 5 points the
    // middle is 2 steps from the corner, and 2/5 is the 0.4 wanted for the oxygen; 6 points give
    // 2.5/6 = 0.416667 and 7 give 3/7 = 0.428571. With N - 1 steps all three would be 0.5.
    check(
        readCUBEfile,
        {{"cube/AlN.tden.cube",
          4,
          "Al",
          {0.66676, 0.333463, 0.000507277},
          {0.333271, 0.666585, 0.881539}},
         {"cube/cubegen_ch4_6points.cube",
          5,
          "C",
          {0.416667, 0.416667, 0.416667},
          {0.360902, 0.463699, 0.305925}},
         {"cube/cubegen_h2o_5points.cube", 3, "O", {0.4, 0.4, 0.4}, {0.490757, 0.363497, 0.292276}},
         {"cube/cubegen_nh3_7points.cube",
          4,
          "N",
          {0.428571, 0.428572, 0.428572},
          {0.499604, 0.299279, 0.458073}},
         {"cube/si2_00001.cube",
          8,
          "Si",
          {0.0999994, 0.450001, 0.450001},
          {0.912501, 0.612501, 0.612501}}});
}

// One reader serves both formats and has to find out from the content which it has. Atoms are
// counted as listed, without applying the point group: dvb_sp_firefly.inp gives 10 sites, half of
// the 20 in dvb_sp.inp.
TEST_F(CorpusReaders, FeffAndGamess) {
    check(readINPfile,
          {{"feff/CoO_feff.inp", 325, "O", {0, 0, 0}, {4.94562, 8.56606, 0}},
           {"feff/LiMnFePO4_feff.inp", 382, "Mn", {0, 0, 0}, {-1.23161, -5.86226, 7.99787}},
           {"feff/MgCO3_eels_powder_feff.inp", 754, "C", {0, 0, 0}, {4.42786, -6.76698, 5.74482}},
           {"feff/Na2O_reci_feff.inp", 0, "", {}, {}},  // no ATOMS card: read as GAMESS, no $DATA
           {"feff/Pt37_feff.inp", 37, "Pt", {0, 0, 0}, {6.93, -9.702, 1.96}},
           {"gamess/bench01.inp", 4, "Si", {0, 0, 0.831921}, {-0.897288, 1.24956, -1.21979}},
           {"gamess/dvb_sp.inp", 20, "C", {-1.41525, 0.230222, 0}, {-4.93165, -0.071105, 0}},
           {"gamess/dvb_sp_firefly.inp",
            10,
            "C",
            {-1.39399, 0.221376, 0},
            {4.87339, 0.0604753, 0}},             // symmetry-unique atoms only
           {"gamess/exam01.inp", 0, "", {}, {}},  // z-matrix, no Cartesian atoms
           {"gamess/exam12.inp", 2, "C", {0, 0, 0.7}, {0, 0, 1.78}},  // unique atoms of Dnh 4
           {"gamess/MoOCl4-sp.inp",
            6,
            "Mo",
            {0.000325, -0.000325, 0.05181},
            {1.71174, 1.71099, -0.660079}},
           {"gamess/nh3_ts_ir.inp", 4, "N", {0, 0, 0}, {0.976592, 0, 0}},
           {"gamess/Trp_polar_tdhf.inp",
            27,
            "N",
            {-0.0699827, 0.332199, 0.282128},
            {0.599002, 0.884242, 2.00478}},
           {"gamess/water_mp2.inp", 3, "O", {0, 0, 0}, {-0.272881, 0.951649, 0}}});
}

// Sites are not the contents of the filled cell: SrVO3 gives 3 sites though its formula has 5
// atoms, because the three oxygens are one site repeated by the symmetry positions.
TEST_F(CorpusReaders, Wien2k) {
    check(readWIEN2kfile,
          {{"struct/64k_8Rk_mBJkol.struct",
            27,
            "Ge",
            {0.748367, 0.750327, 0.50074},
            {0.5, 0.5, 0.785921}},
           {"struct/BaGa2.struct", 2, "Ba", {0, 0, 0}, {0.333333, 0.666667, 0.5}},
           {"struct/Ce-gamma.struct", 1, "Ce", {0, 0, 0}, {0, 0, 0}},
           {"struct/CrO2-sp.struct", 2, "Cr", {0.5, 0.5, 0.5}, {0.2, 0.8, 0.5}},
           {"struct/CuGaO2_R.struct", 3, "Cu", {0, 0, 0}, {0, 0, 0.108021}},
           {"struct/graphene_ok.struct", 13, "C", {0.599871, 0.400129, 0}, {0, 0, 0}},
           {"struct/LaNiO2.struct", 3, "La", {0.5, 0.5, 0.5}, {0, 0.5, 0}},
           {"struct/NaCl.struct", 8, "Na", {0, 0, 0}, {0, 0, 0.5}},
           {"struct/Sr2MgOsO6.struct", 5, "Sr", {0, 0.5, 0.75}, {0, 0, 0.7539}},
           {"struct/Sr2RuO4.struct", 4, "Sr", {0, 0, 0.3524}, {0, 0, 0.1635}},
           {"struct/SrVO3.struct", 3, "Sr", {0, 0, 0}, {0, 0.5, 0.5}},
           {"struct/TiC_F.struct", 2, "Ti", {0, 0, 0}, {0.5, 0, 0}}});
}
