// The builder's estimate of a build against the build itself, against builds whose
// first picture was timed in the program, and the refusal that names the estimate.
#include "model/build/build_estimate.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/build/load_pipeline.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/edit/structure_edit.h"
#include "model/symmetry/spacegroup_table.h"
#include "tests/model/builders_fixtures.h"
#include "tests/model/spacegroup_fixture.h"

using namespace builders_test;

namespace {
// Rock salt in P 1 (the eight sites of the conventional cell), Na-Cl bonds with or
// without octahedra.
void RockSalt(Crystal& c, bool rules, int poly) {
    SetCell(c, 5.64f, 5.64f, 5.64f);
    c.symop.push_back(NewOp(kIdentity));
    const float half[4][3] = {{0, 0, 0}, {0.5f, 0.5f, 0}, {0.5f, 0, 0.5f}, {0, 0.5f, 0.5f}};
    for (const auto& p : half) {
        c.sites.push_back(NewSite("Na", p[0], p[1], p[2]));
        c.sites.push_back(NewSite("Cl", p[0] + 0.5f, p[1], p[2]));
    }
    if (rules) c.bond_rules.push_back(NewRule("Na", "Cl", 0, 3.0f, 0, poly, 0));
}

void Range(Crystal& c, float lo, float hi) {
    for (int ax = 0; ax < 3; ++ax) c.boundary[2 * ax] = lo, c.boundary[2 * ax + 1] = hi;
}

// Forsterite as data/examples/forsterite.zlk holds it: Pnma, Si-O tetrahedra and Mg-O
// octahedra, the symmetry positions from the space-group table.
void Forsterite(Crystal& c, float cells) {
    c.cell = makeCell("P n m a", 10.207f, 5.98f, 4.756f);
    c.cell.number = 62;
    c.cell.setting = 1;
    update_symmetry(c.cell, c.symmpos, c.n_symmpos);
    const struct {
        const char *symbol, *label;
        float x, y, z;
    } sites[] = {{"Mg", "Mg1", 0, 0, 0},
                 {"Mg", "Mg2", 0.2774f, 0.25f, 0.9915f},
                 {"Si", "Si1", 0.094f, 0.25f, 0.4262f},
                 {"O", "O1", 0.092f, 0.25f, 0.7657f},
                 {"O", "O2", 0.4474f, 0.25f, 0.2215f},
                 {"O", "O3", 0.1629f, 0.0331f, 0.2777f}};
    for (const auto& s : sites) c.sites.push_back(NewSite(s.symbol, s.x, s.y, s.z, s.label));
    c.bond_rules.push_back(NewRule("Si", "O", 0, 2.0f, 0, 1, 1));
    c.bond_rules.push_back(NewRule("Mg", "O", 0, 2.4f, 0, 1, 1));
    Range(c, 0, cells);
}

// Two sites in a P 1 cell of 0.01 A with bonds up to 0.017 A and polyhedra: every
// atom has 32 ligands, all within a few hundredths of an A, in a view that a ball of
// any atom covers.
void TinyCell(Crystal& c, float cells) {
    c.cell = makeCell("P 1", 0.01f, 0.01f, 0.01f);
    c.cell.number = 1;
    c.cell.setting = 1;
    update_symmetry(c.cell, c.symmpos, c.n_symmpos);
    c.sites.push_back(NewSite("Na", 0, 0, 0));
    c.sites.push_back(NewSite("Cl", 0.5f, 0.5f, 0.5f));
    c.bond_rules.push_back(NewRule("Na", "Cl", 0, 0.017f, 0, 1, 1));
    Range(c, 0, cells);
}

// An XYZ frame of n atoms at one point, Si and O by turns, with the default rule.
void Zeros(Crystal& c, int n) {
    for (int i = 0; i < n; ++i) c.sites.push_back(NewSite(i % 2 ? "O" : "Si", 0, 0, 0));
    c.bond_rules.push_back(NewRule("XX", "XX", 0, 1.6f, 2, 0, 0));
}

const double GB = 1024.0 * 1024 * 1024;
}  // namespace

// The estimate of bonds and polyhedra comes from a sample build: it must be near what
// the build of the whole range makes.
TEST(BuildEstimate, CountsWhatTheBuildMakes) {
    const struct {
        const char* name;
        bool rules;
        int poly;
        float cells;
    } cases[] = {
        {"no rules", false, 0, 6},
        {"bonds", true, 0, 6},
        {"bonds and octahedra", true, 1, 6},
        {"part of a cell", true, 1, 0.7f},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Crystal c;
        RockSalt(c, k.rules, k.poly);
        SetRange(c, 0, k.cells, 0, k.cells, 0, k.cells);
        const BuildCost cost = estimateBuildCost(c, c.boundary, 0);
        Build1(c);
        ASSERT_FALSE(c.atoms.empty());
        // Atoms as the builder counts them; bonds and polyhedra as deep inside the range,
        // which its faces lessen: never much less, at most twice as many.
        EXPECT_EQ(cost.atoms, (double)c.atoms.size());
        const double made[2] = {(double)c.bonds.size(), (double)c.polyhedra.size()};
        const double estimated[2] = {cost.bonds, cost.polyhedra};
        for (int k = 0; k < 2; ++k) {
            EXPECT_GE(estimated[k], 0.9 * made[k]) << k;
            EXPECT_LE(estimated[k], 2 * made[k] + 16) << k;
        }
        double vertices = 0, ligands = 0;
        for (const POLYHEDRON* p : c.polyhedra) {
            const double n = (double)c.atoms[(size_t)p->center_atom]->neighbours.size();
            ligands += n * n;
            for (const PolyFace* f : p->faces) vertices += (double)f->vertices.size();
        }
        EXPECT_GE(cost.faceVertices, 0.9 * vertices);
        EXPECT_LE(cost.faceVertices, 2 * vertices + 16 * 24);
        EXPECT_GE(cost.ligands, 0.9 * ligands);
        EXPECT_LE(cost.ligands, 2 * ligands + 16 * 36);
        // The sites are as before: the sample build works on copies.
        EXPECT_EQ(c.sites[0]->symbol, std::string("Na"));
    }
}

// Polyhedra whose ligands nearly coincide have hulls of no faces, but their hulls are
// made all the same: they are priced by their ligands.
TEST(BuildEstimate, PricesFlatPolyhedraByTheirLigands) {
    ProgramDir dir(shippedDataDir());
    Crystal c;
    TinyCell(c, 3);
    const BuildCost cost = estimatePhaseBuild(c, 0, 0);
    ASSERT_GT(cost.polyhedra, 0);
    EXPECT_GE(cost.ligands, cost.polyhedra * 12 * 12);
    EXPECT_GT(cost.ligands * kSecondsPerLigandSquare, cost.faceVertices * kSecondsPerFaceVertex);
}

// The molecule builder's estimate: the bonds of a sample of the sites, and balls
// piled up at one point covering the view once each.
TEST(BuildEstimate, CountsWhatTheMoleculeBuilderMakes) {
    // A simple cubic block of carbon 1.5 A apart: three bonds per atom inside.
    const struct {
        const char* name;
        int edge;
    } cases[] = {{"smaller than the sample", 14}, {"larger than the sample", 40}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Crystal c;
        for (int i = 0; i < k.edge * k.edge * k.edge; ++i)
            c.sites.push_back(NewSite("C", (float)(i % k.edge) * 1.5f,
                                      (float)(i / k.edge % k.edge) * 1.5f,
                                      (float)(i / (k.edge * k.edge)) * 1.5f));
        c.bond_rules.push_back(NewRule("XX", "XX", 0, 1.6f, 2, 0, 0));
        const double bonds = 3.0 * (k.edge - 1) * k.edge * k.edge;
        const BuildCost cost = estimateClusterCost(c.sites, c.bond_rules, 10, 0);
        EXPECT_TRUE(cost.molecule);
        EXPECT_EQ(cost.atoms, (double)c.sites.size());
        EXPECT_GE(cost.bonds, 0.8 * bonds);
        EXPECT_LE(cost.bonds, 1.25 * bonds + 10);
        // ordinary spacing: the balls cover the view a few times at most
        EXPECT_LT(cost.cover, 0.1 * cost.atoms);
    }
    Crystal zeros;
    Zeros(zeros, 50000);
    const BuildCost cost = estimateClusterCost(zeros.sites, zeros.bond_rules, 0, 0);
    EXPECT_DOUBLE_EQ(cost.cover, 50000);
}

// Builds timed in the program from opening the file to its first picture (release
// build, software GL, 8 cores; on the shared machine, at a load average of 45, and
// where known on an idle one): those that took longer than 10 s must be refused, those
// that took a few seconds must be built. The estimate may refuse builds in between (the
// 0.01 A cell over 10 cells: 7 to 18 s loaded, 13 s of CPU for a picture of 1280 x 1024).
TEST(BuildEstimate, RefusesTheBuildsThatWereMeasuredTooSlow) {
    ProgramDir dir(shippedDataDir());
    const BuildLimits plenty = buildLimitsFor(64 * GB);
    const struct {
        const char* name;
        void (*make)(Crystal&, float);
        float cells;
        bool refused;
    } cases[] = {
        {"forsterite over 10 cells (6.4 s loaded)", Forsterite, 10, false},
        {"forsterite over 15 cells (1.2 s to build, loaded)", Forsterite, 15, false},
        {"forsterite over 30 cells (13-17 s idle)", Forsterite, 30, true},
        {"0.01 A cell over 20 cells (none within 90 s loaded)", TinyCell, 20, true},
        {"0.01 A cell over 80 cells (none within 45 s idle)", TinyCell, 80, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Crystal c;
        k.make(c, k.cells);
        const BuildCost cost = estimatePhaseBuild(c, 0, 0);
        const std::string why = buildCostRefusal(cost, plenty);
        EXPECT_EQ(!why.empty(), k.refused) << cost.seconds << " s: " << why;
    }
    // Atoms at one point in an XYZ file: 10,000 took 23 s loaded, 50,000 5-6 s idle and
    // 55 s loaded.
    for (int atoms : {10000, 50000}) {
        SCOPED_TRACE(atoms);
        Crystal c;
        Zeros(c, atoms);
        const BuildCost cost = estimatePhaseBuild(c, 19, 0);
        EXPECT_FALSE(buildCostRefusal(cost, plenty).empty()) << cost.seconds;
    }
}

// Forsterite with 1,600 Na sites on a grid in the plane z = 0, whose images fall on one
// another by the thousand: the estimate's sample build was checked for its cost again,
// which built a smaller sample, checked again, without end. The build now ends, built
// or refused, and says each of its messages once.
TEST(BuildEstimate, SampleBuildIsNotCheckedAgain) {
    ProgramDir dir(shippedDataDir());
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped(&log);
    Scene scene(1);
    Crystal& c = *scene.crystals[0];
    Forsterite(c, 1);
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j)
            c.sites.push_back(NewSite("Na", (float)i / 40, (float)j / 40, 0,
                                      ("Na" + std::to_string(40 * i + j + 1)).c_str()));
    Load::load_data(2, scene, nullptr);
    const bool refused = log.log.find("This range would build") != std::string::npos;
    EXPECT_TRUE(scene.n_atoms > 0 || refused) << log.log.substr(0, 2000);
    std::map<std::string, int> said;
    std::istringstream lines(log.log);
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of("=! ") != std::string::npos) ++said[line];
    for (const auto& l : said) EXPECT_EQ(l.second, 1) << l.first;
}

// The balls the estimate prices are those the build draws: the atoms within the range and
// the candidates beyond it that bonds pull in, not every candidate of the search range (a
// grid of sodium sites in forsterite, whose rules name no sodium, and one in rock salt,
// whose Na-Cl rule pulls in only the chlorine next to the range: the estimate said 83 s
// of work for 13.7 s, most of it for balls never drawn).
TEST(BuildEstimate, PricesTheBallsTheBuildDraws) {
    ProgramDir dir(shippedDataDir());
    for (bool rockSalt : {false, true}) {
        SCOPED_TRACE(rockSalt ? "rock salt" : "forsterite");
        Scene scene(1);
        Crystal& c = *scene.crystals[0];
        if (rockSalt) {
            c.cell = makeCell("F m -3 m", 5.64f, 5.64f, 5.64f);
            c.cell.number = 225;
            c.cell.setting = 1;
            update_symmetry(c.cell, c.symmpos, c.n_symmpos);
            c.sites.push_back(NewSite("Na", 0, 0, 0));
            c.sites.push_back(NewSite("Cl", 0.5f, 0.5f, 0.5f));
            c.bond_rules.push_back(NewRule("Na", "Cl", 0, 3.2f, 0, 1, 1));
            Range(c, 0, 1);
        } else {
            Forsterite(c, 1);
        }
        for (int i = 0; i < 30; ++i)
            for (int j = 0; j < 30; ++j)
                c.sites.push_back(NewSite("Na", (float)i / 30, (float)j / 30, 0));
        const BuildVerdict verdict = judgePhaseBuild(c, 0, 0);
        ASSERT_EQ(Load::load_data(2, scene, nullptr, &verdict), BuildOutcome::built);
        const double drawn = ballCover(scene.n_atoms, scene.fit_scale);
        EXPECT_GE(verdict.cost.cover, drawn);
        EXPECT_LE(verdict.cost.cover, 1.25 * drawn);
        // the candidates of the search range are many times more
        EXPECT_GT(verdict.cost.generated, 3 * scene.n_atoms);
    }
}

// A structure edit is weighed with the document's range and rules before it is written:
// forsterite put into group 225 over 0..20 would make millions of atoms.
TEST(BuildEstimate, WeighsAStructureEditBeforeItIsWritten) {
    ProgramDir dir(shippedDataDir());
    Scene scene(1);
    Crystal& phase = *scene.crystals[0];
    Forsterite(phase, 20);
    Crystal edited;
    phase.CopyInto(edited);
    edited.cell = makeCell("F m -3 m", 10, 10, 10);
    edited.cell.number = 225;
    edited.cell.setting = 1;
    const std::string why = structureEditRefusal(scene, edited);
    EXPECT_NE(why.find("million atoms"), std::string::npos) << why;
    // The box names what the user did: the range was not touched.
    EXPECT_EQ(why.rfind("The edited structure would build", 0), 0u) << why;
    // The document is untouched: its group, sites and range are what they were.
    EXPECT_EQ(phase.cell.number, 62);
    EXPECT_EQ(phase.sites.size(), 6u);
    EXPECT_FLOAT_EQ(phase.boundary[1], 20);
    // Within one cell the same edit is built.
    Range(phase, 0, 1);
    EXPECT_EQ(structureEditRefusal(scene, edited), "");
}

// A build is refused when it would take more than its share of the memory or more
// than a few seconds; the message names the estimate and the limit it passes.
TEST(BuildEstimate, RefusalNamesTheEstimateAndTheLimit) {
    BuildCost cost;
    cost.atoms = cost.generated = 3.6e6;
    cost.bonds = 8.2e6;
    cost.polyhedra = 1.5e6;
    cost.bytes = 8.7 * GB;
    const struct {
        const char* name;
        double available, seconds, generated;
        bool molecule;
        std::vector<const char*> pieces;  // empty: built
    } cases[] = {
        {"fits", 24 * GB, 5, 3.6e6, false, {}},
        // all of it is available, but not all of it may be taken
        {"beyond the share of the memory",
         12 * GB,
         5,
         3.6e6,
         false,
         {"This range", "3.6 million atoms", "8.2 million bonds", "1.5 million polyhedra", "8.7 GB",
          "6.0 GB", "12.0 GB this machine has available"}},
        {"beyond a few seconds",
         24 * GB,
         54,
         3.6e6,
         false,
         {"3.6 million atoms", "8.7 GB", "54 s of work", "window would not answer", "8 s"}},
        {"minutes", 24 * GB, 600, 3.6e6, false, {"10 minutes of work"}},
        {"a molecule", 24 * GB, 54, 3.6e6, true, {"This molecule", "bond lengths"}},
        {"beyond the atoms that can be built",
         24 * GB,
         5,
         4.5e6,
         false,
         {"4.5 million atoms", "4.0 million that can be built"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        cost.seconds = k.seconds;
        cost.generated = k.generated;
        cost.molecule = k.molecule;
        const BuildLimits limits = buildLimitsFor(k.available);
        EXPECT_DOUBLE_EQ(limits.bytes, kBuildMemoryShare * k.available);
        const std::string why = buildCostRefusal(cost, limits);
        EXPECT_EQ(why.empty(), k.pieces.empty()) << why;
        for (const char* piece : k.pieces)
            EXPECT_NE(why.find(piece), std::string::npos) << piece << ": " << why;
    }
    const BuildLimits now = currentBuildLimits();
    EXPECT_GT(now.bytes, 0);
    EXPECT_LT(now.bytes, now.available);
}
