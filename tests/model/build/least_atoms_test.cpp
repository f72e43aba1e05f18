// The least count of the atoms a build makes, known from its sites and operations before
// any image is made: never more than the images give, wherever the sites lie (at general
// positions, on mirrors, axes and centres, a hair off them, on images of one another,
// listed twice, beyond the cell) and whatever the group (centred, hexagonal, triclinic);
// all of them where the sites lie at general positions; none where the operations are no
// group. The verdict refuses a build the count shows to pass the atoms that can be built,
// with the message of a build counted up to the bound, and still builds one whose sites
// times operations pass the bound but whose images do not.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/build/build_crystal.h"
#include "model/build/build_crystal_plan.h"
#include "model/build/build_estimate.h"
#include "model/build/least_atoms.h"
#include "model/build/load_pipeline.h"
#include "model/core/elements.h"
#include "model/core/log_capture.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/symmetry/phase_operations.h"
#include "tests/model/builders_fixtures.h"

using namespace builders_test;

namespace {

struct Point {
    float x, y, z;
};

// n points (i, j, k) / (2 (m + 1)), m >= i > j > k >= 1: inside the asymmetric unit of
// P m -3 m, off its mirrors and axes (scripts/gen_stacked_project.py, layout pm3m).
std::vector<Point> generalPoints(size_t n) {
    int m = 3;
    while ((size_t)(m * (m - 1) * (m - 2) / 6) < n) ++m;
    std::vector<Point> out;
    const float d = 2.0f * (float)(m + 1);
    for (int i = 3; i <= m; ++i)
        for (int j = 2; j < i; ++j)
            for (int k = 1; k < j && out.size() < n; ++k)
                out.push_back({(float)i / d, (float)j / d, (float)k / d});
    return out;
}

class LeastAtoms : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        reset_default_pref();
        progvar = std::string(ZELK_DATA_DIR) + "/";
        ASSERT_EQ(loadDefPar(), 1);
    }

    // A phase of the group's table, its cell and range; its sites at `points`; a Na-Na
    // bond rule up to `bond` A when given (it widens the search range by part of a cell).
    static void makePhase(Crystal& c, int group, const float (&cell)[6], const float (&range)[6],
                          const std::vector<Point>& points, float bond = 0) {
        std::memcpy(c.cell.params(), cell, sizeof cell);
        c.cell.number = group;
        c.cell.setting = 1;
        ASSERT_GT(generate_operations(c), 0);
        std::memcpy(c.boundary, range, sizeof range);
        for (const Point& p : points) c.sites.push_back(NewSite("Na", p.x, p.y, p.z));
        if (bond > 0) c.bond_rules.push_back(NewRule("Na", "Na", 0, bond));
        prepareBuildInput(c, 1);
    }

    // The atoms the images give within the search range, as the builder counts them, and
    // the least count of them.
    static void counts(Crystal& c, double& made, double& least) {
        BuildPlan plan;
        ASSERT_TRUE(PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan));
        SiteImages im;
        ASSERT_EQ(MakeImages(c.sites, c.symop, plan, im, HUGE_VAL, &made), ImagesMade::all);
        least = leastImageAtoms(c.sites, c.symop, plan, made);
    }
};

const float kCubic[6] = {5.64f, 5.64f, 5.64f, 90, 90, 90};
const float kOneCell[6] = {0, 1, 0, 1, 0, 1};
const float kThreeCells[6] = {-1, 2, -1, 2, -1, 2};

}  // namespace

TEST_F(LeastAtoms, NeverMoreThanTheImagesGive) {
    const std::vector<Point> general = generalPoints(300);
    std::vector<Point> special;
    for (float x : {0.1f, 0.2f, 0.3f, 0.37f}) {
        special.push_back({x, 0.17f, 0});    // a mirror
        special.push_back({x, x, 0});        // two mirrors
        special.push_back({x, x, x});        // a threefold axis
        special.push_back({x, 0, 0});        // a fourfold axis
        special.push_back({x, 0.5f, 0.5f});  // a fourfold axis through the face centre
        special.push_back({x, x, 0.5f});     // two mirrors
    }
    for (const Point& p : {Point{0, 0, 0}, Point{0.5f, 0.5f, 0.5f}, Point{0, 0.5f, 0.5f}})
        special.push_back(p);
    // the special positions a hair off: 0.003, 0.006 and 0.011 A, about the distance within
    // which the images of one site are one atom
    std::vector<Point> nearSpecial;
    for (float off : {0.0005f, 0.001f, 0.002f})
        for (const Point& p : special) nearSpecial.push_back({p.x + off, p.y - off / 2, p.z + off});
    // images of one another (the x, y, z exchanged, mirrored, a cell on), a site twice
    std::vector<Point> images = {{0.31f, 0.22f, 0.13f},  {0.22f, 0.31f, 0.13f},
                                 {-0.31f, 0.22f, 0.87f}, {1.13f, 0.31f, 0.22f},
                                 {0.31f, 0.22f, 0.13f},  {0.4f, 0.1f, 0.05f}};
    // far off, and a site on the image of one farther than 8 cells (which hides it)
    std::vector<Point> beyond = {{-0.7f, 0.2f, 0.1f}, {1.4f, 2.3f, -1.2f}, {9.5f, 0.2f, 0.1f},
                                 {0.3f, -8.6f, 0.2f}, {0.5f, 0.2f, 0.1f},  {0.1f, 0.2f, 0.5f}};
    const float hexagonal[6] = {3.1f, 3.1f, 5.2f, 90, 90, 120};
    const float skewed[6] = {3.0f, 8.5f, 7.2f, 70, 90, 90};  // the rotations lengthen distances
    const std::vector<Point> offAxis = {{0.75f, 0.5016f, 0}};
    const float triclinic[6] = {5.1f, 6.2f, 7.3f, 80, 95, 105};
    const float partial[6] = {-0.3f, 1.2f, 0, 1, 0.1f, 0.7f};
    const std::vector<Point> hexagonalSpecial = {{1.0f / 3, 2.0f / 3, 0.1f}, {0.2f, 0.4f, 0.3f},
                                                 {0.2f, 0.4f, 0.5f},         {0.5f, 0, 0},
                                                 {0.13f, 0.29f, 0.5f},       {0, 0, 0.2f}};
    const std::vector<Point> centres = {
        {0, 0, 0}, {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.1f, 0.2f, 0.3f}};
    const struct {
        const char* name;
        int group;
        const float* cell;
        const float* range;
        const std::vector<Point>* sites;
        float bond;
        bool all;  // the count is the images' own
    } cases[] = {
        {"P m -3 m, general positions", 221, kCubic, kOneCell, &general, 0, true},
        {"P m -3 m, general positions over three cells", 221, kCubic, kThreeCells, &general, 0,
         true},
        {"P m -3 m, general positions, part cells and bonds", 221, kCubic, partial, &general, 2.5f,
         false},
        {"P m -3 m, special positions", 221, kCubic, kOneCell, &special, 0, false},
        {"P m -3 m, special positions over three cells", 221, kCubic, kThreeCells, &special, 3.0f,
         false},
        {"P m -3 m, a hair off the special positions", 221, kCubic, kOneCell, &nearSpecial, 0,
         false},
        {"P m -3 m, images of one another", 221, kCubic, kOneCell, &images, 0, false},
        {"P -4 2 m in a cell it does not keep, a hair off a twofold axis", 111, skewed, kOneCell,
         &offAxis, 0, false},
        {"P m -3 m, beyond the cell", 221, kCubic, kThreeCells, &beyond, 0, false},
        {"F m -3 m, general positions", 225, kCubic, kOneCell, &general, 0, true},
        {"F m -3 m, special positions", 225, kCubic, kOneCell, &special, 0, false},
        {"P 6/m m m, general positions", 191, hexagonal, kOneCell, &images, 0, false},
        {"P 6/m m m, special positions", 191, hexagonal, kThreeCells, &hexagonalSpecial, 0, false},
        {"P -1, centres and a general position", 2, triclinic, partial, &centres, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Crystal c;
        float cell[6], range[6];
        std::memcpy(cell, k.cell, sizeof cell);
        std::memcpy(range, k.range, sizeof range);
        makePhase(c, k.group, cell, range, *k.sites, k.bond);
        double made = 0, least = 0;
        counts(c, made, least);
        EXPECT_LE(least, made);
        EXPECT_GT(least, 0);
        if (k.all) {
            EXPECT_EQ(least, made);
        }
    }
}

// Operations that are no group (a fourfold axis without its square) leave the images of a
// site no whole orbit: nothing is counted.
TEST_F(LeastAtoms, NoneForOperationsThatAreNoGroup) {
    Crystal c;
    SetCell(c, 5.64f, 5.64f, 5.64f);
    SetRange(c, 0, 1, 0, 1, 0, 1);
    c.symop.push_back(NewOp(kIdentity));
    c.symop.push_back(NewOp({0, -1, 0, 1, 0, 0, 0, 0, 1}));
    for (const Point& p : generalPoints(300)) c.sites.push_back(NewSite("Na", p.x, p.y, p.z));
    BuildPlan plan;
    ASSERT_TRUE(PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan));
    EXPECT_EQ(leastImageAtoms(c.sites, c.symop, plan, 100), 0);
}

// Ten thousand sites at general positions of P m -3 m over three cells would make 13
// million atoms: refused by the verdict with the message of a count cut short at the bound,
// the count before the images passing the bound. The same number of sites listed at five
// positions passes the bound in sites times operations alone, and is built.
TEST_F(LeastAtoms, TheVerdictRefusesWhatTheCountPassesAndBuildsWhatItDoesNot) {
    Scene scene(1);
    scene.type = 1;
    Crystal& c = *scene.crystals[0];
    makePhase(c, 221, kCubic, kThreeCells, generalPoints(10000));
    BuildPlan plan;
    ASSERT_TRUE(PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan));
    EXPECT_GT(leastImageAtoms(c.sites, c.symop, plan, (double)kMaxGeneratedAtoms),
              (double)kMaxGeneratedAtoms);
    const BuildVerdict refused = judgePhaseBuild(c, scene.type, 0);
    EXPECT_EQ(refused.refusal,
              "This range would build more than the 4.0 million atoms that can be built. Narrow "
              "the drawing range.");

    Scene fewer(1);
    fewer.type = 1;
    Crystal& f = *fewer.crystals[0];
    const std::vector<Point> five = generalPoints(5);
    std::vector<Point> listed;
    for (size_t i = 0; i < 10000; ++i) listed.push_back(five[i % five.size()]);
    makePhase(f, 221, kCubic, kThreeCells, listed);
    const BuildVerdict verdict = judgePhaseBuild(f, fewer.type, 0);
    EXPECT_TRUE(verdict.allowed()) << verdict.refusal;
    zkLog::CaptureSink log;
    zkLog::ScopedSink sink(&log);
    EXPECT_EQ(Load::load_data(2, fewer, nullptr, &verdict), BuildOutcome::built);
    EXPECT_EQ(f.atoms.size(), 5u * 48 * 27);
}

// Ctrl+Q while the sites are counted stops the verdict.
TEST_F(LeastAtoms, TheCountHearsTheUser) {
    class StopSink : public zkLog::CaptureSink {
      public:
        bool stopAsked() override { return true; }
    } log;
    zkLog::ScopedSink sink(&log);
    Crystal c;
    makePhase(c, 221, kCubic, kThreeCells, generalPoints(10000));
    BuildPlan plan;
    ASSERT_TRUE(PlanBuild(c.sites, c.bond_rules, c.boundary, c.c_to_xyz, c.symop, false, plan));
    bool stopped = false;
    EXPECT_EQ(leastImageAtoms(c.sites, c.symop, plan, (double)kMaxGeneratedAtoms, &stopped), 0);
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(judgePhaseBuild(c, 1, 0).stopped);
}

// Every group of the table, in a cell it keeps and in one it does not (its rotations then
// lengthen some distances), with sites at special positions, a hair off them, on the
// coordinates of others and anywhere, over one cell, part cells with bonds and three cells.
TEST_F(LeastAtoms, NeverMoreThanTheImagesGiveInAnyGroup) {
    std::mt19937 random(7);
    const float fractions[] = {0, 0.5f, 0.25f, 0.75f, 1.0f / 3, 2.0f / 3, 1.0f / 6, 0.125f, 0.875f};
    std::uniform_real_distribution<float> anywhere(-0.2f, 1.2f), hair(-0.004f, 0.004f);
    std::uniform_int_distribution<int> pick(0, 12);
    for (bool kept : {true, false})
        for (int group = 1; group <= 230; ++group) {
            float cell[6] = {5.1f, 6.3f, 7.2f, 90, 90, 90};
            if (group <= 2)
                cell[3] = 81, cell[4] = 97, cell[5] = 104;
            else if (group <= 15)
                cell[4] = 103;
            else if (group > 74 && group <= 142)
                cell[1] = cell[0];
            else if (group > 142 && group <= 194)
                cell[1] = cell[0], cell[5] = 120;
            else if (group > 194)
                cell[1] = cell[2] = cell[0];
            if (!kept) cell[0] = 3.0f, cell[1] = 8.5f, cell[3] = 70;
            for (int span = 0; span < 3; ++span) {
                std::vector<Point> sites;
                for (int i = 0; i < 120; ++i) {
                    float v[3];
                    for (float& x : v) {
                        const int k = pick(random);
                        x = k < 9 ? fractions[k] : anywhere(random);
                        if (pick(random) < 3) x += hair(random);
                    }
                    if (pick(random) < 3 && !sites.empty()) {
                        const Point& o = sites[(size_t)pick(random) % sites.size()];
                        v[0] = o.y, v[1] = o.x, v[2] = o.z;
                    }
                    sites.push_back({v[0], v[1], v[2]});
                }
                const float wide[3][2] = {{0, 1}, {-0.4f, 1.3f}, {-1, 2}};
                const float range[6] = {wide[span][0], wide[span][1], wide[span][0],
                                        wide[span][1], wide[span][0], wide[span][1]};
                Crystal c;
                makePhase(c, group, cell, range, sites, span == 1 ? 2.6f : 0);
                double made = 0, least = 0;
                counts(c, made, least);
                EXPECT_LE(least, made)
                    << "group " << group << (kept ? "" : ", a cell it does not keep") << ", range "
                    << span;
            }
        }
}
