// The structure editor's checks of typed values: what no crystal can have is refused
// with a message that names the field, before it reaches the working copy.
#pragma once

#include <string>

#include "model/core/records.h"

// The group number field: a whole number from 1 to 230 (blanks around it allowed).
// False for anything else: out of range, letters, empty, a fraction.
bool parse_group_number(const std::string& text, int& number);
// The message for a refused group number text.
std::string group_number_message(const std::string& text);

// The six lattice parameters a, b, c (A), alpha, beta, gamma (degrees) as typed:
// lengths above 0, angles above 0 and below 180 that make a cell (positive volume),
// all finite. Returns the empty string when they hold, else the message; `edited`
// (0 to 5, or -1) names the field typed into when the angles fail together.
std::string check_cell_values(const float* value, int edited);

// A site as Add or Modify would write it: occupancy above 0 and at most 1; the
// isotropic value (B when iso_type is 0, else U) from 0 to its bound; the diagonal
// of the tensor (when use_aniso is 1) not negative and U within its bound; the
// element a symbol of the element table (when the table is loaded). Returns the
// empty string or the message naming the field.
std::string check_site_values(const ATOMTYPE& site, const std::string& element, int iso_type,
                              int use_aniso, int aniso_type);

// The bounds: a U above this (A^2, an r.m.s. displacement above 2.2 A) is no atom in
// a crystal; B = 8 pi^2 U.
const double MAX_U = 5.0;
