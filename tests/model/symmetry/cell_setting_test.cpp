// Changes of setting: the cell, sites and tensors re-expressed in new axes and at
// a new origin keep the structure (every interatomic distance, every displacement
// ellipsoid).
#include "model/symmetry/cell_setting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "model/symmetry/displacement_params.h"
#include "model/symmetry/origin_shifts.h"
#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/symmetry.h"
#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

// A value within rounding of a whole number must give exactly 0: 0.9999995 would otherwise stay
// just below 1, although 0 and 1 are the same place in a periodic cell. Negative input goes up by
// whole cells, so -2.5 becomes 0.5.
TEST(FoldCoordinate, IntoTheCellWithZeroSnapped) {
    const struct {
        float in, out;
    } cases[] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {0.9999995f, 0}, {-0.0000004f, 0},
                 {0.5f, 0.5f},   {0, 0},          {3.0000001f, 0}, {-2.5f, 0.5f}};
    // Equality can be exact because quarters and halves have exact float forms, so removing the
    // whole part leaves no rounding error.
    for (const auto& c : cases) EXPECT_EQ(fold_coordinate(c.in), c.out) << c.in;
}

// One change of setting with its input and result. The moved site is written as folded into the
// cell, so a coordinate of -0.3 appears as 0.7.
struct Expected {
    int number, from, to;
    float cell[6];   // before
    Point site;      // before
    float after[6];  // cell after
    Point moved;     // site after
};

// Examples worked by hand: the axes of each setting, and the origin shifts.
TEST(ChangeSetting, CellAndSiteExamples) {
    ProgramDir dir(shippedDataDir());
    // Group 14 from setting 1 to 2 takes the axes (-a-c, b, a). The new a is sqrt(25 + 49 +
    // 2*5*7*cos 100) = 7.8641 long and makes 118.7658 degrees with the new c. The site (0.1, 0.2,
    // 0.3) gets x' = -z = -0.3, folded to 0.7, and z' = x - z = -0.2, folded to 0.8.
    const Expected cases[] = {
        {125, 1, 2, {6, 6, 7, 90, 90, 90}, {0, 0, 0}, {6, 6, 7, 90, 90, 90}, {0.75, 0.75, 0}},
        {125, 2, 1, {6, 6, 7, 90, 90, 90}, {0.75, 0.75, 0}, {6, 6, 7, 90, 90, 90}, {0, 0, 0}},
        {227, 1, 2, {8, 8, 8, 90, 90, 90}, {0, 0, 0}, {8, 8, 8, 90, 90, 90}, {0.875, 0.875, 0.875}},
        {62, 1, 2, {4, 5, 6, 90, 90, 90}, {0.1, 0.2, 0.3}, {5, 4, 6, 90, 90, 90}, {0.2, 0.1, 0.7}},
        {48, 1, 7, {4, 5, 6, 90, 90, 90}, {0, 0, 0}, {4, 5, 6, 90, 90, 90}, {0.25, 0.25, 0.25}},
        {48, 2, 8, {4, 5, 6, 90, 90, 90}, {0, 0, 0}, {4, 5, 6, 90, 90, 90}, {0.25, 0.25, 0.75}},
        {14,
         1,
         2,
         {5, 6, 7, 90, 100, 90},
         {0.1, 0.2, 0.3},
         {7.8641, 6, 5, 90, 118.7658, 90},
         {0.7, 0.2, 0.8}},
        {14,
         1,
         3,
         {5, 6, 7, 90, 100, 90},
         {0.1, 0.2, 0.3},
         {7, 6, 7.8641, 90, 141.2342, 90},
         {0.2, 0.2, 0.9}},
        {14,
         1,
         4,
         {5, 6, 7, 90, 100, 90},
         {0.1, 0.2, 0.3},
         {7, 5, 6, 90, 90, 100},
         {0.3, 0.1, 0.2}},
        {14,
         1,
         5,
         {5, 6, 7, 90, 100, 90},
         {0.1, 0.2, 0.3},
         {5, 7.8641, 6, 90, 90, 118.7658},
         {0.8, 0.7, 0.2}},
        {14,
         1,
         6,
         {5, 6, 7, 90, 100, 90},
         {0.1, 0.2, 0.3},
         {7.8641, 7, 6, 90, 90, 141.2342},
         {0.9, 0.2, 0.2}},
        {166,
         1,
         2,
         {5, 5, 12, 90, 90, 120},
         {0, 0, 0.5},
         {4.9329, 4.9329, 4.9329, 60.9022, 60.9022, 60.9022},
         {0.5, 0.5, 0.5}},
        {166,
         1,
         2,
         {5, 5, 12, 90, 90, 120},
         {1.0 / 3, 2.0 / 3, 1.0 / 6},
         {4.9329, 4.9329, 4.9329, 60.9022, 60.9022, 60.9022},
         {0.5, 0.5, 0.5}},
    };
    // The two cases of group 166 start from sites that differ by the centring translation (1/3,
    // 2/3, 2/3): 0.5 + 2/3 folds to 1/6. The rhombohedral cell is primitive, so both must arrive
    // at the same point. Its edge is sqrt(5*5/3 + 12*12/9) = 4.9329.
    for (const Expected& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << ": " << c.from << " -> " << c.to);
        auto phase = makePhase(c.number, c.from, c.cell);
        addSite(*phase, "O", "O", (float)c.site[0], (float)c.site[1], (float)c.site[2]);
        ASSERT_TRUE(change_setting(*phase, c.to, true));
        EXPECT_EQ(phase->cell.setting, c.to);
        // The expected lengths and angles are written to four decimals, which sets this tolerance.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(phase->cell.params()[i], c.after[i], 1e-4) << i;
        const ATOMTYPE& s = *phase->sites[0];
        EXPECT_NEAR(s.x, c.moved[0], 1e-6);
        EXPECT_NEAR(s.y, c.moved[1], 1e-6);
        EXPECT_NEAR(s.z, c.moved[2], 1e-6);
    }
}

// With the last argument false the axes still become (b, a, -c), so a turns from 4 into 5, but
// coordinates and tensors must stay as they were. The anisotropic flag is set so that a tensor
// moved by mistake would show: its first component would become 0.02.
TEST(ChangeSetting, WithoutSitesOnlyTheCellChanges) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    const float u[6] = {0.01f, 0.02f, 0.03f, 0, 0, 0};
    auto phase = makePhase(62, 1, cell);
    addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f, u);
    phase->use_aniso = 1;
    ASSERT_TRUE(change_setting(*phase, 2, false));
    EXPECT_FLOAT_EQ(phase->cell.a, 5);
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
    EXPECT_FLOAT_EQ(phase->sites[0]->aniso[0], 0.01f);
}

// No axis or origin moves here, yet the sites are still brought into the cell: 1.25 becomes 0.25,
// -0.25 becomes 0.75, and 0.9999995 snaps to exactly 0.
TEST(ChangeSetting, TheSameSettingOnlyFolds) {
    const float cell[6] = {6, 6, 7, 90, 90, 90};
    auto phase = makePhase(125, 2, cell);
    addSite(*phase, "O", "O", 1.25f, -0.25f, 0.9999995f);
    ASSERT_TRUE(change_setting(*phase, 2, true));
    EXPECT_NEAR(phase->cell.a, 6, 1e-5);
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.25f);
    EXPECT_FLOAT_EQ(phase->sites[0]->y, 0.75f);
    EXPECT_EQ(phase->sites[0]->z, 0);
}

// The coordinates move in both runs; the flag decides about the tensor alone. Without it the six
// numbers must come through bit for bit, hence the exact comparison in that branch.
TEST(ChangeSetting, TensorsMoveOnlyWhenTheAnisotropicFlagIsSet) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    const float u[6] = {0.01f, 0.02f, 0.03f, 0.004f, 0.005f, 0.006f};
    for (int flag : {0, 1}) {
        auto phase = makePhase(62, 1, cell);
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f, u);
        phase->use_aniso = flag;
        ASSERT_TRUE(change_setting(*phase, 2, true));  // axes (b, a, -c)
        const float* t = phase->sites[0]->aniso;
        if (flag) {
            // The components are ordered 11, 22, 33, 12, 13, 23. Exchanging a and b swaps the
            // first two and leaves 12 alone. The reversed c changes the sign of the last two,
            // which also trade places: the new 13 is minus the old 23, or -0.006.
            const float want[6] = {0.02f, 0.01f, 0.03f, 0.004f, -0.006f, -0.005f};
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(t[i], want[i], 1e-7) << i;
        } else {
            for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i], u[i]) << i;
        }
    }
}

// Esds belong to the cell, so they must follow the axes even when the sites are not updated, as in
// both calls here.
TEST(ChangeSetting, EsdsFollowPermutedAxes) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    auto phase = makePhase(62, 1, cell);
    const float esd[6] = {0.1f, 0.2f, 0.3f, 0, 0, 0};
    std::copy(esd, esd + 6, phase->cell.esd);
    ASSERT_TRUE(change_setting(*phase, 3, false));  // axes (c, a, b)
    EXPECT_FLOAT_EQ(phase->cell.esd[0], 0.3f);
    EXPECT_FLOAT_EQ(phase->cell.esd[1], 0.1f);
    EXPECT_FLOAT_EQ(phase->cell.esd[2], 0.2f);
    // monoclinic beta (esd 0.05) becomes gamma under (c, a, b)
    const float mono[6] = {5, 6, 7, 90, 100, 90};
    auto m = makePhase(14, 1, mono);
    const float esd2[6] = {0.1f, 0.2f, 0.3f, 0, 0.05f, 0};
    std::copy(esd2, esd2 + 6, m->cell.esd);
    ASSERT_TRUE(change_setting(*m, 4, false));
    EXPECT_FLOAT_EQ(m->cell.esd[5], 0.05f);
    // The new beta lies between c and b, which is the old alpha, and that had no esd.
    EXPECT_FLOAT_EQ(m->cell.esd[4], 0);
}

TEST(ChangeSetting, RefusesASettingTheGroupDoesNotHave) {
    ProgramDir dir(shippedDataDir());
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    // Setting 7 would be setting 1 at a second origin, which this group lacks; 0 and 13 lie
    // outside the numbering altogether. A refusal must leave setting and sites untouched.
    for (int bad : {0, 7, 13}) {
        auto phase = makePhase(62, 1, cell);  // one origin only
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
        EXPECT_FALSE(change_setting(*phase, bad, true)) << bad;
        EXPECT_EQ(phase->cell.setting, 1);
        EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
    }
}

TEST(ChangeSetting, RefusesASingularAdditionalSetting) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    auto phase = makePhase(62, 1, cell);
    addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
    // The third column becomes zero, so the three axes no longer span a volume and the matrix has
    // no inverse. The change has to be refused before anything is written, so the cell is compared
    // exactly below.
    phase->cell.P(2, 2) = 0;  // from a damaged project file
    EXPECT_FALSE(change_setting(*phase, 2, true));
    EXPECT_EQ(phase->cell.setting, 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(phase->cell.params()[i], cell[i]);
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
}

// --- every setting change keeps the structure ---------------------------------

const float kUaniso[3][6] = {{0.011f, 0.017f, 0.023f, 0.002f, 0.003f, -0.004f},
                             {0.02f, 0.012f, 0.015f, -0.003f, 0.001f, 0.002f},
                             {0.009f, 0.009f, 0.014f, 0.001f, 0, 0}};

// Per site: the twelve shortest distances to atoms of the generated structure,
// the number of images in the cell, and the eigenvalues of its Cartesian U.
struct Fingerprint {
    // One sorted list per site, in the order of the phase's sites, so two fingerprints can be
    // compared index by index.
    std::vector<std::vector<double>> distances;
    std::vector<double> images;  // per cubic Angstrom, as the cell may change size
    std::vector<std::array<double, 3>> ellipsoid;
};

// Reduces a phase to quantities that do not depend on the choice of axes or origin. The operations
// are generated again first, so that the orbits belong to the setting the phase is in now.
Fingerprint fingerprint(Crystal& phase) {
    Fingerprint f;
    EXPECT_GT(generate_operations(phase), 0);
    double C[3][3];
    Matrix3d::SetC_to_XYZ(C, phase.cell.params());
    std::vector<Point> all;
    for (const ATOMTYPE* s : phase.sites) {
        std::vector<Point> o = orbitOf(phase, {s->x, s->y, s->z});
        // Dividing by the volume makes cells of different size comparable: the rhombohedral cell
        // of group 167 has a third of the volume of the hexagonal one and a third of the images.
        f.images.push_back(o.size() / calc_uvol(phase.cell));
        all.insert(all.end(), o.begin(), o.end());
    }
    double k[6];
    Symmetry::Calc_U_Beta_trans_coefficients(k, phase.cell.params());
    for (const ATOMTYPE* s : phase.sites) {
        std::vector<double> d;
        for (const Point& q : all)
            for (int i = -2; i <= 2; ++i)
                for (int j = -2; j <= 2; ++j)
                    for (int l = -2; l <= 2; ++l) {
                        double v[3] = {q[0] + i - s->x, q[1] + j - s->y, q[2] + l - s->z}, r2 = 0;
                        for (int a = 0; a < 3; ++a) {
                            double c = C[a][0] * v[0] + C[a][1] * v[1] + C[a][2] * v[2];
                            r2 += c * c;
                        }
                        // Leaves out the site itself, which is found at distance zero.
                        if (r2 > 1e-6) d.push_back(std::sqrt(r2));
                    }
        std::sort(d.begin(), d.end());
        // Each orbit point offers 125 translated copies, so there are always more than twelve
        // entries and this only cuts the list.
        d.resize(12);
        f.distances.push_back(d);
        Matrix3d B;
        tensorMatrix(s->aniso, B);
        // Type 0 tensors are converted first, so that both kinds enter the product below in the
        // same form.
        if (phase.aniso_type == 0) Symmetry::U_Beta_trans(0, k, B);
        Matrix3d U;
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) {
                double sum = 0;
                // The product C B C^T expresses the tensor in Cartesian axes. Its eigenvalues are
                // then the same for every setting, although the components are not.
                for (int m = 0; m < 3; ++m)
                    for (int n = 0; n < 3; ++n) sum += C[a][m] * B.m[m][n] * C[b][n];
                U.m[a][b] = sum / 19.739208802178716;
            }
        Matrix3d V;
        U.Diagonalize(V);
        std::array<double, 3> e = {U.m[0][0], U.m[1][1], U.m[2][2]};
        // The order in which the eigenvalues come out can depend on the orientation of the axes,
        // so they are sorted before comparison.
        std::sort(e.begin(), e.end());
        f.ellipsoid.push_back(e);
    }
    return f;
}

void expectSame(const Fingerprint& a, const Fingerprint& b) {
    // A fatal check, because the loops below index both fingerprints by the sites of the first.
    ASSERT_EQ(a.images.size(), b.images.size());
    for (size_t s = 0; s < a.distances.size(); ++s) {
        EXPECT_NEAR(a.images[s], b.images[s], 1e-3 * a.images[s]) << "site " << s;
        for (size_t i = 0; i < a.distances[s].size(); ++i)
            EXPECT_NEAR(a.distances[s][i], b.distances[s][i], 2e-4) << "site " << s << " #" << i;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(a.ellipsoid[s][i], b.ellipsoid[s][i], 1e-6) << "site " << s;
    }
}

struct Structure {
    int number;
    float cell[6];
    int aniso_type;
    Matrix4d P;
};

Matrix4d additionalSetting() {
    // axes (a, b, a + c) with the origin moved: the same lattice, so the same
    // structure in every setting
    Matrix4d P;
    // The columns hold the new axes: the third becomes (1, 0, 1), which is a + c. The determinant
    // stays 1, so the volume does not change.
    P(0, 2) = 1;
    P(0, 3) = 0.1;
    P(1, 3) = 0.25;
    return P;
}

TEST(ChangeSetting, EverySettingChangeKeepsTheStructure) {
    ProgramDir dir(shippedDataDir());
    const Structure cases[] = {
        {14, {5.1f, 6.2f, 7.3f, 90, 103.5f, 90}, 0, Matrix4d()},  // six settings
        {4, {5.1f, 6.2f, 7.3f, 90, 103.5f, 90}, 1, Matrix4d()},   // two settings
        {14, {5.1f, 6.2f, 7.3f, 90, 103.5f, 90}, 0, additionalSetting()},
        {62, {10.2f, 5.98f, 4.75f, 90, 90, 90}, 0, Matrix4d()},  // axis settings only
        {48, {6.1f, 7.2f, 8.3f, 90, 90, 90}, 1, Matrix4d()},     // and two origins
        {70, {6.1f, 7.2f, 8.3f, 90, 90, 90}, 0, additionalSetting()},
        {142, {6.5f, 6.5f, 9.1f, 90, 90, 90}, 0, Matrix4d()},  // two origins
        {125, {6.5f, 6.5f, 9.1f, 90, 90, 90}, 1, Matrix4d()},
        {167, {4.76f, 4.76f, 12.99f, 90, 90, 120}, 0, Matrix4d()},  // hexagonal and rhombohedral
    };
    for (const Structure& c : cases) {
        int n = setting_count(c.number);
        std::vector<int> settings;
        for (int s = 1; s <= n; ++s) settings.push_back(s);
        // Where this holds, setting s at the second origin is numbered s + 6, as 7 and 8 in group
        // 48. Group 125 instead counts its two origins as settings 1 and 2.
        if (has_second_origin_setting(c.number))
            for (int s = 1; s <= n; ++s) settings.push_back(s + 6);
        auto reference = makePhase(c.number, 1, c.cell);
        reference->cell.P = c.P;
        reference->use_aniso = 1;
        reference->aniso_type = c.aniso_type;
        double k[6];
        Symmetry::Calc_U_Beta_trans_coefficients(k, reference->cell.params());
        // Two sites are in general positions. The third can lie on a symmetry element, as on an
        // inversion centre of group 14, where its orbit is smaller.
        const Point sites[3] = {{0.1234, 0.3141, 0.0417}, {0.377, 0.0612, 0.2211}, {0, 0, 0.5}};
        for (int i = 0; i < 3; ++i) {
            ATOMTYPE* s = addSite(*reference, "O", "O", (float)sites[i][0], (float)sites[i][1],
                                  (float)sites[i][2], kUaniso[i]);
            // The table holds U values; for the other tensor type they are scaled by the cell's
            // coefficients, so both types describe the same ellipsoids.
            if (c.aniso_type)
                for (int j = 0; j < 6; ++j) s->aniso[j] = (float)(s->aniso[j] * k[j]);
        }
        Fingerprint want = fingerprint(*reference);
        for (int from : settings)
            for (int to : settings) {
                SCOPED_TRACE(testing::Message() << c.number << ": " << from << " -> " << to);
                Crystal phase;
                // Each pair starts from a new copy of the reference, so rounding does not build up
                // from pair to pair. The first change goes from setting 1 to the start setting,
                // the second is the one under test; equal numbers cover the change that only
                // folds.
                reference->CopyInto(phase);
                ASSERT_TRUE(change_setting(phase, from, true));
                ASSERT_TRUE(change_setting(phase, to, true));
                EXPECT_EQ(phase.cell.setting, to);
                expectSame(want, fingerprint(phase));
            }
    }
}

}  // namespace
