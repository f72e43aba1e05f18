#include "model/core/elements.h"

#include <strings.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "model/core/crystal.h"
#include "model/core/fixed_text.h"
#include "model/core/log.h"
#include "model/core/scene.h"
#include "model/core/settings.h"
#include "model/core/text_io.h"

ElementRow dPar[N_ELEMENT_ROWS];

namespace {
const int kFallbackRow = N_ELEMENT_ROWS - 1;

// One row: "number symbol r_atomic r_vdw r_ionic red green blue". The symbol is
// read into a wide buffer and rejected when it does not fit the four-byte field.
bool scanRow(const std::string& line, ElementRow& row) {
    char sym[64];
    if (std::sscanf(line.c_str(), "%i %63s %f %f %f %f %f %f", &row.number, sym, &row.r_atomic,
                    &row.r_vdw, &row.r_ionic, &row.red, &row.green, &row.blue) != 8)
        return false;
    for (float v : {row.r_atomic, row.r_vdw, row.r_ionic, row.red, row.green, row.blue})
        if (!std::isfinite(v)) return false;
    if (std::strlen(sym) >= sizeof row.symbol) return false;
    copyText(row.symbol, sym);
    return true;
}

bool isBlank(const std::string& line) {
    return line.find_first_not_of(" \t") == std::string::npos;
}

bool sameSymbol(const char* a, const char* b) {
    return std::strncmp(a, b, 4) == 0;
}

void copySpecInto(const _ATOMSPEC& spec, ATOMTYPE& site) {
    site.radius = spec.radius;
    for (int k = 0; k < 3; ++k) {
        site.color[k] = spec.color[k];
        site.poly_color[k] = spec.poly_color[k];
    }
}

bool symbolUsed(objVector<Crystal>& crystals, const char* symbol) {
    for (Crystal* c : crystals)
        for (ATOMTYPE* s : c->sites)
            if (sameSymbol(s->symbol, symbol)) return true;
    return false;
}
}  // namespace

int loadDefPar() {
    std::string path = progvar + "elements.ini";
    FILE* f = open_text_file(path);
    if (!f) {
        zkLog::Error("The file (%s) was not opend.\n", "elements.ini");
        return 0;
    }
    // Rows go to a scratch table first, so that a bad file leaves the table as it was.
    ElementRow rows[N_ELEMENT_ROWS];
    int n = 0;
    int lineNo = 0;
    std::string line;
    while (n < N_ELEMENT_ROWS) {
        read_text_line(line, f);
        ++lineNo;
        if (line.empty() && std::feof(f)) break;
        if (isBlank(line)) continue;
        if (!scanRow(line, rows[n])) break;
        ++n;
    }
    close_text_file(f);
    if (n < N_ELEMENT_ROWS) {
        zkLog::Printf(
            "elements.ini: line %i is missing or cannot be read (%i of %i element "
            "rows read).\n",
            lineNo, n, N_ELEMENT_ROWS);
        zkLog::Error("The file (%s) was not opend.\n", "elements.ini");
        return 0;
    }
    std::memcpy(dPar, rows, sizeof dPar);
    return 1;
}

void setAtomTypeProperty(_ATOMSPEC& spec, int radiiType) {
    const ElementRow* found = elementRow(spec.symbol);
    const ElementRow& row = found ? *found : dPar[kFallbackRow];
    spec.color[0] = spec.poly_color[0] = row.red;
    spec.color[1] = spec.poly_color[1] = row.green;
    spec.color[2] = spec.poly_color[2] = row.blue;
    // An unknown radii type keeps the fallback's atomic radius.
    spec.radius = dPar[kFallbackRow].r_atomic;
    if (!found) return;
    if (radiiType == 0)
        spec.radius = row.r_atomic;
    else if (radiiType == 1)
        spec.radius = row.r_ionic;
    else if (radiiType == 2)
        spec.radius = row.r_vdw;
}

const ElementRow* elementRow(const char* symbol) {
    // Lookup key: the letters of the first two characters, Xx case ("CL" and "cl" are
    // Cl, "D+" is D).
    char key[3] = {0, 0, 0};
    if (std::isalpha((unsigned char)symbol[0])) {
        key[0] = (char)std::toupper((unsigned char)symbol[0]);
        if (std::isalpha((unsigned char)symbol[1]))
            key[1] = (char)std::tolower((unsigned char)symbol[1]);
    }
    // Deuterium and tritium are hydrogen to the eye.
    if ((key[0] == 'D' || key[0] == 'T') && key[1] == '\0') key[0] = 'H';
    if (!key[0]) return nullptr;
    for (const ElementRow& row : dPar)
        if (std::strncmp(row.symbol, key, sizeof row.symbol) == 0) return &row;
    return nullptr;
}

void update_atom_type(objVector<Crystal>& crystals, _ATOMSPEC* specs, int& count, int radiiType) {
    if (count < 0) count = 0;
    if (count > MAX_ATOM_SPEC) count = MAX_ATOM_SPEC;

    for (Crystal* c : crystals) {
        for (ATOMTYPE* site : c->sites) {
            site->color[3] = 1.0f;
            site->poly_color[3] = 1.0f;
            int found = -1;
            for (int i = 0; i < count; ++i) {
                if (sameSymbol(specs[i].symbol, site->symbol)) {
                    found = i;
                    break;
                }
            }
            if (found < 0) {
                if (count >= MAX_ATOM_SPEC) continue;  // table full: site keeps its values
                found = count++;
                copyText(specs[found].symbol, sizeof specs[found].symbol, site->symbol);
                setAtomTypeProperty(specs[found], radiiType);
                if (site->symbol[0] && !elementRow(site->symbol) &&
                    strncasecmp(site->symbol, dPar[kFallbackRow].symbol, 4) != 0)
                    zkLog::Printf(
                        "The element symbol %.3s is not in the element table; its atoms are "
                        "drawn with the radius and colour of an unknown element.\n",
                        site->symbol);
            }
            copySpecInto(specs[found], *site);
        }
    }

    // Unused specs go; the last one takes the free slot and is examined in turn.
    for (int i = 0; i < count;) {
        if (symbolUsed(crystals, specs[i].symbol)) {
            ++i;
        } else {
            specs[i] = specs[count - 1];
            --count;
        }
    }
}
