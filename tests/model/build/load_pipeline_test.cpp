/*
 * Runs the whole load pipeline on a small perovskite cell and checks what it leaves behind: log
 * text, counts, view fit, cell geometry and the calls made to the view. The fixture fills the
 * scene by hand, captures the log and passes a recording view, so each test changes a few inputs,
 * calls Load::load_data and reads the scene, the log and the recorded calls. The first argument
 * selects the kind of load: 0 and 2 write the summary and the statistics, 1 only the statistics,
 * and 2 also re-reads a project file through the view. Log and calls accumulate over loads, so a
 * test that loads twice clears what it compares.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "model/core/elements.h"
#include "model/core/fixed_text.h"
#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/core/view_interface.h"
#include "tests/site_builder.h"

namespace {

// Stands in for the 3-D view: records what the pipeline asks of it, and how much of
// the log had been written at that moment.
class RecordingView : public ViewHooks {
  public:
    explicit RecordingView(const zkLog::CaptureSink& log) : log_(log) {}
    std::vector<std::string> calls;
    size_t logAtSpin = 0;
    void set_display_List(Scene& scene) override {
        // The count is taken at the moment of the call, so "display 1" also proves that the
        // polyhedra were sorted before the display lists were built.
        calls.push_back("display " + std::to_string(scene.poly_sort.size()));
    }
    void get_spin_from_file(const std::string& path, Scene&) override {
        calls.push_back("spin " + path);
        logAtSpin = log_.log.size();
    }

  private:
    const zkLog::CaptureSink& log_;
};

std::string withoutTime(const std::string& s) {
    // The time differs from run to run, so it is replaced before logs are compared as text.
    return std::regex_replace(s, std::regex("CPU time = [0-9]+ ms"), "CPU time = T ms");
}

// SrTiO3 written out in P 1 (one site per atom of the cell), with a Ti-O rule that
// builds the octahedron and a lattice plane (0 0 1) through the middle of the cell.
class Pipeline : public ::testing::Test {
  protected:
    Scene scene{1};
    Crystal& c = *scene.crystals[0];
    // Both members below take the address of log or a reference to it, so log must be declared
    // first; it is then also destroyed last of the three.
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped{&log};
    RecordingView view{log};

    static void SetUpTestSuite() {
        progvar = std::string(ZELK_DATA_DIR) + "/";
        ASSERT_EQ(loadDefPar(), 1);
    }
    void SetUp() override {
        scene.title = "SrTiO3";
        scene.type = 1;
        c.cell.a = c.cell.b = c.cell.c = 3.905f;
        c.n_symmpos = 1;
        std::memset(&c.symmpos[0], 0, sizeof c.symmpos[0]);
        // Elements 0, 4 and 8 are the diagonal of the 3 x 3 matrix, so the single operation is the
        // identity.
        c.symmpos[0].W[0] = c.symmpos[0].W[4] = c.symmpos[0].W[8] = 1;
        addSite(c, "Sr", "Sr", 0, 0, 0)->biso = 0.5f;
        addSite(c, "Ti", "Ti", 0.5f, 0.5f, 0.5f)->biso = 0.5f;
        addSite(c, "O1", "O", 0.5f, 0.5f, 0)->biso = 0.5f;
        addSite(c, "O2", "O", 0.5f, 0, 0.5f)->biso = 0.5f;
        addSite(c, "O3", "O", 0, 0.5f, 0.5f)->biso = 0.5f;
        c.sites[1]->biso = 0;  // completed before the summary is written
        _BONDSINI* r = new _BONDSINI;
        std::memset(r, 0, sizeof *r);
        copyText(r->A1, "Ti");
        copyText(r->A2, "O");
        // Ti-O is half the cell edge, 1.9525 A, so a limit of 2 A takes in just the six nearest
        // oxygens.
        r->dmax = 2.0f;
        r->mode = -1;  // as read from an old project file
        c.bond_rules.push_back(r);
        _LATTICEPL* p = new _LATTICEPL;
        p->l = 1;
        p->distance = 3.905f / 2;
        c.planes.push_back(p);
    }

    const std::string summary =
        std::string(66, '=') +
        "\n"
        "Title               SrTiO3\n"
        "\n"
        "Lattice type        P\n"
        "Space group name    P 1\n"
        "Space group number  1\n"
        "Setting number      1\n"
        "\n"
        "Lattice parameters\n"
        "\n"
        "   a        b        c       alpha    beta     gamma\n"
        " 3.90500  3.90500  3.90500  90.0000  90.0000  90.0000\n"
        "\n"
        "Unit-cell volume = 59.547440\n"
        "\n"
        "Structure parameters\n"
        "\n"
        "                     x          y          z          g          B\n"
        "   1  Sr     Sr    0.00000    0.00000    0.00000    1.000    0.500\n"
        "   2  Ti     Ti    0.50000    0.50000    0.50000    1.000    1.000\n"
        "   3   O     O1    0.50000    0.50000    0.00000    1.000    0.500\n"
        "   4   O     O2    0.50000    0.00000    0.50000    1.000    0.500\n"
        "   5   O     O3    0.00000    0.50000    0.50000    1.000    0.500\n" +
        std::string(66, '=') + "\n\n";
    // Over one cell with its faces: 8 Sr at the corners, 1 Ti in the middle and 2 of each of the
    // three O on opposite faces make 15 atoms. The six Ti-O bonds form the one octahedron.
    const std::string stats = "15 atoms, 6 bonds, 1 polyhedra; CPU time = T ms\n\n";
};

TEST_F(Pipeline, OpeningAFileWritesSummaryThenStatistics) {
    Load::load_data(2, scene, &view);
    EXPECT_EQ(withoutTime(log.log), summary + stats);
    EXPECT_EQ(scene.n_atoms, 15);
    EXPECT_EQ(scene.n_bonds, 6);
    EXPECT_EQ(scene.n_polyhedra, 1);
    EXPECT_EQ(scene.n_planes, 1);
    EXPECT_EQ(scene.poly_sort.size(), 1u);
    // The fit is 0.9 over half the cell's space diagonal: sqrt(3) * 3.905 / 2 = 3.3818 gives
    // 0.2661. The centre is stored negated, as the shift that brings the middle of the cell to the
    // origin.
    EXPECT_NEAR(scene.fit_scale, 0.9 / (std::sqrt(3.0) * 3.905 / 2), 1e-6);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(scene.center[k], -3.905 / 2, 1e-5);
    // Not a project file: nothing is re-read, the display lists are rebuilt once.
    EXPECT_EQ(view.calls, std::vector<std::string>{"display 1"});

    // The rule of the old project file was given its mode; the plane its polygon.
    EXPECT_EQ(c.bond_rules[0]->mode, 0);
    EXPECT_EQ(c.bond_rules[0]->beyond, 1);
    // The plane z = 1.9525 cuts the cell in a square, hence four vertices.
    ASSERT_EQ(c.planes[0]->vertices.size(), 4u);
    EXPECT_NEAR(c.planes[0]->vertices[0][2], 3.905 / 2, 1e-5);
    // Cell outline and compass.
    EXPECT_NEAR(c.cell_corners[5][0], 3.905, 1e-5);
    EXPECT_NEAR(c.cell_corners[2][1], 0, 1e-6);
    EXPECT_NEAR(c.cell_corners[2][2], 3.905, 1e-5);
    EXPECT_NEAR(c.axis_ends[1][1], 0.08, 1e-7);
    EXPECT_NEAR(c.xyz_to_c[0][0], 1 / 3.905, 1e-7);
}

TEST_F(Pipeline, ApplyWritesOnlyStatisticsAndRebuildsTheSame) {
    Load::load_data(0, scene, &view);
    EXPECT_EQ(withoutTime(log.log), summary + stats);
    log.log.clear();
    Load::load_data(1, scene, &view);
    EXPECT_EQ(withoutTime(log.log), stats);
    EXPECT_EQ(scene.n_atoms, 15);
    // 15 and not 30: a rebuild replaces the atoms of the previous one.
    EXPECT_EQ(c.atoms.size(), 15u);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"display 1", "display 1"}));
}

// Everything a build makes, by value: atoms with their neighbours as indices, bonds,
// faces with their vertices.
std::vector<double> builtRecords(const Crystal& c) {
    std::vector<double> v;
    for (const ATOMX* a : c.atoms) {
        v.insert(v.end(),
                 {a->x, a->y, a->z, (double)a->site, (double)a->symop, (double)a->t[0],
                  (double)a->t[1], (double)a->t[2], (double)a->flags, (double)a->poly_state});
        // Addresses differ between builds even when the models agree, so each neighbour is written
        // as its index in c.atoms.
        for (const ATOMX* n : a->neighbours)
            for (size_t k = 0; k < c.atoms.size(); ++k)
                if (c.atoms[k] == n) v.push_back((double)k);
    }
    for (const _ATOMBONDS* b : c.bonds)
        v.insert(v.end(), {(double)b->a, (double)b->b, b->length, b->angle, (double)b->flags});
    for (const POLYHEDRON* p : c.polyhedra) {
        v.push_back(p->center_atom);
        for (const PolyFace* f : p->faces) {
            v.insert(v.end(), {f->normal[0], f->normal[1], f->normal[2]});
            for (const float* x : f->vertices) v.insert(v.end(), {x[0], x[1], x[2]});
        }
    }
    return v;
}

// A rebuild makes its records in the memory the last one gave back, partly reused.
TEST_F(Pipeline, RebuildInFreedMemoryMakesTheSameRecords) {
    // Odd entries are the upper bounds, so this is 0 to 4 cells on each axis, with 64 Ti centres.
    // The 2-cell build in between has 8 and leaves much of the large model's memory free for the
    // third build to reuse.
    for (int k = 0; k < 6; ++k) c.boundary[k] = k % 2 ? 4.0f : 0.0f;
    Load::load_data(0, scene, &view);
    const std::vector<double> first = builtRecords(c);
    // Guards against a comparison of two nearly empty models, which would pass without testing
    // anything.
    ASSERT_GT(c.polyhedra.size(), 10u);
    for (int k = 0; k < 6; ++k) c.boundary[k] = k % 2 ? 2.0f : 0.0f;
    Load::load_data(1, scene, &view);
    for (int k = 0; k < 6; ++k) c.boundary[k] = k % 2 ? 4.0f : 0.0f;
    Load::load_data(1, scene, &view);
    EXPECT_EQ(builtRecords(c), first);
}

TEST_F(Pipeline, ProjectFileReReadsAfterTheStatistics) {
    scene.type = 0;
    scene.path = "/tmp/x.zlk";
    Load::load_data(2, scene, &view);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"spin /tmp/x.zlk", "display 1"}));
    // The log did not grow after the re-read, so summary and statistics were both complete when it
    // was asked for.
    EXPECT_EQ(view.logAtSpin, log.log.size());
    EXPECT_EQ(withoutTime(log.log), summary + stats);

    view.calls.clear();
    Load::load_data(0, scene, &view);  // only on opening
    EXPECT_EQ(view.calls, std::vector<std::string>{"display 1"});
}

TEST_F(Pipeline, OldProjectVersionTakesTheLegacyBuilder) {
    scene.version = 0;
    Load::load_data(1, scene, &view);
    EXPECT_EQ(withoutTime(log.log), stats);
    // The rebuild must not raise the version, or the next one would no longer be handled as an old
    // project.
    EXPECT_EQ(scene.version, 0);
}

TEST_F(Pipeline, RunsWithoutAView) {
    Load::load_data(2, scene, nullptr);
    EXPECT_EQ(scene.n_atoms, 15);
}

TEST_F(Pipeline, EmptyRangeStillFitsTheView) {
    // Lower and upper bounds coincide, so the range has no extent to divide by. The expected scale
    // and centre are those of the whole cell.
    for (int k = 0; k < 6; ++k) c.boundary[k] = 0.5f;
    Load::load_data(1, scene, &view);
    EXPECT_TRUE(std::isfinite(scene.fit_scale));
    EXPECT_NEAR(scene.fit_scale, 0.9 / (std::sqrt(3.0) * 3.905 / 2), 1e-6);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(scene.center[k], -3.905 / 2, 1e-5);
}

TEST_F(Pipeline, FitOfATenAngstromCube) {
    c.cell.a = c.cell.b = c.cell.c = 10;
    Load::load_data(1, scene, &view);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(scene.center[k], -5, 1e-5);
    // Half the diagonal is sqrt(3) * 10 / 2 = sqrt(75) = 8.66, giving a scale of 0.1039.
    EXPECT_NEAR(scene.fit_scale, 0.9 / std::sqrt(75.0), 1e-9);
}

TEST_F(Pipeline, SpecialPositionsSnapAboveGroup141) {
    c.sites[0]->x = 0.33345f;  // within 0.0003 of 4/12
    // 141 has to come first: it leaves x untouched, while 142 overwrites it with 1/3.
    c.cell.number = 141;
    Load::load_data(1, scene, &view);
    EXPECT_EQ(c.sites[0]->x, 0.33345f);
    c.cell.number = 142;
    Load::load_data(1, scene, &view);
    EXPECT_NEAR(c.sites[0]->x, 1.0 / 3, 1e-6);
}

TEST_F(Pipeline, MoleculeGetsItsCellFromTheCluster) {
    scene.type = 19;  // XYZ: Cartesian sites, no cell
    // With unit edges the fractional and Cartesian coordinates of the sites are the same numbers.
    c.cell.a = c.cell.b = c.cell.c = 1;
    c.sites.clear();
    addSite(c, "O1", "O", 0, 0, 0)->biso = 0.5f;
    addSite(c, "H1", "H", 0.96f, 0, 0)->biso = 0.5f;
    c.bond_rules.clear();
    c.planes.clear();
    Load::load_data(1, scene, &view);
    EXPECT_EQ(scene.n_atoms, 2);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(c.xyz_to_c[i][j], i == j ? 1.0 : 0.0);
    // c_to_xyz follows the new cell while xyz_to_c stays the identity, so for a molecule the two
    // are not inverses of each other.
    EXPECT_NEAR(c.c_to_xyz[0][0], c.cell.a, 1e-6);
    EXPECT_GT(c.cell.a, 0.96f);
    EXPECT_GT(scene.fit_scale, 0);
}

TEST(SelectedAtoms, CountsOverAllPhases) {
    Scene scene(1);
    scene.crystals.push_back(new Crystal);
    // Only bit 0 counts as selected: 0x01 and 0x03 in each of two phases make 4, and 0x02 alone
    // does not count.
    uint8_t flags[] = {0x01, 0x03, 0x02, 0x00};
    for (int p = 0; p < 2; ++p)
        for (uint8_t f : flags) {
            ATOMX* a = new ATOMX;
            a->flags = f;
            scene.crystals[p]->atoms.push_back(a);
        }
    EXPECT_EQ(Load::Count_Selected_Atoms(scene), 4);
}

}  // namespace
