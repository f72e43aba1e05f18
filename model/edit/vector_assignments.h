// What the Vectors dialog edits, without widgets: for every phase the vector list as it was
// at opening, the records created and deleted since, and two maps from generated atoms to
// records (as at opening, and the working one). The atoms hold the working map while the
// preview is applied, the opening map otherwise. OK keeps the edits, Cancel puts the
// opening lists and assignments back.
//
// Records created here belong to their phase's list until Cancel; records deleted here are
// owned by this object until Cancel puts them back. A rebuild of the document makes new
// atoms (and an edit of the crystal data may make new phases): Resync then drops every
// pointer to a record that is gone and remakes the maps from the new atoms.
#pragma once

#include <cstddef>
#include <vector>

#include "model/core/containers.h"
#include "model/core/crystal.h"
#include "model/core/records.h"

// The editor's check: a positive radius and height and a direction that is not zero.
bool vectorRecordAcceptable(const _ATOM_SPIN& r);
// "[u v w]", radius "%.2f", height "%.2f": the three texts a vector row shows.
void vectorRowTexts(const _ATOM_SPIN& r, char uvw[64], char radius[32], char height[32]);
// The record New starts from: radius 0.5, height 1, direction (0, 0, 1), grey.
_ATOM_SPIN newVectorRecord();

class VectorAssignments {
  public:
    // Takes the opening state of every phase; the atoms keep what they point to.
    explicit VectorAssignments(objVector<Crystal>& phases);
    VectorAssignments(const VectorAssignments&) = delete;
    VectorAssignments& operator=(const VectorAssignments&) = delete;
    // Frees what this object owns: the deleted records (and, after Cancel, the created ones).
    ~VectorAssignments();

    size_t phaseCount() const { return backup.size(); }
    // Number of atoms the maps of phase p cover (0 for a phase unknown here).
    size_t mappedAtoms(size_t p) const;

    // Appends rec (taken over) to phase p's list; false (rec freed) when p is unknown.
    bool create(size_t p, _ATOM_SPIN* rec);
    // Deletes record k of phase p's list: out of the list, into the deleted records, and off
    // every atom of the working map. False when p or k is out of range.
    bool remove(size_t p, size_t k);
    // Working assignment of atom i to record k (k < 0: none). False when out of range.
    bool assign(size_t p, size_t i, long k);
    // 1-based position of atom i's working record in phase p's list, 0 for none or an
    // index out of range.
    int workingNumber(size_t p, size_t i) const;
    // The working record of atom i, null when none or out of range.
    _ATOM_SPIN* working(size_t p, size_t i) const;

    bool previewApplied() const { return applied; }
    // Writes the working (apply) or the opening (withdraw) map into the atoms.
    void apply();
    void withdraw();
    // Writes the working map of phase p into its atoms while the preview is applied.
    void showWorking(size_t p);

    // OK: the created records stay with their phases, the working map goes into the atoms,
    // the deleted records are freed.
    void commit();
    // Cancel: the opening lists come back (deleted records included), the created records
    // are freed, the atoms get their opening records back.
    void cancel();
    // The document goes without OK or Cancel: the phases keep (and free) what their lists
    // hold; this object frees only the deleted records and forgets the rest. Touches no phase.
    void abandon();

    // After a rebuild: forgets records that are gone, remakes both maps from the new
    // atoms (each atom keeps what it points to now) and follows a changed phase count.
    void Resync();

  private:
    objVector<Crystal>& phases;
    std::vector<std::vector<_ATOM_SPIN*>> backup;   // lists at opening (not owned)
    std::vector<std::vector<_ATOM_SPIN*>> deleted;  // owned
    std::vector<std::vector<_ATOM_SPIN*>> created;  // in their phase's list
    std::vector<std::vector<_ATOM_SPIN*>> orig;     // per atom, at opening
    std::vector<std::vector<_ATOM_SPIN*>> work;     // per atom, working
    bool applied = true;
    bool finished = false;

    Crystal* phase(size_t p) const;
    void takeMaps(size_t p);
    void writeMap(size_t p, const std::vector<_ATOM_SPIN*>& map);
    void freeDeleted();
};
