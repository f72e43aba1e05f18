// Expansion of a phase's asymmetric unit into space group P 1.
#pragma once

class Crystal;

// Message shown when there is nothing to expand with.
extern const char* const MSG_NO_OPERATIONS;

// Replaces the phase's sites by all their images under the operations of its group
// and setting, folded into the cell; an image within 1e-6 in x, y and z of an image
// of the same site already made is dropped. Each image keeps the site's fields; its
// anisotropic tensor is rotated with the operation (beta' = R beta R^T, U through
// beta). The phase then becomes group 1, setting 1, "P 1", lattice P (cell.P stays).
// Returns false, changing nothing, when no operation can be generated (missing
// table or record): the caller shows MSG_NO_OPERATIONS.
bool remove_symmetry(Crystal& phase);
