// Lattice builders: the atoms of a perfect cubic crystal in the unit box.
// Each writes LatticeConstant and Position of atoms 1 ... NumAtoms from
// NumCellsPerEdge and NumAtoms; the x cell index runs fastest and the atoms
// of one cell are consecutive.
#pragma once

void PlaceFCC();
void PlaceBCC();
void PlaceSC();
