/*
 * Holds the constant cell tables from which an element picker can be laid out; the header's extern
 * declarations give these const arrays external linkage, so the include must stay.
 */
#include "model/edit/element_picker_layout.h"

// Empty cells need an explicit "", as omitted trailing entries would be null pointers. The blank
// third cells of the last two rows correspond to the series in kPickerRows.
const char* const kPickerMain[7][18] = {
    {"H", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "He"},
    {"Li", "Be", "", "", "", "", "", "", "", "", "", "", "B", "C", "N", "O", "F", "Ne"},
    {"Na", "Mg", "", "", "", "", "", "", "", "", "", "", "Al", "Si", "P", "S", "Cl", "Ar"},
    {"K", "Ca", "Sc", "Ti", "V", "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se",
     "Br", "Kr"},
    {"Rb", "Sr", "Y", "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te",
     "I", "Xe"},
    {"Cs", "Ba", "", "Hf", "Ta", "W", "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po",
     "At", "Rn"},
    {"Fr", "Ra", "", "Rf", "Db", "Sg", "Bh", "Hs", "Mt", "", "", "", "", "", "", "", "", ""},
};

const char* const kPickerRows[2][15] = {
    {"La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu"},
    {"Ac", "Th", "Pa", "U", "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr"},
};

// Indexed like the rows of kPickerRows, so both must keep the same order.
const char* const kPickerRowNames[2] = {"Lanthanoids ", "Actinoids "};
