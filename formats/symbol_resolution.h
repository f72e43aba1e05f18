// Symmetry positions of a phase from its space-group symbol, with the fallbacks
// shared by the CRYSTIN, AMCSD and WIEN2k readers.
#pragma once

class Crystal;

// origID := 0; positions from the symbol; when none result, the symbol is tried
// as a non-standard orthorhombic setting and the positions are rebuilt from the
// cell's number and setting (only when that lookup succeeded, for
// onlyWhenOrthoFound; always otherwise).
void resolveSymbolWithFallback(Crystal& phase, bool onlyWhenOrthoFound);
// Positions from the cell's number and setting.
void positionsFromNumber(Crystal& phase);
// Positions from the cell's symbol alone (no fallback); false when none result.
bool positionsFromSymbol(Crystal& phase);
