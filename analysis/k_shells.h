// Wave vectors of the reference box, k = 2 pi n, grouped in shells of equal |k|.
#pragma once

// Sets NumKPoints, NumKShells, KShellMagnitude, KShellSize, KPointImage,
// KPointImageCount and SkPerShell.
void SetupKShells();
