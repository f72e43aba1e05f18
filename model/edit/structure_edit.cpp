#include "model/edit/structure_edit.h"

#include "model/build/build_estimate.h"
#include "model/core/crystal.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/symmetry/setting_numbers.h"
#include "model/symmetry/spacegroup_table.h"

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
    phase.sites.clear();
    for (const ATOMTYPE* s : edited.sites) phase.sites.push_back(new ATOMTYPE(*s));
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

    scene.reset_all_selected_objects();
    return withVector;
}

std::string structureEditRefusal(const Scene& scene, const Crystal& edited) {
    Crystal trial;
    if (!scene.crystals.empty()) scene.crystals[0]->CopyInto(trial);
    takeEditedStructure(trial, edited);
    std::string why = phaseBuildRefusal(trial, scene.type, scene.hbond_search);
    // The estimate names the range or the molecule as what grew; here the user changed the
    // structure, and the message says so.
    for (const char* subject : {"This range ", "This molecule "}) {
        const std::string was(subject);
        if (why.compare(0, was.size(), was) == 0) {
            why.replace(0, was.size(),
                        was == "This range " ? "The edited structure " : "The edited molecule ");
            break;
        }
    }
    return why;
}

void log_dropped_vectors(int count) {
    if (count <= 0) return;
    zkLog::Printf("The rebuild cleared the vectors of %d atom%s; the vector list is kept.\n", count,
                  count == 1 ? "" : "s");
}
