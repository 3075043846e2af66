// Lattice builders: the atoms of a perfect cubic crystal in the unit box.
// Each writes LatticeConstant and Position of atoms 1 ... NumAtoms from
// NumCellsPerEdge and NumAtoms; the x cell index runs fastest and the atoms
// of one cell are consecutive.
#pragma once

#include <string_view>

void PlaceFCC();
void PlaceBCC();
void PlaceSC();

// A crystal of `cells` per edge with `atoms_per_cell` (4 FCC, 2 BCC, 1 SC)
// must fit the per-atom arrays (MaxAtoms); a larger one is refused, exit 1,
// with the largest cell count of each shape. The builders check it too, so
// no array is ever written past its capacity.
void RequireCrystalFits(int cells, int atoms_per_cell);

// Atoms per unit cell of a lattice shape as typed (4 characters, blank-filled:
// "FCC ", "BCC ", "SC  "), 0 for any other text.
int AtomsPerCellOf(std::string_view shape);
