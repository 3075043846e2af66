// Static structure factor per shell of wave vectors,
//   S(k) = 1 + (2/N) sum_{i<j} cos(k . r_ij),
// averaged over each shell of SetupKShells (every listed k-point of a shell
// weighs the same, its sign images averaged first), with the minimum-image
// Cartesian pair vectors r_ij of the current box (length units) and the
// wave vectors of the reference box. Needs the shell tables of SetupKShells.
#pragma once

// Lays the shell tables out for the sum (State.SkWorkspace); SetupKShells
// does so whenever it sets the tables up.
void LayOutStructureFactor();

// Fills SkPerShell with the S(k) of the current configuration.
void ComputeSkPerShell();

// ComputeSkPerShell, then appends SkPerShell as one record to S_k.
void SampleSk();
