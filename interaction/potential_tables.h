// Tabulated Lennard-Jones potential V(r) = 4 [(s/r)^12 - (s/r)^6] and force
// factor G(r) = F(r) / r on 500 intervals from r_min = 0.6 sigma to the
// cut-off r_max = 0.5, each row a quadratic about the interval centre.
// Reduced units: lengths in supercell edges, energies in epsilon.
#pragma once

#include "state/simulation_state.h"

// sigma^6 as six factors in a row and sigma^12 as its square: the rounding
// the tables and the test comparisons depend on.
struct SigmaPowers {
  double s6;
  double s12;
};
SigmaPowers PowersOfSigma(double sigma);

// Refuses, exit 1, a sigma (Angstrom, in a supercell of `edge` Angstrom)
// for which the grid from 0.6 sigma to the cut-off is empty or its powers
// leave the range of a double. The tables need it checked first.
void RequireSigmaFitsTables(double sigma, double edge);

// Sets r_max, r_min, Delta_r, PotentialTable and TailCorrection.
void BuildPotentialTable();

// Sets Delta_r again and ForceTable; runs after BuildPotentialTable.
void BuildForceTable();

// The tabulated value at distance r. Callers check the row first (see
// LocateTableBin); a row outside the table returns 0.
double InterpolateTable(const InteractionTable& table, double r);

// The same rule with the offset x = r - r_min supplied by the caller.
double InterpolateTableAtOffset(const InteractionTable& table, double r, double x);
