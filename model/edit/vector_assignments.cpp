/*
 * Keeps parallel lists per phase: the phase's own record list changes at once, while assignments
 * collect in a working map that reaches the atoms through writeMap. apply, withdraw and
 * showWorking decide which map the atoms hold; with the preview applied, an edit shows in the
 * atoms only after showWorking, since apply then returns at once. commit, cancel and abandon end
 * the session by setting finished, after which edits and map writes are refused. Removed records
 * stay alive until then, because the opening map may still point to them.
 */
#include "model/edit/vector_assignments.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/core/log.h"

bool vectorRecordAcceptable(const _ATOM_SPIN& r) {
    // NaN fails every comparison, so it is refused too.
    if (!(r.radius > 0) || !(r.height > 0)) return false;
    // Both NaN != 0 and infinity != 0 are true, so without this line the zero test below would
    // accept them.
    if (!std::isfinite(r.u) || !std::isfinite(r.v) || !std::isfinite(r.w)) return false;
    return r.u != 0 || r.v != 0 || r.w != 0;
}

// The language does not enforce these array sizes: the caller's buffers must really hold 64, 32
// and 32 characters. %g keeps six significant digits, so a third shows as 0.333333.
void vectorRowTexts(const _ATOM_SPIN& r, char uvw[64], char radius[32], char height[32]) {
    std::snprintf(uvw, 64, "[%g %g %g]", r.u, r.v, r.w);
    std::snprintf(radius, 32, "%.2f", r.radius);
    std::snprintf(height, 32, "%.2f", r.height);
}

_ATOM_SPIN newVectorRecord() {
    _ATOM_SPIN r;
    r.radius = 0.5f;
    r.height = 1.0f;
    r.u = 0;
    r.v = 0;
    r.w = 1;
    r.r = r.g = r.b = 0.5f;
    return r;
}

namespace {
// Compares addresses and never reads through rec, so it may be asked about a record that has
// already been freed.
bool holds(const std::vector<_ATOM_SPIN*>& list, const _ATOM_SPIN* rec) {
    return std::find(list.begin(), list.end(), rec) != list.end();
}
bool holds(const objVector<_ATOM_SPIN>& list, const _ATOM_SPIN* rec) {
    for (const _ATOM_SPIN* r : list)
        if (r == rec) return true;
    return false;
}
}  // namespace

VectorAssignments::VectorAssignments(objVector<Crystal>& phases) : phases(phases) {
    size_t n = phases.size();
    backup.resize(n);
    deleted.resize(n);
    created.resize(n);
    orig.resize(n);
    work.resize(n);
    for (size_t p = 0; p < n; ++p) {
        backup[p].assign(phases[p]->spins.begin(), phases[p]->spins.end());
        // applied starts out true because the atoms already hold what both maps are filled with
        // here.
        takeMaps(p);
    }
}

VectorAssignments::~VectorAssignments() {
    freeDeleted();
}

Crystal* VectorAssignments::phase(size_t p) const {
    return p < phases.size() ? phases[p] : nullptr;
}

size_t VectorAssignments::mappedAtoms(size_t p) const {
    return p < work.size() ? work[p].size() : 0;
}

void VectorAssignments::takeMaps(size_t p) {
    orig[p].clear();
    Crystal* c = phase(p);
    if (c)
        for (ATOMX* a : c->atoms) orig[p].push_back(a->spin);
    work[p] = orig[p];
}

void VectorAssignments::writeMap(size_t p, const std::vector<_ATOM_SPIN*>& map) {
    Crystal* c = phase(p);
    if (!c) return;
    size_t n = std::min(map.size(), c->atoms.size());
    for (size_t i = 0; i < n; ++i) c->atoms[i]->spin = map[i];
}

void VectorAssignments::freeDeleted() {
    for (auto& list : deleted) {
        for (_ATOM_SPIN* r : list) delete r;
        list.clear();
    }
}

bool VectorAssignments::create(size_t p, _ATOM_SPIN* rec) {
    Crystal* c = phase(p);
    if (!c || p >= created.size() || finished) {
        delete rec;
        return false;
    }
    created[p].push_back(rec);
    c->spins.push_back(rec);
    return true;
}

// The maps hold pointers, not positions: with records A, B, C, removing k = 1 leaves an atom on C
// with C, and its workingNumber goes from 3 to 2. Only the working map loses the record; the
// opening map keeps it for withdraw.
bool VectorAssignments::remove(size_t p, size_t k) {
    Crystal* c = phase(p);
    if (!c || p >= deleted.size() || k >= c->spins.size() || finished) return false;
    _ATOM_SPIN* rec = c->spins[k];
    c->spins.erase(k, k + 1);
    deleted[p].push_back(rec);
    // A record made in this dialog and deleted again is now owned as a deleted one.
    auto& made = created[p];
    made.erase(std::remove(made.begin(), made.end(), rec), made.end());
    for (_ATOM_SPIN*& w : work[p])
        if (w == rec) w = nullptr;
    return true;
}

bool VectorAssignments::assign(size_t p, size_t i, long k) {
    Crystal* c = phase(p);
    if (!c || p >= work.size() || i >= work[p].size() || finished) return false;
    if (k < 0) {
        work[p][i] = nullptr;
        return true;
    }
    if ((size_t)k >= c->spins.size()) return false;
    work[p][i] = c->spins[(size_t)k];
    return true;
}

_ATOM_SPIN* VectorAssignments::working(size_t p, size_t i) const {
    if (p >= work.size() || i >= work[p].size()) return nullptr;
    return work[p][i];
}

int VectorAssignments::workingNumber(size_t p, size_t i) const {
    _ATOM_SPIN* rec = working(p, i);
    Crystal* c = phase(p);
    if (!rec || !c) return 0;
    for (size_t k = 0; k < c->spins.size(); ++k)
        if (c->spins[k] == rec) return (int)k + 1;
    return 0;
}

void VectorAssignments::apply() {
    if (applied || finished) return;
    for (size_t p = 0; p < work.size(); ++p) writeMap(p, work[p]);
    applied = true;
}

void VectorAssignments::withdraw() {
    if (finished) return;
    applied = false;
    for (size_t p = 0; p < orig.size(); ++p) writeMap(p, orig[p]);
}

void VectorAssignments::showWorking(size_t p) {
    if (!applied || finished || p >= work.size()) return;
    writeMap(p, work[p]);
}

void VectorAssignments::commit() {
    if (finished) return;
    for (auto& list : created) list.clear();
    // After withdraw the atoms hold the opening map, which may point to removed records, so the
    // working map has to replace it before freeDeleted runs.
    if (!applied) {
        for (size_t p = 0; p < work.size(); ++p) writeMap(p, work[p]);
        applied = true;
    }
    freeDeleted();
    finished = true;
}

// Example: the opening list is A, B; N is created and A removed, so the list holds B, N. back
// starts as A, B and does not take N, which is freed; A is kept because back holds it. A record X
// added by other code would give A, B, X.
void VectorAssignments::cancel() {
    if (finished) return;
    for (size_t p = 0; p < backup.size(); ++p) {
        Crystal* c = phase(p);
        if (!c) continue;  // the phase is gone, and with it what its list held
        std::vector<_ATOM_SPIN*> now(c->spins.begin(), c->spins.end());
        std::vector<_ATOM_SPIN*> back = backup[p];
        // Anything in the list that this dialog did not make stays with the phase.
        for (_ATOM_SPIN* r : now)
            if (!holds(back, r) && !holds(created[p], r)) back.push_back(r);
        c->spins.erase_all();
        for (_ATOM_SPIN* r : back) c->spins.push_back(r);
        for (_ATOM_SPIN* r : created[p])
            if (!holds(back, r)) delete r;
        created[p].clear();
        // Deleted records are back in the list, except those made in this dialog.
        for (_ATOM_SPIN* r : deleted[p])
            if (!holds(back, r)) delete r;
        deleted[p].clear();
    }
    // Needs finished still false, or withdraw would return at once and leave atoms pointing to
    // records freed above.
    withdraw();
    freeDeleted();  // of phases that are gone
    finished = true;
}

void VectorAssignments::abandon() {
    freeDeleted();
    for (auto& list : created) list.clear();
    for (auto& list : backup) list.clear();
    for (auto& list : orig) list.clear();
    for (auto& list : work) list.clear();
    finished = true;
}

void VectorAssignments::Resync() {
    if (finished) return;
    size_t known = backup.size();
    for (size_t p = 0; p < known; ++p) {
        Crystal* c = phase(p);
        if (!c) {
            // The phase went with its list: nothing of it may be touched again.
            created[p].clear();
            backup[p].clear();
        } else {
            auto gone = [&](_ATOM_SPIN* r) { return !holds(c->spins, r); };
            created[p].erase(std::remove_if(created[p].begin(), created[p].end(), gone),
                             created[p].end());
            // A removed record is missing from the list yet alive in deleted; it stays in backup
            // so that cancel can still restore it.
            backup[p].erase(
                std::remove_if(backup[p].begin(), backup[p].end(),
                               [&](_ATOM_SPIN* r) { return gone(r) && !holds(deleted[p], r); }),
                backup[p].end());
        }
        // Both maps now equal what the atoms hold, so assignments not yet written to the atoms are
        // lost and a later withdraw returns to this state.
        takeMaps(p);
    }
    // A new phase counts from its present list; the lists grow together because one index p serves
    // them all.
    for (size_t p = known; p < phases.size(); ++p) {
        backup.emplace_back(phases[p]->spins.begin(), phases[p]->spins.end());
        deleted.emplace_back();
        created.emplace_back();
        orig.emplace_back();
        work.emplace_back();
        takeMaps(p);
    }
    zkLog::Printf(
        "The atoms were rebuilt: the vector assignments of the Vectors dialog were "
        "reset.\n");
}
