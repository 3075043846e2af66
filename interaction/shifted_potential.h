// The pair potential shifted to zero at the cut-off, V(r) - V(r_c) for
// r < r_c and 0 beyond: with it the potential energy no longer jumps when a
// pair crosses the cut-off, so kinetic plus shifted potential energy is the
// quantity a constant-volume run conserves (up to the integrator's error and
// the force that still jumps at the cut-off). It is not the classic
// potential energy, which is cut without a shift and carries a tail.
#pragma once

// Potential energy per atom of the current configuration with the shifted
// pair potential: the tabulated V(r) minus the exact V(r_max) for every pair
// inside the cut-off, no tail. Not a number when a pair has no table row.
double ShiftedPotentialEnergy();
