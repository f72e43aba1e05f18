/*
 * Turns the choices made for bond-search rules into records, checks and formats them, and rebuilds
 * the model with a new rule set. ApplyBondRules first has the cost of the build judged on a trial
 * copy of the rules, then takes a rollback, writes the rules and runs the load pipeline. A refusal
 * or stop before the write needs no undoing; a stop during the build is undone through the
 * rollback.
 */
#include "model/edit/bond_rules_edit.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "model/build/build_estimate.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/build/load_pipeline.h"
#include "model/core/scene.h"
#include "model/edit/edit_rollback.h"
#include "model/edit/typed_number.h"

BondSpecies bond_species(const Crystal& phase) {
    BondSpecies out;
    for (const ATOMTYPE* s : phase.sites) {
        // The length is bounded by the field, so a symbol that fills it without a terminator is
        // still read correctly.
        std::string sym(s->symbol, strnlen(s->symbol, sizeof s->symbol));
        if (sym == "H" || sym == "D") out.hydrogen = true;
        bool seen = false;
        for (const std::string& t : out.symbols) seen = seen || t == sym;
        if (!seen) out.symbols.push_back(sym);
    }
    return out;
}

// The mode decides which symbols count: with "Si" and "O", mode 0 stores Si and O, mode 1 stores
// Si and XX, and mode 2 stores XX and XX, whatever was passed in.
_BONDSINI make_bond_rule(int mode, const std::string& a1, const std::string& a2, float dmin,
                         float dmax, bool beyond, bool poly) {
    _BONDSINI r{};
    r.mode = mode;
    const std::string first = mode == 2 ? "XX" : a1;
    const std::string second = mode == 0 ? a2 : "XX";
    copyText(r.A1, sizeof r.A1, first.c_str());
    copyText(r.A2, sizeof r.A2, second.c_str());
    r.dmin = dmin;
    r.dmax = dmax;
    r.beyond = beyond ? 1 : 0;
    r.poly = poly ? 1 : 0;
    return r;
}

// Tests run in order and the first failure is reported. Lengths 0 and 0 fail on the maximum (field
// 1); 3.2 and 2.5 pass the first two tests and fail as minimum above maximum (field 0). Equal
// positive lengths are accepted. The field is set to 0 even when there is no problem, so callers
// must look at the returned text.
std::string bondLengthsProblem(float dmin, float dmax, int* field, const std::string& dminShown,
                               const std::string& dmaxShown) {
    auto text = [](float x, const std::string& shown) {
        return shown.empty() ? exactNumberText(x, NumberKind::Float) : shown;
    };
    std::string why;
    int which = 0;
    // Written as a negated comparison so that a length that is not a number fails too; the test of
    // dmax below works the same way.
    if (!(dmin >= 0)) {
        why = "Min. length: " + text(dmin, dminShown) +
              " Å is shorter than any bond. Type a length of 0 Å or more.";
    } else if (!(dmax > 0)) {
        which = 1;
        why = "Max. length: " + text(dmax, dmaxShown) +
              " Å leaves no length for a bond. Type a length above 0 Å.";
    } else if (dmin > dmax) {
        why = "Min. length: " + text(dmin, dminShown) + " Å is above the Max. length of " +
              text(dmax, dmaxShown) +
              " Å, so that the rule could find no bond. Type a Min. length of at most the "
              "Max. length.";
    }
    if (field) *field = which;
    return why;
}

void bond_rule_cells(const _BONDSINI& rule, std::string cells[6]) {
    char buf[64];
    cells[0] = std::string(rule.A1, strnlen(rule.A1, sizeof rule.A1));
    cells[1] = std::string(rule.A2, strnlen(rule.A2, sizeof rule.A2));
    std::snprintf(buf, sizeof buf, "%.3f", rule.dmin);
    cells[2] = buf;
    std::snprintf(buf, sizeof buf, "%.3f", rule.dmax);
    cells[3] = buf;
    // Compares with exactly 1 and 0, so a flag holding something else leaves the cell blank
    // instead of passing for "Yes".
    auto flag = [](int f) { return f == 1 ? "Yes" : f == 0 ? "No" : ""; };
    cells[4] = flag(rule.poly);
    cells[5] = flag(rule.beyond);
}

BuildOutcome ApplyBondRules(Scene& scene, const std::vector<_BONDSINI>& rules, int hbond,
                            ViewHooks* view, EditRollback* kept) {
    if (scene.crystals.empty()) return BuildOutcome::refused;
    Crystal& phase = *scene.crystals[0];
    // A separate copy for the verdict, so that the phase still has its old rules if the build is
    // refused or stopped here.
    objVector<_BONDSINI> trial;
    for (const _BONDSINI& r : rules) trial.push_back(new _BONDSINI(r));
    // Longer bonds can multiply the work of the same range: weighed before the old
    // structure goes, in the one verdict the build obeys.
    const BuildVerdict verdict = judgePhaseBuild(phase, scene.type, hbond ? 1 : 0, nullptr, &trial);
    if (verdict.stopped) {
        zkLog::Printf("The build was stopped: the bond rules are left as they were.\n");
        return BuildOutcome::stopped;
    }
    if (!verdict.allowed()) {
        zkLog::Error("%s The bond rules are left as they were.", verdict.refusal.c_str());
        return BuildOutcome::refused;
    }
    // Made only when the caller brings no rollback. It has to exist before the lines below, since
    // it copies the version, the edited mark, the rules and the picks that they overwrite.
    std::optional<EditRollback> own;
    if (!kept) own.emplace(scene, false);
    EditRollback& before = kept ? *kept : *own;
    scene.modified = 1;
    scene.version = 1;
    objVector<_BONDSINI>& dst = phase.bond_rules;
    dst.clear();
    for (const _BONDSINI& r : rules) dst.push_back(new _BONDSINI(r));
    scene.hbond_search = hbond ? 1 : 0;
    scene.picks.clear();
    // With a caller's rollback the replaced model goes into it, so the caller can still undo after
    // this function has returned; otherwise null is passed and the undo ends here.
    if (Load::load_data(1, scene, view, &verdict, kept ? kept->model() : nullptr) ==
        BuildOutcome::stopped) {
        before.restore();
        zkLog::Printf("The build was stopped: the bond rules are left as they were.\n");
        return BuildOutcome::stopped;
    }
    return BuildOutcome::built;
}
