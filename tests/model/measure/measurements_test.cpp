/*
 * Runs the measurement reports on small phases built by hand and compares what they log, often
 * character by character. The base fixture holds a scene with one phase and a sink that captures
 * appended text, status texts and prompts, and supplies the answers to prompts. A test adds atoms,
 * calls a distance or angle function or passes a pick to Output_obj_info, then reads the sink.
 * Derived fixtures add symmetry images that share a site's errors, and polyhedra with ligands and
 * faces. The cell matrices have to match the cell before images are placed, since their positions
 * are computed through them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/core/fixed_text.h"
#include "model/core/log_capture.h"
#include "model/math/matrix3d.h"
#include "model/measure/measurements.h"
#include "model/core/scene.h"
#include "tests/site_builder.h"

namespace {

// Lengths of the ruled lines in the polyhedron report: 76 around the atom list, 39 below the bond
// lengths, 42 before the bond valence part.
const std::string kDash76(76, '-');
const std::string kDash39(39, '-');
const std::string kDash42(42, '-');

// A cubic 10 A phase with the identity as its only operation; atoms are added at
// Cartesian positions, each on its own site.
class Measure : public ::testing::Test {
  protected:
    // The order of these members matters: c refers into scene, and scoped points at log, so it is
    // built after log and destroyed before it.
    Scene scene{1};
    Crystal& c = *scene.crystals[0];
    zkLog::CaptureSink log;
    zkLog::ScopedSink scoped{&log};

    void SetUp() override {
        c.cell.a = c.cell.b = c.cell.c = 10;
        Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
        Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
        // The columns of r_to_xyz are a*, b* and c*, and a point's fractional coordinates are its
        // dot products with them. The transpose is therefore the inverse of c_to_xyz, for oblique
        // cells too.
        std::memcpy(c.xyz_to_c, c.r_to_xyz, sizeof c.xyz_to_c);
        Matrix3d::Transpose(c.xyz_to_c);
        c.symop.push_back(new Matrix4d);
    }
    // Takes the position in Angstrom but the esd as a fraction of the cell edge, so 1e-4 means
    // 0.001 A. The division by 10 holds only for the cell of SetUp. Returns the index into
    // c.atoms, which the measuring functions expect.
    int addAtom(const char* label, const char* symbol, float x, float y, float z, float esd = 0) {
        ATOMTYPE* s = new ATOMTYPE{};
        copyText(s->label, label);
        copyText(s->symbol, symbol);
        s->x = x / 10;
        s->y = y / 10;
        s->z = z / 10;
        s->esd[0] = s->esd[1] = s->esd[2] = esd;
        c.sites.push_back(s);
        ATOMX* a = new ATOMX;
        a->x = x;
        a->y = y;
        a->z = z;
        a->site = (uint32_t)c.sites.size() - 1;
        c.atoms.push_back(a);
        return (int)c.atoms.size() - 1;
    }
};

TEST_F(Measure, DistanceOfTwoPickedAtoms) {
    c.cell.esd[0] = 0.001f;
    int a = addAtom("A", "O", 0, 0, 0, 1e-4f), b = addAtom("B", "O", 2, 0, 0, 1e-4f);
    // Shows up in the atom line only: the length comes from the drawn positions, 2 A apart, and
    // does not grow by a cell edge.
    c.atoms[b]->t[0] = 1;
    double d = Load::CalcAtomDist(0, scene, a, 0, b, 0);
    EXPECT_NEAR(d, 2.0, 1e-6);
    // Each atom adds 1e-4 * 10 = 0.001 A along the bond, and the cell edge adds 0.2 * 0.001 =
    // 0.0002 A. The root of the summed squares is 0.00143, printed as 14 in the fourth decimal.
    EXPECT_EQ(log.log,
              "\nl(A-B) =  2.0000(14) Angstrom\n"
              "   1       A  O  0.00000  0.00000  0.00000 ( 0, 0, 0)+ x, y, z\n"
              "   2       B  O  0.20000  0.00000  0.00000 ( 1, 0, 0)+ x, y, z\n");
    ASSERT_EQ(log.statuses.size(), 1u);
    EXPECT_EQ(log.statuses[0], "l(A-B) = 2.0000(14) Angstrom");
}

TEST_F(Measure, DistanceWithoutAnyEsd) {
    int a = addAtom("A", "O", 0, 0, 0), b = addAtom("B", "O", 2, 0, 0);
    Load::CalcAtomDist(0, scene, a, 0, b, 0);
    EXPECT_EQ(log.appends.at(0), "\nl(A-B) =  2.00000(0) Angstrom\n");
}

TEST_F(Measure, PickedBondNamesItself) {
    int a = addAtom("Si1", "Si", 0, 0, 0), b = addAtom("O1", "O", 1.6f, 0, 0);
    c.bonds.push_back(new _ATOMBONDS{a, b, 1.6, 90, 1});
    PICKOBJ pick(1);
    // Kind 1 is a bond: the pick's single index goes into c.bonds, and the bond supplies both
    // atoms.
    pick.kind = 1;
    Load::Output_obj_info(scene, pick, 0);
    EXPECT_EQ(log.log,
              "\nBond: l(Si1-O1) =  1.60000(0) Angstrom\n"
              "   1     Si1 Si  0.00000  0.00000  0.00000 ( 0, 0, 0)+ x, y, z\n"
              "   2      O1  O  0.16000  0.00000  0.00000 ( 0, 0, 0)+ x, y, z\n");
}

TEST_F(Measure, BondAngleWithEsdInDegrees) {
    int a = addAtom("A", "O", 2, 0, 0, 0.001f), b = addAtom("B", "Si", 0, 0, 0, 0.001f),
        cc = addAtom("C", "O", 0, 2, 0, 0.001f);
    Load::CalcAtomAngle(scene, a, 0, b, 0, cc, 0, 0);
    // An esd of 0.01 A across legs of 2 A is 0.005 rad for each end atom. The vertex adds as much
    // as both ends together, so the sum is sqrt(4) * 0.005 = 0.01 rad, or 0.57 degrees, printed as
    // 6 in the first decimal.
    EXPECT_EQ(log.appends.at(0), "\nphi(A-B-C) =  90.0(6) deg.\n");
    EXPECT_EQ(log.statuses.at(0), "phi(A-B-C) =  90.0(6) deg.");
    EXPECT_EQ(log.appends.size(), 4u);  // and three atom lines
}

TEST_F(Measure, TorsionAngle) {
    // Seen along the axis B-C, A points along y and D along (1, 1.732) in y and z, which is 60
    // degrees away.
    int a = addAtom("A", "C", 0, 2, 0), b = addAtom("B", "C", 0, 0, 0),
        cc = addAtom("C", "C", 2, 0, 0), d = addAtom("D", "C", 2, 1, 1.7320508f);
    Load::CalcAtomTorsAngle(scene, a, 0, b, 0, cc, 0, d, 0);
    EXPECT_EQ(log.appends.at(0), "\nomega(A-B-C-D) =  60.0000(0) deg.\n");
    EXPECT_EQ(log.statuses.at(0), "omega(A-B-C-D) =  60.0000(0) deg.");
    EXPECT_EQ(log.appends.size(), 5u);
}

// An atom picked twice, or two atoms at one place, leave an angle with no direction: it
// is named undefined, never printed as a number.
TEST_F(Measure, AnglesThroughCoincidentAtomsAreUndefined) {
    int a = addAtom("A", "S", 2, 0, 0), b = addAtom("B", "S", 0, 0, 0),
        cc = addAtom("C", "S", 0, 2, 0), d = addAtom("D", "S", 0, 2, 2),
        twin = addAtom("B'", "S", 0, 0, 0);  // another image at B's place
    // An angle needs its vertex apart from both ends; a torsion needs every pair apart except its
    // two ends. With A at the place of C, for instance, A lies on the axis B-C and spans no plane
    // with it. The twin is a different atom at the same place, so comparing indices would not be
    // enough.
    struct Case {
        std::vector<int> atoms;
        const char* status;  // empty: a number is printed
    } cases[] = {
        {{a, a, cc}, "phi(A-A-C) is undefined: two of its atoms coincide."},
        {{a, b, b}, "phi(A-B-B) is undefined: two of its atoms coincide."},
        {{a, b, twin}, "phi(A-B-B') is undefined: two of its atoms coincide."},
        {{a, b, a}, ""},  // both legs the same: 0 degrees
        {{a, b, cc}, ""},
        {{a, a, b, cc}, "omega(A-A-B-C) is undefined: two of its atoms coincide."},
        {{a, b, b, cc}, "omega(A-B-B-C) is undefined: two of its atoms coincide."},
        {{a, b, cc, cc}, "omega(A-B-C-C) is undefined: two of its atoms coincide."},
        {{a, b, a, cc}, "omega(A-B-A-C) is undefined: two of its atoms coincide."},
        {{a, b, cc, b}, "omega(A-B-C-B) is undefined: two of its atoms coincide."},
        {{twin, b, cc, d}, "omega(B'-B-C-D) is undefined: two of its atoms coincide."},
        {{a, b, cc, d}, ""},
        {{d, b, cc, d}, ""},  // the two ends may meet
    };
    for (const Case& k : cases) {
        log.appends.clear();
        log.statuses.clear();
        const std::vector<int>& n = k.atoms;
        if (n.size() == 3)
            Load::CalcAtomAngle(scene, n[0], 0, n[1], 0, n[2], 0, 0);
        else
            Load::CalcAtomTorsAngle(scene, n[0], 0, n[1], 0, n[2], 0, n[3], 0);
        ASSERT_EQ(log.statuses.size(), 1u) << k.status;
        const std::string& status = log.statuses[0];
        // The atom lines follow the headline even when the angle is undefined.
        EXPECT_EQ(log.appends.size(), n.size() + 1) << status;  // and the atom lines
        EXPECT_EQ(status.find("nan"), std::string::npos) << status;
        if (*k.status) {
            EXPECT_EQ(status, k.status);
            EXPECT_EQ(log.appends[0], "\n" + std::string(k.status) + "\n");
        } else {
            EXPECT_NE(status.find(" deg."), std::string::npos) << status;
        }
    }
}

// Atoms made from one site by the phase's operations share the site's error.
class MeasureImages : public Measure {
  protected:
    // Both lists run a, b, c, alpha, beta, gamma. The three matrices still describe the 10 A cube
    // at this point and must be rebuilt, so call this before addImage.
    void setCell(std::initializer_list<float> cell, std::initializer_list<float> esd) {
        std::copy(cell.begin(), cell.end(), c.cell.params());
        std::copy(esd.begin(), esd.end(), c.cell.esd);
        Matrix3d::SetC_to_XYZ(c.c_to_xyz, c.cell.params());
        Matrix3d::SetR_to_XYZ(c.r_to_xyz, c.cell.params());
        std::memcpy(c.xyz_to_c, c.r_to_xyz, sizeof c.xyz_to_c);
        Matrix3d::Transpose(c.xyz_to_c);
    }
    // Operations are numbered in the order added; SetUp has already put the identity at 0, so the
    // first one added here is 1.
    void addOp(double (*W)[3]) {
        c.symop.push_back(new Matrix4d);
        c.symop.back()->Initialize(W);
    }
    void addSiteWithEsd(const char* label, float x, float y, float z, float ex, float ey,
                        float ez) {
        ATOMTYPE* s = addSite(c, label, "O", x, y, z);
        s->esd[0] = ex, s->esd[1] = ey, s->esd[2] = ez;
    }
    // Applies the operation to the fractional site, then the cell translation, then converts to
    // Cartesian. The atom also records site, operation and translation, which tell the images of
    // one site apart.
    int addImage(uint32_t site, uint32_t op, int tx, int ty, int tz) {
        const ATOMTYPE& s = *c.sites[site];
        double f[3] = {s.x, s.y, s.z}, g[3], r[3];
        Matrix4d::Transform(c.symop[op]->m, f, g);
        g[0] += tx, g[1] += ty, g[2] += tz;
        Matrix3d::Transform(c.c_to_xyz, g, r);
        ATOMX* a = new ATOMX;
        a->x = (float)r[0], a->y = (float)r[1], a->z = (float)r[2];
        a->site = site;
        a->symop = op;
        a->t[0] = tx, a->t[1] = ty, a->t[2] = tz;
        c.atoms.push_back(a);
        return (int)c.atoms.size() - 1;
    }
    std::string distanceLine(int a, int b) {
        log.appends.clear();
        // Mode 2 logs the line without the leading line break that mode 0 writes.
        Load::CalcAtomDist(2, scene, a, 0, b, 0);
        return log.appends.at(0);
    }
};

TEST_F(MeasureImages, LatticeTranslateHasOnlyTheCellEsd) {
    setCell({2.4473f, 5.112f, 6.034f, 84.2f, 95.7f, 101.3f}, {0.001f, 0, 0, 0, 0, 0});
    addSiteWithEsd("N1", 0.163f, 0.346f, 0.485f, 0.004f, 0.004f, 0.002f);
    // Both atoms move together when the site shifts, so its errors cancel and the 0.001 of the a
    // edge is left. Taken as independent, the x errors alone would give 0.004 * 2.4473 * sqrt(2) =
    // 0.014 A.
    EXPECT_EQ(distanceLine(addImage(0, 0, 0, 0, 0), addImage(0, 0, 1, 0, 0)),
              "l(N1-N1) =  2.4473(10) Angstrom\n");
}

TEST_F(MeasureImages, DistancesEqualBySymmetryPrintEqualEsds) {
    // a and b are one parameter: the axis takes a onto b.
    setCell({7.512f, 7.512f, 5.208f, 90, 90, 120}, {0.002f, 0.002f, 0.003f, 0, 0, 0});
    double R[3][3] = {{0, -1, 0}, {1, -1, 0}, {0, 0, 1}};  // -y, x-y, z
    double R2[3][3] = {{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    addOp(R);
    addOp(R2);
    addSiteWithEsd("O1", 0.312f, 0.118f, 0.231f, 0.003f, 0.001f, 0.002f);
    // The images turn about the threefold axis at (2/3, 1/3): (0.312, 0.118) goes to (0.882,
    // 0.194), then to (0.806, 0.688), then back. They form an equilateral triangle, so its three
    // sides must print alike.
    int a = addImage(0, 0, 0, 0, 0), b = addImage(0, 1, 1, 0, 0), d = addImage(0, 2, 1, 1, 0);
    std::string first = distanceLine(a, b);
    EXPECT_EQ(first, "l(O1-O1) =  4.03(3) Angstrom\n");
    EXPECT_EQ(distanceLine(b, d), first);
    EXPECT_EQ(distanceLine(d, a), first);
    // The translates along a and along a+b.
    EXPECT_EQ(distanceLine(a, addImage(0, 0, 1, 0, 0)), "l(O1-O1) =  7.512(2) Angstrom\n");
    // The axis keeps a and b equal, so they vary together and a+b has the full esd of 0.002. As
    // independent edges, each would add half of its own, giving 0.0014.
    EXPECT_EQ(distanceLine(a, addImage(0, 0, 1, 1, 0)), "l(O1-O1) =  7.512(2) Angstrom\n");
}

TEST_F(Measure, PickedAtom) {
    int a = addAtom("Na1", "Na", 5, 2.5f, 0);
    // Appears only in the parentheses; the printed z stays 0 and does not become -1.
    c.atoms[a]->t[2] = -1;
    PICKOBJ pick(1);
    pick.kind = 0;
    pick.index[0] = a;
    Load::Output_obj_info(scene, pick, 0);
    EXPECT_EQ(log.log, "\nAtom: 1 Na1 Na  0.50000  0.25000  0.00000  ( 0, 0,-1)+ x, y, z\n");
    EXPECT_EQ(log.statuses.at(0), "Na1 ( Na )  0.50000  0.25000  0.00000");
}

TEST_F(Measure, BadIndicesReportNothing) {
    addAtom("A", "O", 0, 0, 0);
    PICKOBJ pick(1);
    // Kinds 0, 1 and 2 are atom, bond and polyhedron, and 7 is none of them. Each is tried with an
    // index past the end and then with a phase the scene does not have; flag 2 would leave prompts
    // in the log if a report started.
    for (int kind : {0, 1, 2, 7}) {
        pick.kind = (uint8_t)kind;
        pick.index[0] = 5;
        Load::Output_obj_info(scene, pick, 2);
        pick.index[0] = 0;
        pick.phase[0] = 3;
        Load::Output_obj_info(scene, pick, 2);
        pick.phase[0] = 0;
    }
    EXPECT_EQ(Load::CalcAtomDist(0, scene, 0, 0, 9, 0), 0.0);
    EXPECT_EQ(log.log, "");
}

// A central atom at (5, 5, 5) with its ligands and faces (lists of ligand indices).
class PolyReport : public Measure {
  protected:
    // Ligands are given as offsets in Angstrom from the centre and labelled O1, O2 and so on in
    // list order, while faces name them by index from 0.
    void makePolyhedron(const char* centreSym, const std::vector<std::vector<float>>& lig,
                        const std::vector<std::vector<int>>& faces) {
        int centre = addAtom(centreSym, centreSym, 5, 5, 5);
        ATOMX* ca = c.atoms[centre];
        int n = 0;
        for (auto& p : lig) {
            std::string label = "O" + std::to_string(++n);
            int i = addAtom(label.c_str(), "O", 5 + p[0], 5 + p[1], 5 + p[2]);
            ca->neighbours.push_back(c.atoms[i]);
        }
        POLYHEDRON* poly = new POLYHEDRON;
        poly->center_atom = centre;
        for (auto& f : faces) {
            PolyFace* face = new PolyFace;
            for (int i : f) {
                float* v = new float[3];
                // Face vertices stay relative to the centre, unlike the atoms, which were shifted
                // by 5.
                for (int k = 0; k < 3; ++k) v[k] = lig[i][k];
                face->vertices.push_back(v);
            }
            poly->faces.push_back(face);
            // The same face object goes into both lists, as the polyhedron does below for the
            // phase and the scene.
            poly->face_sort.push_back(face);
        }
        c.polyhedra.push_back(poly);
        scene.poly_sort.push_back(poly);
    }
    void pickPolyhedron(int flags) {
        PICKOBJ pick(1);
        pick.kind = 2;
        Load::Output_obj_info(scene, pick, flags);
    }
    void tetrahedron(float d) {
        // Alternate corners of a cube with half edge s lie at s * sqrt(3) from its centre, so
        // every bond has length d. The faces run counterclockwise seen from outside.
        float s = d / std::sqrt(3.0f);
        makePolyhedron("Si", {{s, s, s}, {s, -s, -s}, {-s, s, -s}, {-s, -s, s}},
                       {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
    }
};

TEST_F(PolyReport, RegularOctahedron) {
    makePolyhedron(
        "Ti", {{2, 0, 0}, {-2, 0, 0}, {0, 2, 0}, {0, -2, 0}, {0, 0, 2}, {0, 0, -2}},
        {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}});
    pickPolyhedron(0);
    std::string want =
        "\nPOLYHEDRON:\n"
        "   1      Ti Ti  0.50000  0.50000  0.50000  ( 0, 0, 0)+ x, y, z\n" +
        kDash76 + "\n";
    const char* frac[6] = {" 0.70000  0.50000  0.50000", " 0.30000  0.50000  0.50000",
                           " 0.50000  0.70000  0.50000", " 0.50000  0.30000  0.50000",
                           " 0.50000  0.50000  0.70000", " 0.50000  0.50000  0.30000"};
    for (int i = 0; i < 6; ++i)
        want += "   " + std::to_string(i + 2) + "      O" + std::to_string(i + 1) + "  O " +
                frac[i] + "  ( 0, 0, 0)+ x, y, z\n";
    want += kDash76 + "\n\n";
    for (int i = 1; i <= 6; ++i)
        want += "l(Ti-O" + std::to_string(i) + ") =  2.00000(0) Angstrom\n";
    // The volume is 4/3 * 2^3 = 10.6667. Equal bonds make the distortion index 0, and a regular
    // shape has an elongation of 1.
    want += kDash39 + "\n" +
            "Average bond length =  2.0000 Angstrom\n"
            "\n"
            "Polyhedral volume = 10.6667 Angstrom^3\n"
            "Distortion index (bond length) = 0.00000\n"
            "Quadratic elongation =  1.0000\n";
    EXPECT_EQ(log.log, want);
}

TEST_F(PolyReport, BondValenceSum) {
    tetrahedron(1.62f);
    log.answers = {"1.624", "4"};
    pickPolyhedron(2);
    // The last ruled line opens the bond valence part; 44 skips its 42 dashes and two line breaks.
    // The sum is 4 * exp((1.624 - 1.62) / 0.37) = 4.043, and four bonds sharing a charge of 4 give
    // ln 1 = 0, so the expected length equals the parameter.
    size_t at = log.log.rfind("\n" + kDash42 + "\n");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(log.log.substr(at + 44),
              "Input a bond valence parameter: 1.624000\n"
              "Bond valence sum = 4.043\n"
              "Input an oxidation number [0 for quit]: 4.000000\n"
              "\n"
              "Expected bond length = 1.624 Angstrom\n");
    ASSERT_EQ(log.prompts.size(), 2u);
    EXPECT_EQ(log.prompts[0], "Input a bond valence parameter: ");
    EXPECT_EQ(log.prompts[1], "Input an oxidation number [0 for quit]: ");
    // The tetrahedron's shape lines stand before the bond valence part.
    EXPECT_NE(log.log.find("Quadratic elongation =  1.0000\n"), std::string::npos);
}

TEST_F(PolyReport, BondValenceEndsOnZeroOrCancel) {
    tetrahedron(1.62f);
    log.answers = {"x", "1.624", "0"};  // an answer that does not scan is asked again
    pickPolyhedron(2);
    EXPECT_EQ(log.log.find("Expected bond length"), std::string::npos);
    EXPECT_NE(log.log.find("[0 for quit]: 0.000000\n\n"), std::string::npos);

    log.log.clear();
    // With no answers left, the prompt counts as cancelled, and the log ends with the prompt's 32
    // characters and a line break.
    log.answers.clear();
    pickPolyhedron(2);  // cancelled at the first prompt
    EXPECT_EQ(log.log.find("Bond valence sum"), std::string::npos);
    EXPECT_EQ(log.log.substr(log.log.size() - 33), "Input a bond valence parameter: \n");
}

TEST_F(PolyReport, AnionCentredPolyhedronGetsAnExpectedLength) {
    tetrahedron(1.62f);
    // The sign must not reach the logarithm: 4 over 4 bonds gives the same length as for a cation,
    // where -1 would give NaN.
    log.answers = {"1.624", "-4"};
    pickPolyhedron(2);
    EXPECT_NE(log.log.find("Expected bond length = 1.624 Angstrom\n"), std::string::npos);
}

TEST_F(PolyReport, TrigonalPrismHasNoShapeLines) {
    // Six ligands as in an octahedron, but with five faces, so the ligand count alone must not
    // bring the shape lines. All bonds are sqrt(2^2 + 1.5^2) = 2.5 A, hence the distortion index
    // of 0.
    float r = 2, h = 1.5f, cs = -0.5f, sn = 0.8660254f;
    makePolyhedron("La",
                   {{r, 0, h},
                    {r * cs, r * sn, h},
                    {r * cs, -r * sn, h},
                    {r, 0, -h},
                    {r * cs, r * sn, -h},
                    {r * cs, -r * sn, -h}},
                   {{0, 1, 2}, {3, 5, 4}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}});
    pickPolyhedron(0);
    EXPECT_NE(log.log.find("Polyhedral volume ="), std::string::npos);
    EXPECT_NE(log.log.find("Distortion index (bond length) = 0.00000\n"), std::string::npos);
    EXPECT_EQ(log.log.find("Quadratic elongation"), std::string::npos);
    EXPECT_EQ(log.log.find("Bond angle variance"), std::string::npos);
}

}  // namespace
