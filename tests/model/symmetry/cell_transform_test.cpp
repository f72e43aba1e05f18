// The additional lattice setting: the basis test and OK of the transformation
// dialog, with the origin choice recorded and applied together with the setting.
#include "model/symmetry/cell_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "model/math/matrix3d.h"
#include "model/symmetry/phase_operations.h"
#include "model/symmetry/symmetry.h"
#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

// Builds the 4x4 setting matrix from a basis and an origin shift. The new axes are the columns of
// P, not its rows: {{1, 1, 0}, {0, 1, 0}, {0, 0, 1}} means a, a+b, c. The shift goes into the last
// column, in units of the old axes.
Matrix4d basis(const double (*P)[3], double px = 0, double py = 0, double pz = 0) {
    Matrix4d S;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) S(r, c) = P[r][c];
    S(0, 3) = px;
    S(1, 3) = py;
    S(2, 3) = pz;
    return S;
}

// The three answers follow from the determinant: zero is singular, a negative one is left-handed,
// and a size other than 1 changes the volume. So -1 raises only the handedness question and -3
// raises both. A singular basis raises neither of the other two.
TEST(CheckBasis, QuestionsByDeterminant) {
    const struct {
        const char* name;
        double P[3][3];
        bool singular, left_handed, volume_changes;
    } cases[] = {
        {"identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, false, false},
        {"permutation", {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, false, false, false},
        {"singular", {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}}, true, false, false},
        {"mirror", {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, true, false},
        {"halved", {{0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, false, true},
        {"tripled, mirrored", {{-3, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, true, true},
        {"doubled", {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BasisCheck k = check_basis(basis(c.P));
        EXPECT_EQ(k.singular, c.singular);
        EXPECT_EQ(k.left_handed, c.left_handed);
        EXPECT_EQ(k.volume_changes, c.volume_changes);
    }
}

const double kIdentity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

// The opening matrix equals the current one, so the step between them is the identity and the
// coordinates are only brought into the cell.
TEST(ApplyCellTransform, IdentityOnlyFolds) {
    const float cell[6] = {5, 6, 7, 90, 100, 90};
    auto phase = makePhase(14, 1, cell);
    addSite(*phase, "O", "O", 1.25f, -0.25f, 0.9999995f);
    Matrix4d opening = phase->cell.P;
    ASSERT_EQ(apply_cell_transform(*phase, opening, 0, true), TRANSFORM_DONE);
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(phase->cell.params()[i], cell[i], 1e-4);
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.25f);
    EXPECT_FLOAT_EQ(phase->sites[0]->y, 0.75f);
    EXPECT_EQ(phase->sites[0]->z, 0);
}

TEST(ApplyCellTransform, FromTheOpeningMatrixToTheEditedOne) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    auto phase = makePhase(1, 1, cell);
    addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
    const double doubled[3][3] = {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double swapped[3][3] = {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}};
    // opened on the doubled cell (8, 5, 6), edited to axes (b, a, c) of the plain cell
    phase->cell.a = 8;
    phase->sites[0]->x = 0.05f;
    // The cell and site above are already expressed in this basis, which is why a is 8 and x is
    // 0.05.
    Matrix4d opening = basis(doubled);
    phase->cell.P = basis(swapped, 0.5, 0, 0);
    ASSERT_EQ(apply_cell_transform(*phase, opening, 0, true), TRANSFORM_DONE);
    EXPECT_NEAR(phase->cell.a, 5, 1e-5);
    EXPECT_NEAR(phase->cell.b, 4, 1e-5);
    // x' = S1^-1 S0 x: (0.05, 0.2, 0.3) -> (0.1, 0.2, 0.3) -> minus p (0.5, 0, 0), swapped
    EXPECT_NEAR(phase->sites[0]->x, 0.2, 1e-6);
    // In the plain cell x is 0.1; less the origin shift of 0.5 it is -0.4. The exchange of a and b
    // makes it the new y, folded to 0.6.
    EXPECT_NEAR(phase->sites[0]->y, 0.6, 1e-6);
    EXPECT_NEAR(phase->sites[0]->z, 0.3, 1e-6);
}

TEST(ApplyCellTransform, RefusesSingularMatrices) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    const double flat[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
    // Either matrix may be the singular one, and each has its own result code, so a caller can
    // tell a bad starting matrix from a bad edit. In both cases cell and site must stay exactly as
    // they were.
    for (bool openingSingular : {true, false}) {
        auto phase = makePhase(1, 1, cell);
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
        Matrix4d opening = openingSingular ? basis(flat) : basis(kIdentity);
        if (!openingSingular) phase->cell.P = basis(flat);
        EXPECT_EQ(apply_cell_transform(*phase, opening, 0, true),
                  openingSingular ? TRANSFORM_SINGULAR_OPENING : TRANSFORM_SINGULAR);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(phase->cell.params()[i], cell[i]);
        EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
    }
    EXPECT_NE(std::string(MSG_SINGULAR_BASIS), "");
}

// A start setting, the origin asked for (0 when none is given) and what must come out. The wanted
// site is written unfolded, so that the shift can be read off directly.
struct OriginCase {
    int number, setting, choice;
    bool sites;
    int want_setting;
    Point want;  // the site, from (0.1, 0.2, 0.3)
};

// Setting number and coordinates have to change in one step, or the operations of the new origin
// would act on sites of the old one. For group 48 the choice of origin 2 turns setting 1 into 7
// and x from 0.1 into 0.35. With sites switched off the number still changes and the coordinates
// stay.
TEST(ApplyCellTransform, OriginChoiceMovesSitesAndSetsTheSettingTogether) {
    const float cell[6] = {4, 5, 6, 90, 90, 90};
    const OriginCase cases[] = {
        {48, 1, 2, true, 7, {0.35, 0.45, 0.55}},      // adds 1/4 to each coordinate
        {48, 7, 1, true, 1, {0.85, 0.95, 0.05}},      // and back
        {48, 1, 1, true, 1, {0.1, 0.2, 0.3}},         // the choice in force
        {48, 1, 0, true, 1, {0.1, 0.2, 0.3}},         // no choice given
        {48, 1, 2, false, 7, {0.1, 0.2, 0.3}},        // sites not updated
        {70, 3, 2, true, 9, {-0.025, 0.075, 0.175}},  // axes (c, a, b): -1/8 each
        {50, 2, 2, true, 8, {0.35, 0.45, 0.3}},       // axes (b, a, -c)
        {62, 1, 2, true, 1, {0.1, 0.2, 0.3}},         // no second origin
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.number << " setting " << c.setting << " choice " << c.choice);
        auto phase = makePhase(c.number, c.setting, cell);
        addSite(*phase, "O", "O", 0.1f, 0.2f, 0.3f);
        Matrix4d opening = phase->cell.P;
        ASSERT_EQ(apply_cell_transform(*phase, opening, c.choice, c.sites), TRANSFORM_DONE);
        EXPECT_EQ(phase->cell.setting, c.want_setting);
        // The wanted value is folded here: -0.025 in the case of group 70 is compared as 0.975.
        EXPECT_NEAR(phase->sites[0]->x, fold1(c.want[0]), 1e-6);
        EXPECT_NEAR(phase->sites[0]->y, fold1(c.want[1]), 1e-6);
        EXPECT_NEAR(phase->sites[0]->z, fold1(c.want[2]), 1e-6);
    }
}

}  // namespace

namespace {

// --- basis changes keep the crystal ------------------------------------------

struct Atom {
    // A key made of the first two characters of the symbol, the first times 256 plus the second:
    // Mg gives 77 * 256 + 103 = 19815. It serves only to tell elements apart.
    int element;
    Point x;
};

// Every atom of the cell: the sites under the phase's operations, folded, each once.
std::vector<Atom> cellContent(Crystal& phase) {
    // The operations must be generated for the present cell before the orbits are taken, since a
    // transform changes both the cell and the setting matrix.
    EXPECT_GT(generate_operations(phase), 0);
    std::vector<Atom> out;
    for (const ATOMTYPE* s : phase.sites)
        for (const Point& p : orbitOf(phase, {s->x, s->y, s->z}))
            out.push_back({(int)s->symbol[0] * 256 + (int)s->symbol[1], p});
    return out;
}

// Atoms per cubic Angstrom, element by element.
std::map<int, double> density(Crystal& phase, const std::vector<Atom>& atoms) {
    std::map<int, double> out;
    // Each atom adds one over the cell volume, so a doubled cell with twice the atoms gives the
    // same sums.
    for (const Atom& a : atoms) out[a.element] += 1 / calc_uvol(phase.cell);
    return out;
}

// Every distance below 3.3 A from an atom of the cell, with the two elements, sorted.
std::vector<double> distances(Crystal& phase, const std::vector<Atom>& atoms) {
    double C[3][3];
    Matrix3d::SetC_to_XYZ(C, phase.cell.params());
    std::vector<double> out;
    // Each pair is met from both ends, so the number of entries grows in proportion to the number
    // of atoms. The search goes three cells each way, because in a sheared cell near neighbours
    // can lie more than one cell apart along an axis.
    for (const Atom& a : atoms)
        for (const Atom& b : atoms)
            for (int i = -3; i <= 3; ++i)
                for (int j = -3; j <= 3; ++j)
                    for (int l = -3; l <= 3; ++l) {
                        double v[3] = {b.x[0] + i - a.x[0], b.x[1] + j - a.x[1],
                                       b.x[2] + l - a.x[2]};
                        double r2 = 0;
                        for (int k = 0; k < 3; ++k) {
                            double c = C[k][0] * v[0] + C[k][1] * v[1] + C[k][2] * v[2];
                            r2 += c * c;
                        }
                        // Drops the atom itself, at distance zero, and whatever lies beyond the
                        // cutoff.
                        if (r2 < 1e-6 || r2 > 3.3 * 3.3) continue;
                        // pairs of elements apart by 10 A, so that no two pairs mix
                        int lo = std::min(a.element, b.element),
                            hi = std::max(a.element, b.element);
                        // The smaller key comes first, so Mg-O and O-Mg fall together. The offset
                        // for Mg-Mg is about 1.3e10, where a double still resolves some 2e-6, far
                        // below the tolerance of the comparison.
                        out.push_back((lo * 65536.0 + hi) * 10 + std::sqrt(r2));
                    }
    std::sort(out.begin(), out.end());
    return out;
}

// A crystal given in setting 1 of its group, listing only the independent sites; the operations
// supply the other atoms.
struct Sample {
    const char* name;
    int number;
    float cell[6];
    std::vector<std::pair<const char*, Point>> sites;
};

// The sites with y = 0.25 and the one at the origin give four atoms each and the last oxygen gives
// eight: 5 * 4 + 8 = 28 in the cell.
const Sample kForsterite = {"forsterite",
                            62,
                            {10.19f, 5.98f, 4.756f, 90, 90, 90},
                            {{"Mg", {0, 0, 0}},
                             {"Mg", {0.27774, 0.25, 0.99155}},
                             {"Si", {0.09426, 0.25, 0.42652}},
                             {"O", {0.09147, 0.25, 0.76603}},
                             {"O", {0.44773, 0.25, 0.21987}},
                             {"O", {0.16333, 0.03303, 0.27763}}}};
const Sample kRockSalt = {"rock salt",
                          225,
                          {5.64f, 5.64f, 5.64f, 90, 90, 90},
                          {{"Na", {0, 0, 0}}, {"Cl", {0.5, 0.5, 0.5}}}};
const Sample kMonoclinic = {"P 1 21/c 1",
                            14,
                            {5.1f, 6.2f, 7.3f, 90, 103.5f, 90},
                            {{"Fe", {0.1234, 0.3141, 0.0417}}, {"O", {0.377, 0.0612, 0.2211}}}};
// The iron on the three-fold axis gives 6 atoms and the oxygen 18, so the hexagonal cell holds 24.
const Sample kTrigonal = {"R -3, hexagonal axes",
                          148,
                          {4.76f, 4.76f, 12.99f, 90, 90, 120},
                          {{"Fe", {0, 0, 0.1447}}, {"O", {0.306, 0, 0.25}}}};

std::unique_ptr<Crystal> samplePhase(const Sample& s) {
    auto phase = makePhase(s.number, 1, s.cell);
    for (const auto& site : s.sites)
        addSite(*phase, site.first, site.first, (float)site.second[0], (float)site.second[1],
                (float)site.second[2]);
    return phase;
}

// Carries whole crystals into larger, smaller, sheared and left-handed cells, and compares
// composition and distances before and after. Nothing in the comparison depends on the new
// symmetry description, only on where the atoms lie.
TEST(ApplyCellTransform, EveryBasisKeepsTheCrystal) {
    ProgramDir dir(shippedDataDir());
    const double third = 1.0 / 3.0;
    const struct {
        const char* name;
        const Sample& sample;
        double P[3][3];
        double p[3];
        // The atoms of the old cell times the size of the determinant: 28 * 2 = 56 for the doubled
        // forsterite cell, 8 / 4 = 2 for the primitive cell of rock salt.
        int atoms;  // in the new cell
    } cases[] = {
        {"shear a, a+b, c", kForsterite, {{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 28},
        {"shear with origin shift",
         kForsterite,
         {{1, 0, 0}, {0, 1, 0}, {0, 1, 1}},
         {0.1, 0.25, 0.3},
         28},
        {"det 2 supercell a+b, -a+b, c",
         kForsterite,
         {{1, -1, 0}, {1, 1, 0}, {0, 0, 1}},
         {0, 0, 0},
         56},
        {"det 3 supercell a, b, 3c", kMonoclinic, {{1, 0, 0}, {0, 1, 0}, {0, 0, 3}}, {0, 0, 0}, 24},
        {"det 3 sheared supercell",
         kMonoclinic,
         {{1, 1, 0}, {0, 3, 0}, {0, 0, 1}},
         {0.2, 0, 0},
         24},
        {"left-handed b, a, c", kMonoclinic, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 0}, 8},
        {"left-handed det -2", kForsterite, {{-1, 1, 0}, {1, 1, 0}, {0, 0, 1}}, {0, 0.5, 0}, 56},
        {"origin shift only", kRockSalt, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0.1, 0.2, 0.3}, 8},
        {"det 1/4 primitive cell",
         kRockSalt,
         {{0, 0.5, 0.5}, {0.5, 0, 0.5}, {0.5, 0.5, 0}},
         {0, 0, 0},
         2},
        {"det 1/2 body-centred cell",
         kRockSalt,
         {{0.5, -0.5, 0}, {0.5, 0.5, 0}, {0, 0, 1}},
         {0, 0, 0},
         4},
        {"det 2 supercell of F", kRockSalt, {{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}, 16},
        {"det 1/3 rhombohedral cell",
         kTrigonal,
         {{2 * third, -third, -third}, {third, third, -2 * third}, {third, third, third}},
         {0, 0, 0},
         8},
        {"det 2 supercell of R", kTrigonal, {{1, 0, 0}, {0, 1, 0}, {0, 0, 2}}, {0, 0, 0}, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto reference = samplePhase(c.sample);
        std::vector<Atom> before = cellContent(*reference);
        auto phase = samplePhase(c.sample);
        // Generated before the matrix is replaced, so that the phase enters the transform with the
        // operations of its opening cell.
        generate_operations(*phase);
        Matrix4d opening = phase->cell.P;
        phase->cell.P = basis(c.P, c.p[0], c.p[1], c.p[2]);
        ASSERT_EQ(apply_cell_transform(*phase, opening, 0, true), TRANSFORM_DONE);
        std::vector<Atom> after = cellContent(*phase);
        EXPECT_EQ(after.size(), (size_t)c.atoms);
        std::map<int, double> want = density(*reference, before), got = density(*phase, after);
        ASSERT_EQ(got.size(), want.size());
        for (const auto& e : want) EXPECT_NEAR(got[e.first], e.second, 1e-4 * e.second);
        // The same distances, each as often per cell volume.
        std::vector<double> d0 = distances(*reference, before), d1 = distances(*phase, after);
        // With empty lists the loop below would compare nothing and pass.
        ASSERT_FALSE(d0.empty());
        double ratio = (double)after.size() / before.size();
        // The counts are whole numbers, so half a unit allows only for rounding in the ratio. It
        // has to be fatal, because the loop relies on this relation to stay inside the shorter
        // list.
        ASSERT_NEAR(d1.size(), d0.size() * ratio, 0.5);
        const std::vector<double>& big = ratio >= 1 ? d1 : d0;
        const std::vector<double>& small = ratio >= 1 ? d0 : d1;
        double r = ratio >= 1 ? ratio : 1 / ratio;
        // In the sorted lists each distance of the smaller cell appears r times in a row in the
        // larger one. With r = 2, entries 0 and 1 are compared with entry 0, and entries 2 and 3
        // with entry 1. When the new cell is the smaller one, the lists change roles.
        for (size_t k = 0; k < big.size(); ++k)
            ASSERT_NEAR(big[k], small[(size_t)(k / r)], 2e-3) << "#" << k;
    }
}

// Each basis has an axis that is no translation of the crystal, so the new cell would not repeat
// the structure. Half of a is none in the face-centred rock salt lattice, while (0, 1/2, 1/2) is,
// so the determinant alone cannot decide: 1/4 passed above and 1/8 is refused here. The monoclinic
// basis even has determinant 1, but its second axis is a/2 + b.
TEST(ApplyCellTransform, RefusesABasisThatIsNoLatticeBasis) {
    ProgramDir dir(shippedDataDir());
    const struct {
        const Sample& sample;
        double P[3][3];
    } cases[] = {
        {kForsterite, {{0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {kMonoclinic, {{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}}},
        {kRockSalt, {{0.5, 0, 0}, {0, 0.5, 0}, {0, 0, 0.5}}},
        {kTrigonal, {{1.0 / 3.0, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample.name);
        auto phase = samplePhase(c.sample);
        generate_operations(*phase);
        Matrix4d opening = phase->cell.P;
        phase->cell.P = basis(c.P);
        EXPECT_EQ(apply_cell_transform(*phase, opening, 0, true), TRANSFORM_NOT_LATTICE);
        // Exact equality, since a refused transform must not have recomputed the cell, not even to
        // values that agree within rounding.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(phase->cell.params()[i], c.sample.cell[i]);
        EXPECT_FLOAT_EQ(phase->sites[0]->x, (float)c.sample.sites[0].second[0]);
    }
}

}  // namespace
