// A build the user asks to stop (Ctrl+Q, heard through zkLog) stops wherever it is, in the
// verdict, the images, the atoms, the bond search, the polyhedra or the isosurface and
// sections, and leaves the document as it was: its model (the same records), its counts, its
// surface and its input, for every route that builds; and so does the first picture of a
// build that ended, stopped after it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/build/build_crystal.h"
#include "model/build/build_crystal_plan.h"
#include "model/build/build_estimate.h"
#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/edit/bond_rules_edit.h"
#include "model/edit/boundary_apply.h"
#include "model/edit/edit_rollback.h"
#include "model/edit/structure_edit.h"
#include "tests/site_builder.h"

namespace {

// Says that the user asked to stop from the `at`-th question on.
class StopSink : public zkLog::CaptureSink {
  public:
    int at = 0, asked = 0;
    bool stopAsked() override { return ++asked >= at; }
};

// What a document shows of itself: its model's records and counts, its input.
struct Snapshot {
    std::vector<const void*> atoms, bonds, polyhedra, triangles, sorted;
    size_t sections = 0;
    int counts[3];
    float boundary[6];
    std::vector<float> cell;
    int operations;
    std::vector<float> rules;
    std::vector<std::string> sites;
    int modified, version, hbond;
    size_t picks;

    explicit Snapshot(const Scene& s) {
        const Crystal& c = *s.crystals[0];
        for (const ATOMX* a : c.atoms) atoms.push_back(a);
        for (const _ATOMBONDS* b : c.bonds) bonds.push_back(b);
        for (const POLYHEDRON* p : c.polyhedra) polyhedra.push_back(p);
        for (const IsoTriangle* t : c.iso_triangles) triangles.push_back(t);
        for (const IsoTriangle* t : s.tri_sort) sorted.push_back(t);
        for (const auto& list : c.sections) sections += list.size();
        counts[0] = s.n_atoms, counts[1] = s.n_bonds, counts[2] = s.n_polyhedra;
        std::memcpy(boundary, c.boundary, sizeof boundary);
        cell = {c.cell.a, c.cell.b, c.cell.c, c.cell.alpha, c.cell.beta, c.cell.gamma};
        operations = c.n_symmpos;
        for (const _BONDSINI* r : c.bond_rules) rules.push_back(r->dmax);
        for (const ATOMTYPE* a : c.sites)
            sites.push_back(std::string(a->label) + " " + std::to_string(a->x) + " " +
                            std::to_string(a->max_bonds) + " " + std::to_string(a->flags));
        modified = s.modified, version = s.version, hbond = s.hbond_search;
        picks = s.picks.size();
    }
    bool operator==(const Snapshot& o) const {
        return atoms == o.atoms && bonds == o.bonds && polyhedra == o.polyhedra &&
               triangles == o.triangles && sorted == o.sorted && sections == o.sections &&
               std::memcmp(counts, o.counts, sizeof counts) == 0 &&
               std::memcmp(boundary, o.boundary, sizeof boundary) == 0 && cell == o.cell &&
               operations == o.operations && rules == o.rules && sites == o.sites &&
               modified == o.modified && version == o.version && hbond == o.hbond &&
               picks == o.picks;
    }
};

class StoppedBuild : public ::testing::Test {
  protected:
    Scene scene{1};
    Crystal& c = *scene.crystals[0];
    StopSink log;
    zkLog::ScopedSink scoped{&log};

    static void SetUpTestSuite() {
        reset_default_pref();
        progvar = std::string(ZELK_DATA_DIR) + "/";
        ASSERT_EQ(loadDefPar(), 1);
    }
    // Rock salt in P 1 over 0..5 cells with Na-Cl octahedra: thousands of atoms, so that
    // each stage of the build asks whether to stop.
    void SetUp() override {
        scene.type = 1;
        c.cell.a = c.cell.b = c.cell.c = 5.64f;
        c.n_symmpos = 1;
        std::memset(&c.symmpos[0], 0, sizeof c.symmpos[0]);
        c.symmpos[0].W[0] = c.symmpos[0].W[4] = c.symmpos[0].W[8] = 1;
        const float half[4][3] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
        for (const auto& p : half) {
            addSite(c, "Na", "Na", p[0], p[1], p[2]);
            addSite(c, "Cl", "Cl", p[0] + 0.5f, p[1], p[2]);
        }
        _BONDSINI r{};
        r.mode = 0, r.poly = 1, r.beyond = 1, r.dmax = 3.0f;
        std::strcpy(r.A1, "Na"), std::strcpy(r.A2, "Cl");
        c.bond_rules.push_back(new _BONDSINI(r));
        for (int ax = 0; ax < 3; ++ax) c.boundary[2 * ax] = 0, c.boundary[2 * ax + 1] = 5;
        log.at = 1 << 30;
        ASSERT_EQ(Load::load_data(2, scene, nullptr), BuildOutcome::built);
        ASSERT_GT(c.polyhedra.size(), 100u);
        scene.modified = 0;
        scene.picks.push_back(new PICKOBJ(1));
    }

    // Runs `route` stopped at the first, second, ... question until it builds: each
    // stopped run leaves the document as it was. Returns how many runs stopped.
    int stopEverywhere(const std::function<BuildOutcome()>& route) {
        const Snapshot before(scene);
        for (int k = 1; k < 1000; ++k) {
            log.at = k;
            log.asked = 0;
            const BuildOutcome done = route();
            if (done != BuildOutcome::stopped) {
                EXPECT_EQ(done, BuildOutcome::built);
                EXPECT_FALSE(Snapshot(scene) == before) << "the route changed nothing";
                return k - 1;
            }
            EXPECT_TRUE(Snapshot(scene) == before) << "stopped at question " << k;
        }
        ADD_FAILURE() << "the route never ended";
        return 0;
    }
};

}  // namespace

TEST_F(StoppedBuild, ARebuildStoppedAnywhereKeepsTheModel) {
    const int stops = stopEverywhere([&] {
        scene.modified = 0;  // what the rebuild changes of the document: its model alone
        return Load::load_data(1, scene, nullptr);
    });
    // the verdict, the images, the atoms, the bonds and the polyhedra each asked
    EXPECT_GE(stops, 5);
}

TEST_F(StoppedBuild, ABoundaryStoppedAnywhereKeepsTheRangeAndTheModel) {
    const float range[6] = {0, 6, 0, 5, 0, 5};
    const int stops = stopEverywhere([&] {
        switch (ApplyBoundary(scene, range, nullptr)) {
            case BoundaryResult::Applied:
                return BuildOutcome::built;
            case BoundaryResult::Stopped:
                return BuildOutcome::stopped;
            default:
                return BuildOutcome::refused;
        }
    });
    EXPECT_GE(stops, 5);
    EXPECT_EQ(c.boundary[1], 6.0f);
    EXPECT_NE(log.log.find("The build was stopped: the drawing range is left as it was."),
              std::string::npos);
}

TEST_F(StoppedBuild, BondRulesStoppedAnywhereKeepTheRulesAndTheModel) {
    _BONDSINI longer = *c.bond_rules[0];
    longer.dmax = 4.1f;
    EXPECT_GE(stopEverywhere([&] { return ApplyBondRules(scene, {longer}, 1, nullptr); }), 5);
    EXPECT_EQ(c.bond_rules[0]->dmax, 4.1f);
}

// The structure editor writes the edited sites and cell back, then builds: stopped, what
// it wrote gives way to the document's own again.
TEST_F(StoppedBuild, AStructureEditStoppedAnywhereKeepsTheSitesAndTheCell) {
    Crystal* edited = take_working_copy(scene);
    edited->sites[1]->x = 0.52f;
    edited->cell.a = 5.70f;
    const int stops = stopEverywhere([&] {
        const BuildVerdict verdict = structureEditVerdict(scene, *edited);
        if (verdict.stopped) return BuildOutcome::stopped;
        EditRollback before(scene, true);
        write_back_structure(scene, *edited, scene.title);
        const BuildOutcome done = Load::load_data(1, scene, nullptr, &verdict);
        if (done == BuildOutcome::stopped) before.restore();
        return done;
    });
    EXPECT_GE(stops, 5);
    EXPECT_FLOAT_EQ(c.sites[1]->x, 0.52f);
    EXPECT_FLOAT_EQ(c.cell.a, 5.70f);
    drop_working_copy(edited);
}

// A refused verdict, obeyed by the build: no model, and the same refusal as the verdict.
// The range is one the builder itself would make (its atoms are well within what can be
// built), refused only for the time (or the memory) its build and first picture would take.
TEST_F(StoppedBuild, ARefusedVerdictBuildsNothing) {
    const float wide[6] = {0, 40, 0, 40, 0, 40};
    const BuildVerdict verdict = judgePhaseBuild(c, scene.type, 0, wide);
    ASSERT_FALSE(verdict.allowed());
    ASSERT_LT(verdict.cost.generated, (double)kMaxGeneratedAtoms / 2);
    ASSERT_LT(verdict.cost.gridCells, kMaxGridCells);
    std::memcpy(c.boundary, wide, sizeof wide);
    log.errors.clear();
    EXPECT_EQ(Load::load_data(1, scene, nullptr, &verdict), BuildOutcome::refused);
    EXPECT_EQ(c.atoms.size(), 0u);
    EXPECT_EQ(scene.n_atoms, 0);
    // the build said nothing of its own: the caller shows the verdict
    EXPECT_EQ(log.log.find("would build"), std::string::npos);
}

// A grid of 8 points a cell over the rock salt, a bump about each sodium: the isosurface
// and the sections are made with the model, over 0..2 cells, and each asks too.
TEST_F(StoppedBuild, ASurfaceStoppedAnywhereKeepsTheModelAndItsSurface) {
    const int n = 8;
    for (int ax = 0; ax < 3; ++ax) c.boundary[2 * ax + 1] = 2;
    for (int k = 0; k < 3; ++k) c.grid[k] = n;
    c.density_count = (size_t)(n + 1) * (n + 1) * (n + 1);
    c.density.reset(new float[c.density_count]);
    for (int k = 0; k <= n; ++k)
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                // the nearest sodium, on the face-centred lattice, in grid steps
                double near = 1e9;
                for (int a = 0; a <= 2; ++a)
                    for (int b = 0; b <= 2; ++b)
                        for (int d = 0; d <= 2; ++d)
                            if ((a + b + d) % 2 == 0) {
                                const double x = i - a * n / 2.0, y = j - b * n / 2.0,
                                             z = k - d * n / 2.0;
                                near = std::min(near, x * x + y * y + z * z);
                            }
                c.density[i + (n + 1) * (j + (n + 1) * k)] = (float)std::exp(-near / 4.0);
            }
    scene.density_min = 0, scene.density_max = 1;
    scene.iso_level = 0.3f;
    log.at = 1 << 30;
    ASSERT_EQ(Load::load_data(1, scene, nullptr), BuildOutcome::built);
    ASSERT_GT(c.iso_triangles.size(), 500u);
    scene.modified = 0;
    // asked after the model is made: the surface and the sections are made after it
    EXPECT_GE(stopEverywhere([&] { return Load::load_data(1, scene, nullptr); }), 5);
}

// A Boundary whose build ends, and whose first picture the user then stops: put back with
// what the build kept, the range, the model and its surface are as they were.
TEST_F(StoppedBuild, ABoundaryWhosePictureIsStoppedIsPutBackAsItWas) {
    const float range[6] = {0, 6, 0, 5, 0, 5};
    const Snapshot before(scene);
    {
        EditRollback kept(scene, false);
        ASSERT_EQ(ApplyBoundary(scene, range, nullptr, &kept), BoundaryResult::Applied);
        ASSERT_FALSE(Snapshot(scene) == before);
        kept.restore();
    }
    EXPECT_TRUE(Snapshot(scene) == before);
    // and the model put back builds again as any other
    EXPECT_EQ(Load::load_data(1, scene, nullptr), BuildOutcome::built);
    EXPECT_EQ(scene.n_atoms, before.counts[0]);
}
