// The symmetry of a file that lists its operators (a CIF's operator loop, CrystalMaker's
// SYMM lines, a project's SYMOP records): the list is judged against the group the file
// names by one set of rules, so that one list gives one crystal whichever reader reads
// it. Each operator is checked as model/symmetry/operator_check.h checks it; the list as
// model/symmetry/operator_group.h compares lists.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/core/records.h"

class Crystal;

struct ListedOperators {
    std::vector<std::string> texts;  // every operator as the file writes it, for the log
    std::vector<_SYMMPOS> ops;       // those that are symmetry operations
    bool unreadable = false;         // one is no operator, or no symmetry operation
};

// The group the file names, in the axes of its cell.
struct NamedGroup {
    std::vector<_SYMMPOS> ops;  // empty when the file names none that is understood
    std::string text;           // "the space group 'P 3'", for the log
};

enum class ListUse {
    NoList,   // the file lists no operators
    Named,    // the named group's operations are built
    Listed,   // the list's operations are built
    Neither,  // the list is no group and the file names none: no symmetry
};

struct ListVerdict {
    ListUse use = ListUse::NoList;
    std::vector<_SYMMPOS> ops;  // for Listed: the operations to build
    bool keepSymbol = true;     // the file's name names the group built
};

// Tried where the list is not the named group: may put into named the group of another
// origin choice of the same name that full (the list with the letter's centring) or the
// list forms, saying so.
using OtherOrigin = std::function<void(const std::vector<_SYMMPOS>& full, NamedGroup& named)>;

// The verdict, with its words in the log: the named group where the list is that group
// (its centring added from letter, the lattice letter of the name, when the list gives
// none) with the translations as written; the list where it is a group of its own
// (closed within the rounding of its translations, which is said); the named group where
// the list is only part of it, is no group, or holds an operator that is none.
ListVerdict judgeListedOperators(const ListedOperators& list, NamedGroup& named, char letter,
                                 const OtherOrigin& otherOrigin = nullptr);

// How the file names the group, for the symbol shown.
struct FileSymbol {
    bool read = false;          // the cell's symbol is the file's H-M symbol
    bool contradicted = false;  // another name of the file names another group
    bool stored = false;        // a project's symbol, under which its own operators were saved
};

// Builds ops into phase: the table setting whose operations they are, translations as
// written, with the file's symbol where keepSymbol and the file names one, else the
// table's; otherwise the operations as they stand (number 0), with a line in the log
// and the stored symbol, or the symbol of the table setting they are at another origin,
// the centred one, or "?" where the file's name would be wrong. False when ops are empty or more
// than a phase holds.
bool buildFromOperators(Crystal& phase, const std::vector<_SYMMPOS>& ops, bool keepSymbol,
                        const FileSymbol& symbol);
