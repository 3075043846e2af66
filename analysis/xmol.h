// XMOL (XYZ) trajectory frames: N + 8 atoms, the eight corners of the current
// box labelled "O " first, then the atoms labelled "C ", Cartesian
// coordinates in Angstrom (SupercellEdge times BoxMatrix times the scaled
// position), each in a field of 12 characters with 8 decimals.
#pragma once

// Appends one frame of the current configuration to MD.xmol.
void WriteXmolFrame();
