// Every file of the shared corpus of real structure files (written by the programs
// and databases that produce them) loads with the atoms it holds. The corpus lives
// outside the repository: ZELK_CORPUS_DIR, else /work/shared/corpus; the test is
// skipped when neither exists. Files that the format's rules cannot read fully are
// listed with what they give and why.
#include <sys/stat.h>

#include <cstdlib>
#include <functional>

#include "formats/readers.h"
#include "tests/formats/reader_test_support.h"

namespace {
std::string corpusDir() {
    const char* env = std::getenv("ZELK_CORPUS_DIR");
    std::string dir = env ? env : "/work/shared/corpus";
    struct stat st;
    return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? dir : std::string();
}

struct CorpusFile {
    const char* file;
    size_t sites;
    const char* first;  // element of the first site
};

using Reader = std::function<int(const std::string&, Scene&)>;
}  // namespace

class CorpusReaders : public ReaderTest {
  protected:
    void check(const Reader& read, const std::vector<CorpusFile>& files) {
        std::string root = corpusDir();
        if (root.empty()) GTEST_SKIP() << "no corpus directory";
        for (const CorpusFile& f : files) {
            fresh();
            int fds = openDescriptors();
            ASSERT_EQ(read(root + "/" + f.file, *scene), 0) << f.file;
            EXPECT_EQ(openDescriptors(), fds) << f.file;
            EXPECT_EQ(phase().sites.size(), f.sites) << f.file;
            if (f.sites > 0) {
                EXPECT_STREQ(site(0).symbol, f.first) << f.file;
            }
            EXPECT_GT(phase().n_symmpos, 0) << f.file;
        }
    }
};

TEST_F(CorpusReaders, Pdb) {
    check(readPDBfile, {{"pdb/1DRF.pdb", 1788, "N"},
                        {"pdb/1orc.pdb", 559, "N"},
                        {"pdb/4oz7.pdb", 181, "C"},
                        {"pdb/5e5z.pdb", 47, "N"},
                        {"pdb/Ethane_e.pdb", 8, "C"},
                        {"pdb/HEM.pdb", 75, "C"},
                        {"pdb/MOF-5.pdb", 65, "Zn"},  // asymmetric unit: CRYST1 is not read
                        {"pdb/indomethacin-dimer.pdb", 82, "C"},
                        {"pdb/odd-start.pdb", 20, "C"},
                        {"pdb/pdb1gdr.pdb", 105, "C"},
                        {"pdb/test09.pdb", 33, "Na"},
                        {"pdb/water_trajectory.pdb", 15, "O"}});  // all five models
}

TEST_F(CorpusReaders, Xyz) {
    check(readXYZfile, {{"xyz/172_ext.xyz", 7, "O"},
                        {"xyz/H2O-32-pos-1.xyz", 6, "O"},
                        {"xyz/al_fcc.xyz", 32, "Al"},
                        {"xyz/c60.xyz", 60, "C"},
                        {"xyz/dvb_sp.xyz", 20, "C"},
                        {"xyz/extended.xyz", 192, "O"},
                        {"xyz/m-HfO2.bulk.xyz", 324, "Hf"},
                        {"xyz/mgo.xyz", 8, "Mg"},
                        {"xyz/spaces.xyz", 64, "C"},
                        {"xyz/supercell.xyz", 431, "Se"},
                        {"xyz/test3d.xyz", 25, "C"},
                        {"xyz/water_trajectory.xyz", 3, "O"}});
}

TEST_F(CorpusReaders, Mdl) {
    check(readMDLfile,
          {{"mol/alanine.mol", 7, "N"},
           {"mol/alias.mol", 8, "*"},
           {"mol/culgi_03.mol", 52, "C"},
           {"mol/ethane.mol", 8, "C"},
           {"mol/mol24.mol", 41, "C"},
           {"mol/molv3000.mol", 0, ""},  // V3000 tables are not part of the format read
           {"mol/nsc3dmol.mol", 15, "O"},
           {"mol/regressiontest_numrotors.mol", 58, "Br"}});
}

TEST_F(CorpusReaders, Chem3DAndCssr) {
    check(readChem3Dfile,
          {{"cc1/HEM.cc1", 75, "C"}, {"cc1/dvb_sp.cc1", 20, "C"}, {"cc1/nsc3dmol.cc1", 15, "O"}});
    check(readCSSRfile, {{"cssr/EDI.cssr", 15, "O"},
                         {"cssr/EDI_oxistate_decorated.cssr", 15, "O"},
                         {"cssr/MgO.cssr", 12, "Mg"},
                         {"cssr/Si.cssr", 2, "Si"},
                         {"cssr/history_1000.cssr", 10752, "N"},
                         {"cssr/water.cssr", 297, "O"}});
}

TEST_F(CorpusReaders, Vasp) {
    check(readVASPfile, {{"vasp/AlPO4_CONTCAR.vasp", 42, "Ca"},
                         {"vasp/BTO_polar_POSCAR.vasp", 5, "Ba"},
                         {"vasp/CONTCAR.MD.vasp", 50, "Li"},
                         {"vasp/FePO4_POSCAR.vasp", 24, "Fe"},
                         {"vasp/graphene_CONTCAR.vasp", 2, "C"},
                         {"vasp/hydromagnesite_CONTCAR.vasp", 74, "H"},
                         {"vasp/MnO.cartesian.vasp", 24, "Mn"},
                         {"vasp/POSCAR_Fe3O4.vasp", 14, "Fe"},
                         {"vasp/POSCAR_I4_1a.vasp", 24, "O"},
                         {"vasp/POSCAR_P-6.vasp", 18, "Li"},
                         {"vasp/POSCAR_P4_332.vasp", 56, "Al"},
                         {"vasp/POSCAR_Pc.vasp", 16, "Li"},
                         {"vasp/POSCAR_symbols_natoms_multilines.vasp", 53, "Fe"},
                         {"vasp/Si2_POSCAR.vasp", 2, "Si"}});
}

TEST_F(CorpusReaders, XsfAndCube) {
    check(readXSFfile, {{"xsf/dimer-x02.5.xsf", 2, "Au"},
                        {"xsf/Fe_spinpol_forces.xsf", 2, "Fe"},
                        {"xsf/isolated.xsf", 36, "Li"},
                        {"xsf/periodic.xsf", 36, "Li"},
                        {"xsf/si2_00001.xsf", 2, "Si"},
                        {"xsf/Si_scf_forces.xsf", 4, "Si"},
                        {"xsf/trajectory.xsf", 0, ""}});  // ANIMSTEPS: animated files give no sites
    check(readCUBEfile, {{"cube/AlN.tden.cube", 4, "Al"},
                         {"cube/cubegen_ch4_6points.cube", 5, "C"},
                         {"cube/cubegen_h2o_5points.cube", 3, "O"},
                         {"cube/cubegen_nh3_7points.cube", 4, "N"},
                         {"cube/si2_00001.cube", 8, "Si"}});
}

TEST_F(CorpusReaders, FeffAndGamess) {
    check(readINPfile,
          {{"feff/CoO_feff.inp", 325, "O"},
           {"feff/LiMnFePO4_feff.inp", 382, "Mn"},
           {"feff/MgCO3_eels_powder_feff.inp", 754, "C"},
           {"feff/Na2O_reci_feff.inp", 0, ""},  // no ATOMS card: read as GAMESS, no $DATA
           {"feff/Pt37_feff.inp", 37, "Pt"},
           {"gamess/bench01.inp", 4, "Si"},
           {"gamess/dvb_sp.inp", 20, "C"},
           {"gamess/dvb_sp_firefly.inp", 10, "C"},  // symmetry-unique atoms only
           {"gamess/exam01.inp", 0, ""},            // z-matrix, no Cartesian atoms
           {"gamess/exam12.inp", 2, "C"},           // unique atoms of Dnh 4
           {"gamess/MoOCl4-sp.inp", 6, "Mo"},
           {"gamess/nh3_ts_ir.inp", 4, "N"},
           {"gamess/Trp_polar_tdhf.inp", 27, "N"},
           {"gamess/water_mp2.inp", 3, "O"}});
}

TEST_F(CorpusReaders, Wien2k) {
    check(readWIEN2kfile, {{"struct/64k_8Rk_mBJkol.struct", 27, "Ge"},
                           {"struct/BaGa2.struct", 2, "Ba"},
                           {"struct/Ce-gamma.struct", 1, "Ce"},
                           {"struct/CrO2-sp.struct", 2, "Cr"},
                           {"struct/CuGaO2_R.struct", 3, "Cu"},
                           {"struct/graphene_ok.struct", 13, "C"},
                           {"struct/LaNiO2.struct", 3, "La"},
                           {"struct/NaCl.struct", 8, "Na"},
                           {"struct/Sr2MgOsO6.struct", 5, "Sr"},
                           {"struct/Sr2RuO4.struct", 4, "Sr"},
                           {"struct/SrVO3.struct", 3, "Sr"},
                           {"struct/TiC_F.struct", 2, "Ti"}});
}
