// Reading a structure file into a new Scene by its format code.
//
// The reader contract: a reader gets the path and a Scene holding exactly one phase
// with the defaults; it opens the file for reading, reads it line by line, fills
// phase 0 (cell with esds, lattice letter, space group with its symmetry positions,
// sites in file order, parameter kinds, where given rules, boundary and display
// fields), sets the Scene's title, and closes every stream it opened before it
// returns, on every path. It returns 0 on success; on failure it logs why and returns
// -1. Limit errors stand between lines of '=', content warnings between lines of '!'.
// Labels keep at most 7 characters, element symbols 3, space-group symbols 19.
#pragma once

#include <string>

class Scene;

// Format code table entry: the display defaults a format starts with.
struct FormatDefaults {
    int bond_style;  // 1: bicolour cylinders
    int radii_type;  // 0 atomic, 1 ionic, 2 van der Waals
};
// Defaults of codes 0..22; false for any other code.
bool format_defaults(int type, FormatDefaults& out);

// Reads path with the reader of type into scene. 0 on success, -1 on failure (or when the
// user asked the reading to stop: zkLog::StopAsked()), or the reader's other result (-2 from
// the ICSD reader, a success) passed on unchanged.
// option goes unchanged to the CIF and KALDER readers.
int readdata(int type, const std::string& path, int option, Scene& scene);
