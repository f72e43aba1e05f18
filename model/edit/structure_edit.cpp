/*
 * Moves the first crystal of a Scene into a separate copy for editing, judges the edited copy and
 * writes it back. structureEditVerdict and write_back_structure both apply the edit through
 * takeEditedStructure, so what is judged is what gets written. cellEdit finds the changed
 * parameters by comparing the copy with the phase, so it has to run before a write-back makes the
 * two equal. cellEditRefusal then merges its result into the refusal, relying on the opening words
 * that structureEditVerdict puts there.
 */
#include "model/edit/structure_edit.h"

#include <vector>

#include "model/build/build_estimate.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/edit/typed_number.h"
#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/spacegroup_table.h"
#include "model/symmetry/symmetry_check.h"

// The caller owns the result and gives it back through drop_working_copy. With an empty Scene a
// default Crystal still passes the group check, so both paths yield a setting the lists can show.
Crystal* take_working_copy(const Scene& scene) {
    Crystal* copy = new Crystal;
    if (!scene.crystals.empty()) scene.crystals[0]->CopyInto(*copy);
    validate_group_setting(copy->cell);
    return copy;
}

void drop_working_copy(Crystal* copy) {
    // The grid is shared and counted: the Scene's reference keeps it.
    delete copy;
}

namespace {
// The cell, displacement kinds and sites of the edited structure, with the symmetry
// they imply, in place of the phase's own.
void takeEditedStructure(Crystal& phase, const Crystal& edited) {
    phase.cell = edited.cell;
    phase.aniso_type = edited.aniso_type;
    phase.use_aniso = edited.use_aniso;
    phase.iso_type = edited.iso_type;
    // Each site is cloned, so the copy can be deleted after the write-back. `edited` must not be
    // `phase` itself: clear() would empty the list before the loop reads it.
    phase.sites.clear();
    for (const ATOMTYPE* s : edited.sites) phase.sites.push_back(new ATOMTYPE(*s));
    // Runs after the cell is assigned, because the positions follow from the new group and
    // setting.
    update_symmetry(phase.cell, phase.symmpos, phase.n_symmpos);
}
}  // namespace

int write_back_structure(Scene& scene, const Crystal& edited, const std::string& title) {
    if (scene.crystals.empty()) scene.crystals.push_back(new Crystal);
    Crystal& phase = *scene.crystals[0];
    int withVector = 0;
    for (const ATOMX* a : phase.atoms)
        if (a->spin) ++withVector;

    scene.version = 1;
    scene.modified = 1;
    scene.title = title;

    takeEditedStructure(phase, edited);
    // Checked as a file's symmetry is: a cell the group's rotations do not keep is said.
    checkPhaseSymmetry(phase, "the edited structure");

    scene.reset_all_selected_objects();
    return withVector;
}

BuildVerdict structureEditVerdict(const Scene& scene, const Crystal& edited) {
    Crystal trial;
    if (!scene.crystals.empty()) scene.crystals[0]->CopyInto(trial);
    takeEditedStructure(trial, edited);
    BuildVerdict v = judgePhaseBuild(trial, scene.type, scene.hbond_search);
    // The estimate names the range or the molecule as what grew; here the user changed the
    // structure, and the message says so.
    std::string& why = v.refusal;
    for (const char* subject : {"This range ", "This molecule "}) {
        const std::string was(subject);
        if (why.compare(0, was.size(), was) == 0) {
            why.replace(0, was.size(),
                        was == "This range " ? "The edited structure " : "The edited molecule ");
            break;
        }
    }
    return v;
}

std::string structureEditRefusal(const Scene& scene, const Crystal& edited) {
    return structureEditVerdict(scene, edited).refusal;
}

namespace {
const char* const kCellNames[6] = {"a", "b", "c", "alpha", "beta", "gamma"};

std::string cellValueText(int i, const std::string& number) {
    return number + (i < 3 ? " Å" : "°");
}

// One part gives "a", two "a and b", three "a, b and c"; no parts give an empty string, which
// callers read as no edit.
std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i)
        out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return out;
}
}  // namespace

CellEdit cellEdit(const Scene& scene, const Crystal& edited, const CellFieldsShown* shown) {
    CellEdit e;
    if (scene.crystals.empty()) return e;
    const _CELLPARAM& was = scene.crystals[0]->cell;
    const _CELLPARAM& now = edited.cell;
    if (was.number != now.number || was.setting != now.setting) return e;
    std::vector<std::string> named, back;
    for (int i = 0; i < 6; ++i) {
        // Indexing from a needs the six parameters to stay consecutive floats in _CELLPARAM, in
        // the order of kCellNames. The comparison is exact, so the smallest change counts as an
        // edit.
        const float a = (&was.a)[i], b = (&now.a)[i];
        if (a == b) continue;
        if (e.first < 0) e.first = i;
        // named as the field shows the edit, and as it shows the value put back
        const std::string now =
            shown && !shown->now[i].empty() ? shown->now[i] : exactNumberText(b, NumberKind::Float);
        const std::string was = shown && shown->decimals[i] >= 0
                                    ? shownNumberText(a, NumberKind::Float, shown->decimals[i])
                                    : exactNumberText(a, NumberKind::Float);
        named.push_back(std::string(kCellNames[i]) + " = " + cellValueText(i, now));
        back.push_back(std::string(kCellNames[i]) + " back to " + cellValueText(i, was));
    }
    e.named = joined(named);
    e.back = joined(back);
    return e;
}

std::string cellEditRefusal(const std::string& why, const CellEdit& edit) {
    const std::string subject = "The edited structure ";
    // Needs the exact subject set by structureEditVerdict; a refusal about "The edited molecule "
    // passes through unchanged, as does an empty one.
    if (edit.named.empty() || why.compare(0, subject.size(), subject) != 0) return why;
    std::string out = "With " + edit.named + ", the structure " + why.substr(subject.size());
    // The advice is the last sentence: changing the edit back comes first.
    const size_t last = out.rfind(". ", out.size() - 2);
    if (last == std::string::npos) return out;
    std::string advice = out.substr(last + 2);
    if (!advice.empty() && advice[0] >= 'A' && advice[0] <= 'Z') advice[0] += 'a' - 'A';
    return out.substr(0, last + 2) + "Change " + edit.back + ", or " + advice;
}

// Leaves group and setting of `edited` as they are, so the values belong to it only while these
// equal the phase's, the same condition under which cellEdit names a change.
void restoreCell(const Scene& scene, Crystal& edited) {
    if (scene.crystals.empty()) return;
    const _CELLPARAM& was = scene.crystals[0]->cell;
    for (int i = 0; i < 6; ++i) {
        (&edited.cell.a)[i] = (&was.a)[i];
        edited.cell.esd[i] = was.esd[i];
    }
}

void log_dropped_vectors(int count) {
    if (count <= 0) return;
    zkLog::Printf("The rebuild cleared the vectors of %d atom%s; the vector list is kept.\n", count,
                  count == 1 ? "" : "s");
}
