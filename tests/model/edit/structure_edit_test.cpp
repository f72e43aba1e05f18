// The structure editor's working copy and write-back: only what the editor edits
// reaches the document's first phase; what other dialogs own stays.
#include "model/edit/structure_edit.h"

#include <gtest/gtest.h>

#include <memory>

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/scene.h"
#include "model/edit/typed_number.h"
#include "phase_builder.h"
#include "spacegroup_fixture.h"

namespace {

// One phase that carries, besides cell and sites, one of each thing the editor must not touch: a
// bond rule, a plane, a spin, a drawing boundary and a density grid.
std::unique_ptr<Scene> forsteriteLike() {
    auto scene = std::make_unique<Scene>(1);
    Crystal& ph = *scene->crystals[0];
    ph.cell.number = 62;
    ph.cell.setting = 1;
    ph.cell.a = 10.2f;
    ph.cell.b = 6.0f;
    ph.cell.c = 4.8f;
    addSite(ph, "Si", "Si", 0.094f, 0.25f, 0.426f);
    addSite(ph, "O", "O", 0.092f, 0.25f, 0.766f);
    _BONDSINI* rule = new _BONDSINI{0, 1, 0, "Si", "O", 2.0f, 0.0f};
    ph.bond_rules.push_back(rule);
    _LATTICEPL* plane = new _LATTICEPL;
    plane->h = 1;
    ph.planes.push_back(plane);
    ph.spins.push_back(new _ATOM_SPIN);
    ph.boundary[1] = 2;
    // Eight zeroed values, matching density_count. The pointer is shared, so the tests can check
    // that the grid outlives a dropped working copy.
    ph.density = std::shared_ptr<float[]>(new float[8]());
    ph.density_count = 8;
    return scene;
}

TEST(StructureEdit, WriteBackKeepsWhatOtherDialogsOwn) {
    ProgramDir dir(shippedDataDir());
    auto scene = forsteriteLike();
    Crystal* phase = scene->crystals[0];
    Crystal* copy = take_working_copy(*scene);
    copy->sites[0]->x = 0.1f;
    copy->cell.a = 10.3f;
    copy->iso_type = 1;
    // The record is deleted before its pointer leaves the list. The range of erase is half open: 1
    // to 2 takes out the second site only.
    delete copy->sites[1];
    copy->sites.erase(1, 2);

    // meanwhile another dialog adds a plane and a rule
    _LATTICEPL* plane = new _LATTICEPL;
    plane->h = 2;
    phase->planes.push_back(plane);
    phase->bond_rules.push_back(new _BONDSINI{2, 0, 0, "XX", "XX", 1.0f, 0.0f});
    // Kept to check identity, not just the count: the atom added below points to this spin, so a
    // write-back that replaced the spins would leave that pointer dangling.
    _ATOM_SPIN* spin = phase->spins[0];
    // Gives the write-back a pick to clear; without it the check for empty picks would hold
    // anyway.
    scene->picks.push_back(new PICKOBJ(1));
    ATOMX* withVector = new ATOMX;
    withVector->spin = spin;
    phase->atoms.push_back(withVector);

    // The result is 1 here, where the scene already has its phase, and 0 in
    // NewDocumentGetsItsPhase, where the phase is made by the write-back.
    EXPECT_EQ(write_back_structure(*scene, *copy, "Forsterite"), 1);
    ASSERT_EQ(scene->crystals.size(), 1u);
    EXPECT_EQ(scene->crystals[0], phase);  // the same phase object
    EXPECT_EQ(scene->title, "Forsterite");
    EXPECT_EQ(scene->version, 1);
    EXPECT_EQ(scene->modified, 1);
    EXPECT_TRUE(scene->picks.empty());
    ASSERT_EQ(phase->sites.size(), 1u);
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
    EXPECT_FLOAT_EQ(phase->cell.a, 10.3f);
    EXPECT_EQ(phase->iso_type, 1);
    // One plane from the start and one added after the copy was taken. The copy never knew the
    // second, so writing its own list back would lose it; the same goes for the bond rules.
    EXPECT_EQ(phase->planes.size(), 2u);
    EXPECT_EQ(phase->bond_rules.size(), 2u);
    ASSERT_EQ(phase->spins.size(), 1u);
    EXPECT_EQ(phase->spins[0], spin);
    EXPECT_FLOAT_EQ(phase->boundary[1], 2.0f);
    EXPECT_EQ(phase->density_count, 8u);
    EXPECT_TRUE(phase->density);
    EXPECT_EQ(phase->n_symmpos, 8);  // P n m a reloaded from the table
    // the copy stays independent of the phase
    copy->sites[0]->x = 0.7f;
    // The sites are copied as records, not as pointers, so an edit after Apply does not reach the
    // document until the next write-back.
    EXPECT_FLOAT_EQ(phase->sites[0]->x, 0.1f);
    drop_working_copy(copy);
    EXPECT_TRUE(phase->density);
}

TEST(StructureEdit, CopyOfInvalidGroupFallsBackToP1) {
    ProgramDir dir(shippedDataDir());
    struct Case {
        int number, setting;
        bool kept;
    } cases[] = {{62, 1, true},   {48, 8, true}, {62, 8, false}, {0, 1, false},
                 {231, 1, false}, {14, 6, true}, {14, 7, false}};
    // Numbers 0 and 231 lie outside the 230 space groups. The highest setting depends on the
    // group: 8 is kept for 48 but not for 62, and 14 takes 6 but not 7. A refused pair becomes 1/1
    // as a whole, so no setting is left over from another group.
    for (const Case& c : cases) {
        Scene scene(1);
        scene.crystals[0]->cell.number = c.number;
        scene.crystals[0]->cell.setting = c.setting;
        Crystal* copy = take_working_copy(scene);
        EXPECT_EQ(copy->cell.number, c.kept ? c.number : 1) << c.number << "/" << c.setting;
        EXPECT_EQ(copy->cell.setting, c.kept ? c.setting : 1) << c.number << "/" << c.setting;
        // the document keeps its numbers until OK or Apply
        EXPECT_EQ(scene.crystals[0]->cell.number, c.number);
        drop_working_copy(copy);
    }
}

TEST(StructureEdit, NewDocumentGetsItsPhase) {
    ProgramDir dir(shippedDataDir());
    Scene scene(0);
    Crystal* copy = take_working_copy(scene);
    // Only the number is set; the lattice letter and the symmetry positions checked below have to
    // come from the write-back.
    copy->cell.number = 225;
    copy->cell.a = copy->cell.b = copy->cell.c = 5.64f;
    addSite(*copy, "Na", "Na", 0, 0, 0);
    addSite(*copy, "Cl", "Cl", 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(write_back_structure(scene, *copy, "NaCl"), 0);
    ASSERT_EQ(scene.crystals.size(), 1u);
    EXPECT_EQ(scene.crystals[0]->sites.size(), 2u);
    EXPECT_EQ(scene.crystals[0]->cell.lattice, 'F');
    // Group 225 has 48 operations times the 4 points of its F lattice, which makes 192.
    EXPECT_EQ(scene.crystals[0]->n_symmpos, 192);
    drop_working_copy(copy);
}

// A refused edit of the lattice parameters names them as typed and offers them back before
// any other advice; an edit of the group names no single value to put back.
TEST(StructureEdit, ARefusedCellEditIsNamedAndOfferedBack) {
    auto scene = forsteriteLike();
    Crystal& phase = *scene->crystals[0];
    Crystal edited;
    phase.CopyInto(edited);
    // An unchanged cell names nothing, which is also how cellEditRefusal knows to leave its
    // message alone.
    EXPECT_EQ(cellEdit(*scene, edited).named, "");
    const float a = phase.cell.a, alpha = phase.cell.alpha;
    edited.cell.a = 0.01f;
    CellEdit e = cellEdit(*scene, edited);
    EXPECT_EQ(e.named, "a = 0.01 Å");
    EXPECT_EQ(e.back, "a back to " + exactNumberText(a, NumberKind::Float) + " Å");
    edited.cell.alpha = 95;
    e = cellEdit(*scene, edited);
    EXPECT_EQ(e.named, "a = 0.01 Å and alpha = 95°");
    // as the editor's fields show the edit, and the value put back with their decimals
    CellFieldsShown shown;
    shown.now[0] = "0.0100";
    shown.now[3] = "95.0";
    // Indices 0 to 2 are the lengths, with five decimals here, and 3 to 5 the angles, with four.
    // Only the two edited fields need a text in now.
    for (int i = 0; i < 6; ++i) shown.decimals[i] = i < 3 ? 5 : 4;
    const CellEdit asShown = cellEdit(*scene, edited, &shown);
    EXPECT_EQ(asShown.named, "a = 0.0100 Å and alpha = 95.0°");
    EXPECT_EQ(asShown.back, "a back to " + shownNumberText(a, NumberKind::Float, 5) +
                                " Å and alpha back to " +
                                shownNumberText(alpha, NumberKind::Float, 4) + "°");

    const std::string why =
        "The edited structure would build about 226481 atoms, 3 bonds and 0 polyhedra, which "
        "with their drawing take about 1 GB and 2 s of work; a build may take 1 s. Narrow the "
        "drawing range or the bond lengths.";
    // The opening of the message gives way to the named values, and its closing advice is joined
    // on behind the offer to put them back, with a small letter after "or".
    EXPECT_EQ(cellEditRefusal(why, e),
              "With a = 0.01 Å and alpha = 95°, the structure would build about 226481 atoms, 3 "
              "bonds and 0 polyhedra, which with their drawing take about 1 GB and 2 s of work; "
              "a build may take 1 s. Change " +
                  e.back + ", or narrow the drawing range or the bond lengths.");
    EXPECT_EQ(cellEditRefusal(why, CellEdit{}), why);

    // Puts the document's values back exactly, hence the comparison without a tolerance; after it
    // the edit counts as none.
    restoreCell(*scene, edited);
    EXPECT_EQ(edited.cell.a, a);
    EXPECT_EQ(edited.cell.alpha, alpha);
    EXPECT_EQ(cellEdit(*scene, edited).named, "");

    edited.cell.number = 225;
    // The length differs too, yet nothing is named: with another group, putting back a alone would
    // not undo the edit.
    edited.cell.a = 10;
    EXPECT_EQ(cellEdit(*scene, edited).named, "") << "the group changed as well";
}

}  // namespace
