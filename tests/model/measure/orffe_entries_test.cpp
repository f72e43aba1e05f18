// Entries of an ORFFE listing against the generated atoms of a small phase: their
// texts, the drawn copies a row selects, the row a pick selects, and the sorts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "model/core/crystal.h"
#include "model/measure/orffe_entries.h"
#include "model/core/scene.h"
#include "tests/site_builder.h"

namespace {

// Sites A1 (0.1, 0.2, 0.3) and B1 (0.3, 0.2, 0.3) under x,y,z and -x,-y,-z.
class OrffeEntries : public ::testing::Test {
  protected:
    Scene scene{1};
    Crystal& P = *scene.crystals[0];
    objVector<AtomsList> entries;

    void SetUp() override {
        addSite(P, "A1", "Si", 0.1f, 0.2f, 0.3f);
        addSite(P, "B1", "O", 0.3f, 0.2f, 0.3f);
        P.symop.push_back(new Matrix4d);
        Matrix4d* inv = new Matrix4d;
        for (int i = 0; i < 3; ++i) (*inv)(i, i) = -1;
        P.symop.push_back(inv);
    }
    int addAtom(int site, int op, int tx, int ty, int tz) {
        ATOMX* a = new ATOMX;
        a->site = (uint32_t)site;
        a->symop = (uint32_t)op;
        a->t[0] = tx;
        a->t[1] = ty;
        a->t[2] = tz;
        a->flags = 0x01;
        P.atoms.push_back(a);
        return (int)P.atoms.size() - 1;
    }
    void addBond(int a, int b) { P.bonds.push_back(new _ATOMBONDS{a, b, 2.0, 0, 0x01}); }
    AtomsList* entry(int serial, std::initializer_list<AtomRef> atoms, float value, float esd) {
        AtomsList* e = new AtomsList((int)atoms.size());
        e->serial = serial;
        size_t k = 0;
        for (const AtomRef& r : atoms) e->atoms[k++] = r;
        e->value = value;
        e->esd = esd;
        entries.push_back(e);
        return e;
    }
    void pick(std::initializer_list<int> atoms) {
        PICKOBJ* p = new PICKOBJ((int)atoms.size());
        int k = 0;
        for (int a : atoms) p->index[k++] = a;
        scene.picks.push_back(p);
    }
    int selectedAtoms() const {
        int n = 0;
        for (ATOMX* a : P.atoms) n += (a->flags & 0x02) != 0;
        return n;
    }
};

// Headline of the text: decimals and esd digits as the esd asks, capped at 4 decimals.
TEST_F(OrffeEntries, TextShowsValueWithItsEsd) {
    struct {
        std::initializer_list<AtomRef> atoms;
        float value, esd;
        const char* headline;
    } cases[] = {
        {{{0, 0, 0}, {1, 0, 0}}, 1.61f, 0.0012f, "l(A1-B1) =  1.6100(12) Angstrom\n"},
        {{{0, 0, 0}, {1, 0, 0}}, 1.623f, 0.012f, "l(A1-B1) =  1.623(12) Angstrom\n"},
        {{{0, 0, 0}, {1, 0, 0}}, 2.637f, 0.0001f, "l(A1-B1) =  2.6370(0) Angstrom\n"},
        {{{1, 0, 0}, {0, 0, 0}, {1, 1, 20}}, 109.47f, 1.2f, "phi(B1-A1-B1) =109(1) deg.\n"},
    };
    for (auto& c : cases) {
        entries.clear();
        std::string text = entryText(*entry(1, c.atoms, c.value, c.esd), P);
        EXPECT_EQ(text.substr(0, text.find('\n') + 1), c.headline);
    }
    // The atom lines: the operation applied to the site, plus the listed translation.
    entries.clear();
    std::string text = entryText(*entry(1, {{0, 0, 0}, {1, 1, 20}}, 1, 0.1f), P);
    EXPECT_NE(text.find("\n   1      A1 Si  0.10000  0.20000  0.30000 ( 0, 0, 0)+ x, y, z\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n   2      B1  O  0.70000 -0.20000 -0.30000 ( 1, 0, 0)+ -x, -y, -z\n"),
              std::string::npos)
        << text;
}

// After a rebuild that left fewer sites or operations, an entry naming them shows and
// selects nothing, and its row still has texts.
TEST_F(OrffeEntries, StaleEntryAfterAnEdit) {
    AtomsList& e = *entry(1, {{0, 0, 0}, {1, 1, 0}}, 1.5f, 0.01f);
    int a = addAtom(0, 0, 0, 0, 0);
    int b = addAtom(1, 1, 0, 0, 0);
    EXPECT_EQ(selectEntryCopies(scene, 0, e), 1);
    pick({a, b});  // a second record
    P.symop.remove(1, 2);
    EXPECT_EQ(entryText(e, P), "");
    EXPECT_EQ(selectEntryCopies(scene, 0, e), 0);
    EXPECT_TRUE(scene.picks.empty());
    EXPECT_EQ(selectedAtoms(), 0);
    P.sites.remove(1, 2);
    std::vector<std::string> row = entryRow(e, P);
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[1], "A1");
    EXPECT_EQ(row[2], "");
    EXPECT_EQ(row[3], " 1.500(10)");
    EXPECT_EQ(selectEntryCopies(scene, 5, e), 0);  // no such phase
}

// A pair drawn in two cells: both copies selected, a pick record each, the bond of
// each marked; atoms of the wrong relative translation are left alone.
TEST_F(OrffeEntries, RowSelectsEveryDrawnCopy) {
    // B1 under -x,-y,-z shifted by (1,0,0) relative to A1.
    AtomsList& e = *entry(1, {{0, 0, 0}, {1, 1, 20}}, 2.0f, 0.01f);
    int a0 = addAtom(0, 0, 0, 0, 0);
    int wrong = addAtom(1, 1, 0, 0, 0);  // same site and operation, other translation
    int b0 = addAtom(1, 1, 1, 0, 0);
    int a1 = addAtom(0, 0, 0, 1, 0);
    int b1 = addAtom(1, 1, 1, 1, 0);
    int lone = addAtom(0, 0, 0, 0, 1);  // its partner is not drawn
    addBond(wrong, a0);
    addBond(b0, a0);
    addBond(a1, b1);
    EXPECT_EQ(selectEntryCopies(scene, 0, e), 2);
    ASSERT_EQ(scene.picks.size(), 2u);
    EXPECT_EQ(scene.picks[0]->n, 2);
    EXPECT_EQ(scene.picks[0]->index[0], a0);
    EXPECT_EQ(scene.picks[0]->index[1], b0);
    EXPECT_EQ(scene.picks[1]->index[0], a1);
    EXPECT_EQ(scene.picks[1]->index[1], b1);
    EXPECT_EQ(selectedAtoms(), 4);
    EXPECT_FALSE(P.atoms[wrong]->flags & 0x02);
    EXPECT_FALSE(P.atoms[lone]->flags & 0x02);
    EXPECT_EQ(P.bonds[0]->flags, 0x01);
    EXPECT_EQ(P.bonds[1]->flags, 0x03);
    EXPECT_EQ(P.bonds[2]->flags, 0x03);

    // The view's own pick of this pair is kept as it is.
    scene.reset_all_selected_objects();
    pick({a1, b1});
    P.atoms[a1]->flags |= 0x02;
    EXPECT_EQ(selectEntryCopies(scene, 0, e), -1);
    ASSERT_EQ(scene.picks.size(), 1u);
    EXPECT_EQ(scene.picks[0]->index[0], a1);
    EXPECT_EQ(selectedAtoms(), 1);
    // A pick of another pair is replaced.
    scene.reset_all_selected_objects();
    pick({a0, wrong});
    EXPECT_EQ(selectEntryCopies(scene, 0, e), 2);
}

// An angle selects the first B (and C) per copy of its vertex' partner A and the
// bonds from the vertex B.
TEST_F(OrffeEntries, AngleSelectsVertexBonds) {
    AtomsList& e = *entry(1, {{1, 0, 0}, {0, 0, 0}, {1, 1, 20}}, 100, 1);
    int b = addAtom(1, 0, 0, 0, 0);
    int a = addAtom(0, 0, 0, 0, 0);
    int c = addAtom(1, 1, 1, 0, 0);
    addBond(b, a);
    addBond(a, c);
    addBond(b, c);
    EXPECT_EQ(selectEntryCopies(scene, 0, e), 1);
    ASSERT_EQ(scene.picks.size(), 1u);
    EXPECT_EQ(scene.picks[0]->index[0], b);
    EXPECT_EQ(scene.picks[0]->index[1], a);
    EXPECT_EQ(scene.picks[0]->index[2], c);
    EXPECT_EQ(P.bonds[0]->flags & 0x02, 0x02);
    EXPECT_EQ(P.bonds[1]->flags & 0x02, 0x02);
    EXPECT_EQ(P.bonds[2]->flags & 0x02, 0);
}

// The row a view pick names: order of the atoms, relative translation, phase and
// index checks.
TEST_F(OrffeEntries, PickSelectsItsRow) {
    entry(7, {{0, 0, 0}, {1, 0, 0}}, 1.0f, 0.1f);
    entry(8, {{0, 0, 0}, {1, 1, 20}}, 2.0f, 0.1f);
    entry(9, {{1, 0, 0}, {0, 0, 0}, {1, 1, 20}}, 100, 1);
    int a = addAtom(0, 0, 0, 1, 0);
    int b = addAtom(1, 1, 1, 1, 0);
    int bOther = addAtom(1, 1, 0, 1, 0);
    int b0 = addAtom(1, 0, 0, 1, 0);
    struct {
        std::initializer_list<int> atoms;
        int n, phase, row;
    } cases[] = {
        {{a, b}, 2, 0, 1},  {{b, a}, 2, 0, -1},    {{a, bOther}, 2, 0, -1},
        {{a, b0}, 2, 0, 0}, {{b0, a, b}, 3, 0, 2}, {{b0, a, bOther}, 3, 0, -1},
        {{a, b}, 2, 1, -1}, {{a, 99}, 2, 0, -1},   {{-1, b}, 2, 0, -1},
    };
    for (auto& c : cases) {
        scene.picks.clear();
        pick(c.atoms);
        scene.picks[0]->phase[1] = c.phase;
        EXPECT_EQ(entryForPick(scene, 0, entries, c.n), c.row) << c.n << " " << c.phase;
    }
    scene.picks.clear();
    EXPECT_EQ(entryForPick(scene, 0, entries, 2), -1);
}

TEST_F(OrffeEntries, SortsAscendingByColumn) {
    addSite(P, "C1", "O", 0, 0, 0);
    entry(3, {{1, 0, 0}, {2, 0, 0}}, 1.5f, 0.1f);
    entry(1, {{2, 0, 0}, {0, 0, 0}}, NAN, 0.1f);
    entry(2, {{0, 0, 0}, {1, 0, 0}}, 1.2f, 0.1f);
    auto serials = [&] {
        std::string s;
        for (AtomsList* e : entries) s += std::to_string(e->serial);
        return s;
    };
    struct {
        int column;
        const char* order;
    } cases[] = {{0, "123"}, {1, "231"}, {2, "123"}, {1, "231"}, {1, "231"}};
    for (auto& c : cases) {
        EXPECT_TRUE(sortEntries(entries, c.column, 2, P)) << c.column;
        EXPECT_EQ(serials(), c.order) << c.column;
    }
    // A value that is not a number stands anywhere, but every entry stays once.
    EXPECT_TRUE(sortEntries(entries, 3, 2, P));
    std::string s = serials();
    std::sort(s.begin(), s.end());
    EXPECT_EQ(s, "123");
    EXPECT_TRUE(sortEntries(entries, 1, 2, P));
    EXPECT_FALSE(sortEntries(entries, 4, 2, P));
    EXPECT_FALSE(sortEntries(entries, -1, 2, P));
    EXPECT_EQ(serials(), "231");
    objVector<AtomsList> none;
    EXPECT_FALSE(sortEntries(none, 0, 2, P));
    // Labels of sites gone after an edit sort first instead of being read.
    P.sites.remove(2, 3);
    EXPECT_TRUE(sortEntries(entries, 1, 2, P));
    EXPECT_EQ(entries[0]->serial, 1);
}

}  // namespace
