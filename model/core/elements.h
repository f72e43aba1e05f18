// Element table "elements.ini" and the per-document element display specs.
#pragma once

#include "model/core/containers.h"
#include "model/core/records.h"

class Crystal;

// Elements 1 (H) to 109 (Mt), row Z holding element Z, then the fallback row "XX" for
// symbols not in the table.
const int N_ELEMENT_ROWS = 110;

struct ElementRow {
    int number;
    char symbol[4];
    float r_atomic, r_vdw, r_ionic;
    float red, green, blue;
};

extern ElementRow dPar[N_ELEMENT_ROWS];

// Reads progvar + "elements.ini"; 0 after an error message when it cannot.
int loadDefPar();
// The row of the element of symbol, looked up by the letters of its first two
// characters in any case, D and T as H; null when the table has none.
const ElementRow* elementRow(const char* symbol);
void setAtomTypeProperty(_ATOMSPEC& spec, int radiiType);
void update_atom_type(objVector<Crystal>& crystals, _ATOMSPEC* specs, int& count, int radiiType);
