/*
 * Derives element symbols from site labels and tests whether words name an element. The export
 * falls back on the label parser when a site's own symbol is unusable. The site check rests on the
 * ion test, which splits off a charge and leaves the letters to the symbol table.
 */
#include "formats/label_element.h"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "formats/read_checks.h"
#include "formats/reader_utils.h"

void elementFromLabel(ATOMTYPE& site, const char* label) {
    const char* p = label;
    while (*p && (std::isdigit((unsigned char)*p) || std::islower((unsigned char)*p))) ++p;
    // Cleared before the return below, so a label of only digits and small letters leaves an empty
    // symbol.
    site.symbol[0] = '\0';
    if (!*p) return;
    site.symbol[0] = *p++;
    site.symbol[1] = '\0';
    if (*p == '(') ++p;
    if (*p && !std::isdigit((unsigned char)*p) && !std::isupper((unsigned char)*p) && *p != ')') {
        site.symbol[1] = *p;
        site.symbol[2] = '\0';
    }
}

std::string exportElement(const ATOMTYPE& site) {
    const char* s = site.symbol;
    // An empty symbol fails here too and goes on to the label.
    bool plain = std::isalpha((unsigned char)s[0]) != 0;
    for (size_t i = 0; plain && i < sizeof site.symbol && s[i]; ++i)
        plain = std::isgraph((unsigned char)s[i]) && s[i] != '\'' && s[i] != '"';
    if (plain) return std::string(s, strnlen(s, sizeof site.symbol));
    ATOMTYPE fromLabel{};
    // One zeroed byte more than the field, so a label that fills it still ends in a null.
    char label[sizeof site.label + 1] = {};
    std::memcpy(label, site.label, sizeof site.label);
    elementFromLabel(fromLabel, label);
    // The label parser takes any character as first letter, even '*', so a capital is required
    // here.
    return std::isupper((unsigned char)fromLabel.symbol[0]) ? std::string(fromLabel.symbol)
                                                            : std::string();
}

bool isElementSymbol(std::string_view word) {
    if (word.empty() || word.size() > 2) return false;
    for (char c : word)
        if (!std::isalpha((unsigned char)c) || (unsigned char)c >= 0x80) return false;
    // The symbols of the elements 1 to 118 and of deuterium and tritium: the words that
    // name an element whatever element table the program was given.
    static const char* const kSymbols[] = {
        "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",
        "S",  "Cl", "Ar", "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn",
        "Ga", "Ge", "As", "Se", "Br", "Kr", "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh",
        "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe", "Cs", "Ba", "La", "Ce", "Pr", "Nd",
        "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf", "Ta", "W",  "Re",
        "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
        "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db",
        "Sg", "Bh", "Hs", "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og", "D",  "T"};
    // strcasecmp needs a terminated string, which a view does not promise.
    const std::string w(word);
    for (const char* s : kSymbols)
        if (strcasecmp(s, w.c_str()) == 0) return true;
    return false;
}

bool isElementOrIon(std::string_view word) {
    size_t letters = 0;
    while (letters < word.size() && std::isalpha((unsigned char)word[letters])) ++letters;
    // Past this line the charge has at least one character, as front() and back() below require.
    if (letters == word.size()) return isElementSymbol(word);
    if (!isElementSymbol(word.substr(0, letters))) return false;
    // the charge: digits and one sign after them (Fe3+), or the sign first (Fe+3)
    std::string_view charge = word.substr(letters);
    // For Fe3+ the charge is "3+": its front is a digit, so the sign comes from the back.
    const char sign =
        charge.front() == '+' || charge.front() == '-' ? charge.front() : charge.back();
    if (sign != '+' && sign != '-') return false;
    // Only one sign is removed: "+3+" leaves "3+" and fails below, while the bare "+" of Na+
    // leaves nothing and passes.
    charge = sign == charge.front() ? charge.substr(1) : charge.substr(0, charge.size() - 1);
    for (char c : charge)
        if (!std::isdigit((unsigned char)c)) return false;
    return true;
}

bool checkElementWord(ATOMTYPE& site, std::string_view word) {
    // An empty word is refused as well, so a caller whose species is optional must test for that
    // first.
    if (isElementOrIon(word)) return true;
    noteSkipReason(&site.x, "its element symbol is not an element (" + shownWord(word) + ")");
    return false;
}
