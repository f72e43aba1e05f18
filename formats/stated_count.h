// The number of atoms a file's header states, read from its first lines only, so that
// a file beyond the atoms that can be built is refused before its millions of lines
// are read.
#pragma once

#include <string>

// The atoms the file at path states in its header as read for the format code `type`
// (XYZ and Chem3D: the first line; MOLDA: the count after the title; Gaussian cube: the
// count before the origin, without its sign; VASP: the sum of the counts line; XSF: the
// count after PRIMCOORD). -1 when the format states no count, the file does not state
// one where the format puts it, or the file is no regular file.
double statedAtomCount(int type, const std::string& path);

// When the file at path states more atoms than can be built: true, with the message that
// refuses it in `why`.
bool statesTooManyAtoms(int type, const std::string& path, std::string& why);
