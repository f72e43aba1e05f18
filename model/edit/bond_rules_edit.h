// Editing the bond-search rules of a document's first phase: the species offered,
// rules made from the choices, their text in the rule list, and the write-back.
#pragma once

#include <string>
#include <vector>

#include "model/build/load_pipeline.h"
#include "model/core/records.h"

class Crystal;
class EditRollback;
class Scene;
class ViewHooks;

struct BondSpecies {
    std::vector<std::string> symbols;  // distinct site symbols, in first-occurrence order
    bool hydrogen = false;             // a site is exactly "H" or "D"
};
BondSpecies bond_species(const Crystal& phase);

// A rule from the dialog's choices. Mode 1 pairs A1 with any element ("XX"), mode 2
// (molecules) any with any; symbols are cut to two characters.
_BONDSINI make_bond_rule(int mode, const std::string& a1, const std::string& a2, float dmin,
                         float dmax, bool beyond, bool poly);

// Why a rule of these lengths (A) can find no bond: "" when it can, else the message,
// which names the field to type again in `field` (0 Min. length, 1 Max. length). A
// length below 0, a longest length of 0 or less, or a shortest above the longest. The
// lengths are named as their fields show them (dminShown, dmaxShown), or by the shortest
// text that reads back as them where those are empty.
std::string bondLengthsProblem(float dmin, float dmax, int* field,
                               const std::string& dminShown = "",
                               const std::string& dmaxShown = "");

// The six cells of a rule's row: A1, A2, "%.3f" minimum and maximum, "Yes"/"No" for
// the polyhedra and beyond-boundary flags (empty for any other flag value).
void bond_rule_cells(const _BONDSINI& rule, std::string cells[6]);

// Replaces the first phase's rules (the only ones the dialog shows) with copies of
// `rules`, sets the hydrogen-bond switch, marks the document edited, drops the pick
// and rebuilds. Other phases keep their rules. A build the new rules would make too
// costly is refused with the estimate, and nothing changes (refused); nor does anything
// when the user asks the build to stop (stopped). With `before` (made of the document
// before the call), what the edit wrote and the model it replaced are kept there, for the
// caller to put back should the first picture be stopped.
BuildOutcome ApplyBondRules(Scene& scene, const std::vector<_BONDSINI>& rules, int hbond,
                            ViewHooks* view, EditRollback* before = nullptr);
