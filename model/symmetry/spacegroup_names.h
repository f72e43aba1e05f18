// The table of space-group names the structure editor offers: the symbol of every
// group's standard setting and of its other settings, filled once at start-up from
// "spgra.dat" and "spgro.dat".
#pragma once

#include <string>
#include <vector>

struct spgrtag {
    std::string symbol;                // setting 1: lattice letter and axis words
    int nsetting = 0;                  // records of other settings read from "spgra.dat"
    int nline = 0;                     // operator lines of the setting-1 record
    std::vector<std::string> setting;  // element s - 2 is setting s
};

const int SPGR_TABLE_SIZE = 400;

// Entry k: space group k + 1.
extern spgrtag spgr_table[SPGR_TABLE_SIZE];
// Entries filled by load_spgra.
extern int spgr_count;

// Fills the table from progvar + "spgra.dat", then calls load_ortho_group. True only
// when both files were read.
bool load_spgra();
// Replaces the settings of the orthorhombic entries by the six axis settings of
// progvar + "spgro.dat".
bool load_ortho_group();
