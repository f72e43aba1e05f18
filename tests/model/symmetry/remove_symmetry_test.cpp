// Remove Symmetry: the asymmetric unit expanded to P 1, tensors rotated with the
// operations (checked against gemmi's images, tests/fixtures/model/adp_images.txt,
// scripts/gen_adp_images.py).
#include "model/symmetry/remove_symmetry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "model/symmetry/symmetry.h"
#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

// Group 2 holds the identity and the inversion, so one general site becomes two. The inversion
// turns (0.1, 0.2, 0.3) into (-0.1, -0.2, -0.3), which is expected back inside the cell as (0.9,
// 0.8, 0.7). The checks go by index, so the source position has to stay first in the list.
TEST(RemoveSymmetry, ExpandsToP1) {
    ProgramDir dir(shippedDataDir());
    const float cell[6] = {5, 6, 7, 80, 85, 95};
    auto phase = makePhase(2, 1, cell);
    ATOMTYPE* s = addSite(*phase, "Si", "Si", 0.1f, 0.2f, 0.3f);
    copyText(s->label, "Si1");
    s->occ = 0.5f;
    ASSERT_TRUE(remove_symmetry(*phase));
    ASSERT_EQ(phase->sites.size(), 2u);
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
    EXPECT_FLOAT_EQ(phase->sites[1]->x, 0.9f);
    EXPECT_FLOAT_EQ(phase->sites[1]->y, 0.8f);
    EXPECT_FLOAT_EQ(phase->sites[1]->z, 0.7f);
    // An image carries the label and occupancy of its source unchanged: 0.5 stays 0.5 on both
    // sites and is not shared out between them.
    for (const ATOMTYPE* a : phase->sites) {
        EXPECT_STREQ(a->label, "Si1");
        EXPECT_FLOAT_EQ(a->occ, 0.5f);
    }
    EXPECT_EQ(phase->cell.number, 1);
    EXPECT_EQ(phase->cell.setting, 1);
    EXPECT_STREQ(phase->cell.symbol, "P 1");
    EXPECT_EQ(phase->cell.lattice, 'P');
    // a second press has only the identity
    ASSERT_TRUE(remove_symmetry(*phase));
    EXPECT_EQ(phase->sites.size(), 2u);
}

TEST(RemoveSymmetry, ImageCounts) {
    ProgramDir dir(shippedDataDir());
    // Images that coincide modulo the lattice count once. In group 2 the inversion takes 0.5 to
    // -0.5, one lattice translation away, so the site at the cell centre has one image. In group
    // 62, y = 0.25 lies on a mirror plane, which halves the eight general positions to four.
    const struct {
        int number;
        float x, y, z;
        size_t images;
    } cases[] = {
        {2, 0, 0, 0, 1},
        {2, 0.5f, 0.5f, 0.5f, 1},
        {225, 0.1234f, 0.3141f, 0.0417f, 192},
        {14, 0.1f, 0.2f, 0.3f, 4},
        {62, 0.1f, 0.25f, 0.3f, 4},
    };
    // A cube meets the cell constraints of each group in the table, so one cell serves the
    // triclinic as well as the cubic rows.
    const float cell[6] = {8, 8, 8, 90, 90, 90};
    for (const auto& c : cases) {
        auto phase = makePhase(c.number, 1, cell);
        addSite(*phase, "O", "O", c.x, c.y, c.z);
        ASSERT_TRUE(remove_symmetry(*phase)) << c.number;
        EXPECT_EQ(phase->sites.size(), c.images) << c.number;
    }
}

// A refusal must leave the phase as it was, so the site list and the group number are checked
// again after the false return.
TEST(RemoveSymmetry, RefusesWithoutOperations) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    {
        ProgramDir dir(shippedDataDir());
        auto phase = makePhase(62, 7, cell);  // no second origin: no record
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
        EXPECT_FALSE(remove_symmetry(*phase));
        ASSERT_EQ(phase->sites.size(), 1u);
        EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
        EXPECT_EQ(phase->cell.number, 62);
        EXPECT_EQ(phase->cell.setting, 7);
    }
    {
        ProgramDir dir("/nonexistent-zelk-dir/");  // no space-group table
        auto phase = makePhase(14, 1, cell);
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
        EXPECT_FALSE(remove_symmetry(*phase));
        EXPECT_EQ(phase->sites.size(), 1u);
        EXPECT_EQ(phase->cell.number, 14);
    }
    EXPECT_NE(std::string(MSG_NO_OPERATIONS), "");
}

// Forsterite (tests/fixtures/e2e/forsterite.cif) against gemmi's expansion of the
// same crystal (tests/fixtures/model/forsterite_p1.txt, scripts/gen_p1_sites.py).
TEST(RemoveSymmetry, ForsteriteAsGemmiExpandsIt) {
    ProgramDir dir(shippedDataDir());
    const float cell[6] = {10.207f, 5.980f, 4.756f, 90, 90, 90};
    auto phase = makePhase(62, 1, cell);
    // Mg1 lies on an inversion centre and the four sites with y = 0.25 on a mirror plane, which
    // gives four images each. O3 is general and has eight, so the expansion holds 5 * 4 + 8 = 28
    // atoms.
    const struct {
        const char *label, *symbol;
        float x, y, z;
    } sites[] = {{"Mg1", "Mg", 0, 0, 0},
                 {"Mg2", "Mg", 0.2774f, 0.25f, 0.9915f},
                 {"Si1", "Si", 0.094f, 0.25f, 0.4262f},
                 {"O1", "O", 0.092f, 0.25f, 0.7657f},
                 {"O2", "O", 0.4474f, 0.25f, 0.2215f},
                 {"O3", "O", 0.1629f, 0.0331f, 0.2777f}};
    for (const auto& s : sites)
        copyText(addSite(*phase, s.symbol, s.symbol, s.x, s.y, s.z)->label, s.label);
    ASSERT_TRUE(remove_symmetry(*phase));

    std::ifstream in(std::string(ZELK_TEST_DIR) + "/fixtures/model/forsterite_p1.txt");
    std::string label;
    Point p;
    size_t count = 0;
    while (in >> label >> p[0] >> p[1] >> p[2]) {
        ++count;
        // Matches are counted without stopping at the first, so that a missing image (0) and a
        // doubled one (2) both fail.
        int found = 0;
        for (const ATOMTYPE* a : phase->sites)
            if (label == a->label && sameModLattice({{a->x, a->y, a->z}}, {p})) ++found;
        EXPECT_EQ(found, 1) << label << " " << p[0] << " " << p[1] << " " << p[2];
    }
    // If the fixture cannot be opened, the loop above makes no pass and checks nothing; the
    // literal count catches that. With one match for each line, the equal sizes then rule out
    // extra sites.
    EXPECT_EQ(count, 28u);
    EXPECT_EQ(phase->sites.size(), count);
}

// The six values of u and the last six of an image are both ordered 11, 22, 33, 12, 13, 23.
struct AdpCase {
    int number, setting;
    float cell[6];
    Point site;
    float u[6];
    std::vector<std::array<double, 9>> images;  // x y z, Cartesian U
};

std::vector<AdpCase> readAdpImages() {
    std::ifstream in(std::string(ZELK_TEST_DIR) + "/fixtures/model/adp_images.txt");
    std::vector<AdpCase> out;
    std::string word;
    // The word that opens a record is read only to detect that another record follows. A file that
    // cannot be opened gives an empty list, which the caller has to check.
    while (in >> word) {
        AdpCase c;
        size_t n = 0;
        in >> c.number >> c.setting >> n;
        for (float& v : c.cell) in >> v;
        for (double& v : c.site) in >> v;
        for (float& v : c.u) in >> v;
        // The image count comes before the rows in the file, and the loops below read just as many
        // rows of nine as were allotted here.
        c.images.resize(n);
        for (auto& img : c.images)
            for (double& v : img) in >> v;
        out.push_back(c);
    }
    return out;
}

// Cartesian U of a site tensor held as U (type 0) or beta.
std::array<double, 6> cartesianU(const Crystal& phase, const float* t) {
    double C[3][3], k[6];
    Matrix3d::SetC_to_XYZ(C, const_cast<Crystal&>(phase).cell.params());
    Symmetry::Calc_U_Beta_trans_coefficients(k, const_cast<Crystal&>(phase).cell.params());
    double B[3][3] = {{t[0], t[3], t[4]}, {t[3], t[1], t[5]}, {t[4], t[5], t[2]}};
    const double f[3][3] = {{k[0], k[3], k[4]}, {k[3], k[1], k[5]}, {k[4], k[5], k[2]}};
    // U is first scaled to beta, element by element, so that both forms go through the same
    // product C * B * C^T below.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (phase.aniso_type == 0) B[i][j] *= f[i][j];
    double U[3][3];
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) {
            double s = 0;
            for (int m = 0; m < 3; ++m)
                for (int n = 0; n < 3; ++n) s += C[a][m] * B[m][n] * C[b][n];
            // The divisor is 2 pi squared, the factor that beta carries over U.
            U[a][b] = s / 19.739208802178716;
        }
    return {U[0][0], U[1][1], U[2][2], U[0][1], U[0][2], U[1][2]};
}

TEST(RemoveSymmetry, RotatesTensorsAsGemmiDoes) {
    ProgramDir dir(shippedDataDir());
    std::vector<AdpCase> cases = readAdpImages();
    ASSERT_EQ(cases.size(), 2u);
    for (const AdpCase& c : cases)
        for (int type : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.number << (type ? " beta" : " U"));
            auto phase = makePhase(c.number, c.setting, c.cell);
            phase->use_aniso = 1;
            phase->aniso_type = type;
            double k[6];
            // The same coefficients turn U into beta for type 1, so both passes describe one
            // physical tensor and must end in the same Cartesian images.
            Symmetry::Calc_U_Beta_trans_coefficients(k, phase->cell.params());
            ATOMTYPE* s = addSite(*phase, "O", "O", (float)c.site[0], (float)c.site[1],
                                  (float)c.site[2], c.u);
            if (type)
                for (int i = 0; i < 6; ++i) s->aniso[i] = (float)(c.u[i] * k[i]);
            ASSERT_TRUE(remove_symmetry(*phase));
            ASSERT_EQ(phase->sites.size(), c.images.size());
            for (const auto& img : c.images) {
                // Positions are compared directly and not modulo the lattice, so the fixture must
                // list its images in the same cell range as the program.
                const ATOMTYPE* found = nullptr;
                for (const ATOMTYPE* a : phase->sites)
                    if (std::fabs(a->x - img[0]) < 2e-6 && std::fabs(a->y - img[1]) < 2e-6 &&
                        std::fabs(a->z - img[2]) < 2e-6)
                        found = a;
                ASSERT_NE(found, nullptr) << img[0] << " " << img[1] << " " << img[2];
                std::array<double, 6> u = cartesianU(*phase, found->aniso);
                for (int i = 0; i < 6; ++i) EXPECT_NEAR(u[i], img[3 + i], 2e-7) << i;
            }
        }
}

}  // namespace
