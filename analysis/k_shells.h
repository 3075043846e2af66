// Wave vectors of the reference box, k = 2 pi n (n integer, octant n >= 0,
// 2 pi as TwoPiTruncated), inside the sphere of the Wigner-Seitz radius of N
// atoms in the unit volume, grouped in shells of equal |k| (inverse length
// units). Shell 1 is k = 0. Needs NumAtoms >= 1; runs once per program run.
#pragma once

// Sets NumKPoints, NumKShells, KShellMagnitude, KShellSize, KPointImage,
// KPointImageCount, SkPerShell (zeroed, one entry per shell) and the layout
// of the S(k) sum (SkWorkspace).
void SetupKShells();
