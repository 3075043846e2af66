// Pair-distribution function g(r) on the distance grid of the interaction
// tables (r_min, Delta_r, r_max, NumGridIntervals bins; length units), from
// the minimum-image pair distances in the current box. The density is taken
// as N per unit volume, the volume of the reference box. Needs the grid of
// BuildPotentialTable.
#pragma once

#include <array>

#include "state/simulation_state.h"

// Entry 0 counts the pairs outside the grid; entries 1 ... NumGridIntervals are the bins.
using GrHistogram = std::array<double, NumGridIntervals + 1>;

// The normalised g(r) of the current configuration: bin k holds
// g_k = F count_k / r_k^2, F = 2 / (N^2 Delta_r 4 pi), r_k = r_min + (k - 0.5) Delta_r.
GrHistogram ComputeGrHistogram();

// Appends bins 1 ... NumGridIntervals of ComputeGrHistogram as one record to g_r.
void SampleGr();
