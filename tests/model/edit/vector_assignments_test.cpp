// The Vectors dialog's state without widgets: preview, OK and Cancel over the phases'
// vector lists and the atoms' vector pointers, indices out of range, and the document
// rebuilt (or its phase replaced) while the dialog is open. Run under AddressSanitizer a
// record freed twice, or read after it was freed, fails here; LeakSanitizer catches one
// that nobody frees.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/core/log_capture.h"
#include "model/edit/vector_assignments.h"

namespace {

_ATOM_SPIN* record(float radius) {
    _ATOM_SPIN* r = new _ATOM_SPIN(newVectorRecord());
    r->radius = radius;
    return r;
}

void makeAtoms(Crystal& c, size_t n) {
    c.atoms.clear();
    for (size_t i = 0; i < n; ++i) c.atoms.push_back(new ATOMX);
}

// Two phases; phase 0 with four atoms and two vectors, atom 1 carrying vector 0 (radius 1).
class VectorState : public testing::Test {
  protected:
    void SetUp() override {
        for (int p = 0; p < 2; ++p) {
            phases.push_back(new Crystal);
            makeAtoms(*phases[p], 4);
        }
        phases[0]->spins.push_back(record(1));
        phases[0]->spins.push_back(record(2));
        phases[0]->atoms[1]->spin = phases[0]->spins[0];
        phases[1]->spins.push_back(record(9));
        phases[1]->atoms[3]->spin = phases[1]->spins[0];
        previous = zkLog::setSink(&log);
    }
    void TearDown() override { zkLog::setSink(previous); }

    Crystal& c0() { return *phases[0]; }
    _ATOM_SPIN* spinOf(size_t i) { return c0().atoms[i]->spin; }

    objVector<Crystal> phases;
    zkLog::CaptureSink log;
    zkLog::Sink* previous = nullptr;
};

TEST(VectorRecord, EditorRefusesNonPositiveSizesAndZeroDirection) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float radius, height, u, v, w;
        bool ok;
    } cases[] = {
        {0.5f, 1, 0, 0, 1, true},   {0.01f, 0.01f, -1, 0, 0, true}, {0, 1, 0, 0, 1, false},
        {-0.1f, 1, 0, 0, 1, false}, {0.5f, 0, 0, 0, 1, false},      {0.5f, -2, 0, 0, 1, false},
        {0.5f, 1, 0, 0, 0, false},  {nan, 1, 0, 0, 1, false},       {0.5f, 1, nan, 0, 1, false},
    };
    for (const Case& k : cases) {
        _ATOM_SPIN r = newVectorRecord();
        r.radius = k.radius;
        r.height = k.height;
        r.u = k.u;
        r.v = k.v;
        r.w = k.w;
        EXPECT_EQ(vectorRecordAcceptable(r), k.ok)
            << k.radius << " " << k.height << " [" << k.u << " " << k.v << " " << k.w << "]";
    }
}

TEST(VectorRecord, NewRecordAndItsRow) {
    _ATOM_SPIN r = newVectorRecord();
    char uvw[64], rad[32], h[32];
    vectorRowTexts(r, uvw, rad, h);
    EXPECT_STREQ(uvw, "[0 0 1]");
    EXPECT_STREQ(rad, "0.50");
    EXPECT_STREQ(h, "1.00");
    EXPECT_FLOAT_EQ(r.r, 0.5f);
    EXPECT_TRUE(vectorRecordAcceptable(r));
}

TEST_F(VectorState, OpensWithTheAtomsAssignment) {
    VectorAssignments s(phases);
    EXPECT_EQ(s.phaseCount(), 2u);
    EXPECT_EQ(s.mappedAtoms(0), 4u);
    EXPECT_TRUE(s.previewApplied());
    EXPECT_EQ(s.workingNumber(0, 1), 1);
    EXPECT_EQ(s.workingNumber(0, 0), 0);
    EXPECT_EQ(s.workingNumber(1, 3), 1);
}

TEST_F(VectorState, PreviewShowsWorkingMapAndWithdrawShowsOpening) {
    VectorAssignments s(phases);
    _ATOM_SPIN* second = c0().spins[1];
    ASSERT_TRUE(s.assign(0, 0, 1));
    ASSERT_TRUE(s.assign(0, 1, -1));
    EXPECT_EQ(spinOf(0), nullptr) << "the atoms change only when shown";
    s.showWorking(0);
    EXPECT_EQ(spinOf(0), second);
    EXPECT_EQ(spinOf(1), nullptr);
    s.withdraw();
    EXPECT_FALSE(s.previewApplied());
    EXPECT_EQ(spinOf(0), nullptr);
    EXPECT_EQ(spinOf(1), c0().spins[0]);
    s.showWorking(0);  // not applied: nothing
    EXPECT_EQ(spinOf(0), nullptr);
    s.apply();
    EXPECT_EQ(spinOf(0), second);
    EXPECT_EQ(s.workingNumber(0, 0), 2);
}

TEST_F(VectorState, OkKeepsNewRecordsAndFreesDeletedOnes) {
    _ATOM_SPIN* first = c0().spins[0];
    {
        VectorAssignments s(phases);
        s.withdraw();
        ASSERT_TRUE(s.create(0, record(3)));
        ASSERT_TRUE(s.remove(0, 1));     // radius 2
        ASSERT_TRUE(s.assign(0, 2, 1));  // the new one, now at 1
        s.commit();
    }
    ASSERT_EQ(c0().spins.size(), 2u);
    EXPECT_EQ(c0().spins[0], first);
    EXPECT_FLOAT_EQ(c0().spins[1]->radius, 3);
    EXPECT_EQ(spinOf(2), c0().spins[1]) << "OK writes the working map with preview off";
    EXPECT_EQ(spinOf(1), first);
}

TEST_F(VectorState, CancelPutsBackListsAndAssignments) {
    _ATOM_SPIN* first = c0().spins[0];
    _ATOM_SPIN* second = c0().spins[1];
    {
        VectorAssignments s(phases);
        ASSERT_TRUE(s.create(0, record(3)));
        ASSERT_TRUE(s.create(0, record(4)));
        ASSERT_TRUE(s.remove(0, 3));  // a new one deleted again: freed by Cancel
        ASSERT_TRUE(s.remove(0, 0));  // first: now the new one is 2
        EXPECT_EQ(s.workingNumber(0, 1), 0) << "its atom lost the deleted vector";
        ASSERT_TRUE(s.assign(0, 0, 1));
        s.showWorking(0);
        EXPECT_EQ(s.workingNumber(0, 0), 2);
        s.cancel();
        EXPECT_FALSE(s.previewApplied());
    }
    ASSERT_EQ(c0().spins.size(), 2u);
    EXPECT_EQ(c0().spins[0], first) << "the deleted record back in its place";
    EXPECT_EQ(c0().spins[1], second);
    EXPECT_EQ(spinOf(0), nullptr);
    EXPECT_EQ(spinOf(1), first);
    EXPECT_EQ(phases[1]->atoms[3]->spin, phases[1]->spins[0]);
}

TEST_F(VectorState, IndicesOutOfRangeChangeNothing) {
    VectorAssignments s(phases);
    EXPECT_FALSE(s.assign(0, 4, 0));
    EXPECT_FALSE(s.assign(0, 0, 2));
    EXPECT_FALSE(s.assign(2, 0, 0));
    EXPECT_FALSE(s.assign(0, (size_t)-1, 0));
    EXPECT_FALSE(s.remove(0, 2));
    EXPECT_FALSE(s.remove(7, 0));
    EXPECT_FALSE(s.create(5, record(1)));  // freed, not lost
    EXPECT_EQ(s.workingNumber(0, 99), 0);
    EXPECT_EQ(s.working(9, 0), nullptr);
    EXPECT_EQ(c0().spins.size(), 2u);
    EXPECT_EQ(s.workingNumber(0, 1), 1);
}

TEST_F(VectorState, RebuildRemakesTheMapsFromTheNewAtomsAndSaysSoOnce) {
    VectorAssignments s(phases);
    ASSERT_TRUE(s.create(0, record(3)));
    ASSERT_TRUE(s.remove(0, 0));
    ASSERT_TRUE(s.assign(0, 3, 1));
    // A rebuild: more atoms, none carrying a vector.
    makeAtoms(c0(), 9);
    s.Resync();
    EXPECT_EQ(s.mappedAtoms(0), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(s.workingNumber(0, i), 0);
    EXPECT_EQ(log.appends.size(), 1u);
    EXPECT_NE(log.log.find("reset"), std::string::npos) << log.log;
    EXPECT_TRUE(s.assign(0, 8, 0));
    s.showWorking(0);
    EXPECT_EQ(spinOf(8), c0().spins[0]);
    s.cancel();
    ASSERT_EQ(c0().spins.size(), 2u) << "the opening list, the new record freed";
    EXPECT_FLOAT_EQ(c0().spins[0]->radius, 1);
    EXPECT_EQ(spinOf(8), nullptr);
}

TEST_F(VectorState, PhaseReplacedUnderTheDialogThenCancel) {
    // An edit of the crystal data makes a new phase without vectors; the old one frees its
    // list, the record created in the dialog with it.
    VectorAssignments s(phases);
    ASSERT_TRUE(s.create(0, record(3)));
    ASSERT_TRUE(s.remove(0, 1));
    Crystal* fresh = new Crystal;
    makeAtoms(*fresh, 2);
    delete phases[0];
    phases[0] = fresh;
    s.Resync();
    EXPECT_EQ(s.mappedAtoms(0), 2u);
    s.cancel();
    ASSERT_EQ(c0().spins.size(), 1u) << "only the record deleted here returns";
    EXPECT_FLOAT_EQ(c0().spins[0]->radius, 2);
}

TEST_F(VectorState, PhaseGoneThenOk) {
    VectorAssignments s(phases);
    ASSERT_TRUE(s.remove(1, 0));
    ASSERT_TRUE(s.create(1, record(5)));
    phases.remove(1, 2);
    s.Resync();
    EXPECT_EQ(s.mappedAtoms(1), 0u);
    EXPECT_FALSE(s.assign(1, 0, 0));
    s.commit();
    EXPECT_EQ(phases.size(), 1u);
}

TEST_F(VectorState, DocumentClosedWithoutOkOrCancel) {
    // The phases free their lists, the new record with them; the deleted one is ours.
    auto* s = new VectorAssignments(phases);
    ASSERT_TRUE(s->create(0, record(3)));
    ASSERT_TRUE(s->remove(0, 0));
    s->abandon();
    phases.clear();
    delete s;
}

TEST_F(VectorState, NothingAfterTheEnd) {
    VectorAssignments s(phases);
    s.commit();
    EXPECT_FALSE(s.create(0, record(3)));
    EXPECT_FALSE(s.remove(0, 0));
    s.cancel();  // ignored: already committed
    EXPECT_EQ(c0().spins.size(), 2u);
}

}  // namespace
