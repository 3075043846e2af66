// The shifted pair potential summed literally over every pair i < j, for any
// configuration: V(r) - V(r_c) for r < r_c from the potential table, 0
// beyond, per atom, no tail; not a number when a pair has no table row. The
// measurement log takes the same sum from the kept pairs of the force
// evaluation before a measurement; tests compare the two.
#pragma once

#include <limits>

#include "geometry/pair_geometry.h"
#include "geometry/table_row.h"
#include "interaction/potential_tables.h"
#include "state/simulation_state.h"

// V(r_max) = 4 [(sigma / r_max)^12 - (sigma / r_max)^6].
inline double ReferencePotentialAtCutOff() {
  const SigmaPowers s = PowersOfSigma(State.Sigma);
  const double r2 = State.r_max * State.r_max;
  const double r6 = r2 * r2 * r2;
  return 4.0 * (s.s12 / (r6 * r6) - s.s6 / r6);
}

inline double ReferenceShiftedPotentialEnergy() {
  const double shift = ReferencePotentialAtCutOff();
  const int n = State.NumAtoms;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double r = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).r;
      const TableBin bin = LocateTableBin(r, State.r_min, State.r_max, State.Delta_r);
      if (!bin.valid) return std::numeric_limits<double>::quiet_NaN();
      if (bin.m == 0) continue;  // at or beyond the cut-off
      sum += EvaluateTableRow(State.PotentialTable[bin.m], bin.delta) - shift;
    }
  }
  return sum / n;
}
