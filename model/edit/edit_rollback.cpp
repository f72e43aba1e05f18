/*
 * Copies the parts of a document that an edit may overwrite and writes them back on request. The
 * constructor must run before the edit touches the scene; restore then puts back the document
 * fields, the first phase's input, the replaced model if one was kept, and the selection marks, in
 * that order. It holds a reference to the scene, which must therefore outlive it.
 */
#include "model/edit/edit_rollback.h"

#include <cstring>

#include "model/core/scene.h"

EditRollback::EditRollback(Scene& scene, bool sites) : scene_(scene), sites_(sites) {
    title_ = scene.title;
    version_ = scene.version;
    modified_ = scene.modified;
    hbond_ = scene.hbond_search;
    // Copies the objects, not the pointers, because the edit clears the scene's own list.
    for (const PICKOBJ* p : scene.picks) picks_.push_back(new PICKOBJ(*p));
    // Remembers whether a phase existed at all; without one there is nothing more to copy, and
    // restore removes whatever phase the edit made.
    phase_ = !scene.crystals.empty();
    if (!phase_) return;
    const Crystal& c = *scene.crystals[0];
    std::memcpy(boundary_, c.boundary, sizeof boundary_);
    cell_ = c.cell;
    anisoType_ = c.aniso_type;
    useAniso_ = c.use_aniso;
    isoType_ = c.iso_type;
    std::memcpy(symmpos_, c.symmpos, sizeof symmpos_);
    nSymmpos_ = c.n_symmpos;
    for (const _BONDSINI* r : c.bond_rules) rules_.push_back(new _BONDSINI(*r));
    if (sites)
        for (const ATOMTYPE* s : c.sites) siteCopies_.push_back(new ATOMTYPE(*s));
    // Selection, bit 0x02 of the flags, is kept as list positions rather than pointers, so it can
    // be applied to whatever objects stand there after a restore.
    for (size_t i = 0; i < c.atoms.size(); ++i)
        if (c.atoms[i]->flags & 0x02) selected_[0].push_back((int)i);
    for (size_t i = 0; i < c.bonds.size(); ++i)
        if (c.bonds[i]->flags & 0x02) selected_[1].push_back((int)i);
    for (size_t i = 0; i < c.polyhedra.size(); ++i)
        if (c.polyhedra[i]->flags & 0x02) selected_[2].push_back((int)i);
}

void EditRollback::restore() {
    scene_.title = title_;
    scene_.version = version_;
    scene_.modified = modified_;
    scene_.hbond_search = hbond_;
    scene_.picks.clear();
    for (const PICKOBJ* p : picks_) scene_.picks.push_back(new PICKOBJ(*p));
    if (!phase_) {
        scene_.crystals.clear();  // the edit made the phase
        return;
    }
    if (scene_.crystals.empty()) return;
    Crystal& c = *scene_.crystals[0];
    std::memcpy(c.boundary, boundary_, sizeof boundary_);
    c.cell = cell_;
    c.aniso_type = anisoType_;
    c.use_aniso = useAniso_;
    c.iso_type = isoType_;
    std::memcpy(c.symmpos, symmpos_, sizeof symmpos_);
    c.n_symmpos = nSymmpos_;
    // Rules are copied again, so the kept ones remain for another restore, unlike the sites below.
    c.bond_rules.clear();
    for (const _BONDSINI* r : rules_) c.bond_rules.push_back(new _BONDSINI(*r));
    if (sites_) {
        // The swap hands the copies over instead of duplicating them. Clearing sites_ then keeps a
        // second restore from swapping in an empty list.
        c.sites.swap(siteCopies_);
        siteCopies_.clear();
        sites_ = false;
    }
    // the model after the input, whose range its planes follow
    if (model_.holds()) model_.restore(scene_);
    // Must follow the model's return, or the marks would land on the objects being replaced.
    // Positions past the end are skipped: a kept index 4 is ignored in a list of 3. Bits are only
    // set here, not cleared.
    for (int i : selected_[0])
        if ((size_t)i < c.atoms.size()) c.atoms[(size_t)i]->flags |= 0x02;
    for (int i : selected_[1])
        if ((size_t)i < c.bonds.size()) c.bonds[(size_t)i]->flags |= 0x02;
    for (int i : selected_[2])
        if ((size_t)i < c.polyhedra.size()) c.polyhedra[(size_t)i]->flags |= 0x02;
}
