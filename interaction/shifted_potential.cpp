/*
 * Averages over the atoms the tabulated energy of the pairs i < j, visited directly without the
 * pair list, each lowered by V(r_max) so that it reaches about zero at the cut-off.
 */
#include "interaction/shifted_potential.h"

#include <limits>

#include "geometry/pair_geometry.h"
#include "geometry/table_row.h"
#include "interaction/potential_tables.h"
#include "state/simulation_state.h"

namespace {

// V(r_max) = 4 [(sigma / r_max)^12 - (sigma / r_max)^6].
double PotentialAtCutOff() {
  const SigmaPowers s = PowersOfSigma(State.Sigma);
  const double r2 = State.r_max * State.r_max;
  // With r_max = 0.5, r6 is 1/64, so the result is 4 (4096 s12 - 64 s6).
  const double r6 = r2 * r2 * r2;
  return 4.0 * (s.s12 / (r6 * r6) - s.s6 / r6);
}

}  // namespace

double ShiftedPotentialEnergy() {
  const double shift = PotentialAtCutOff();
  const int n = State.NumAtoms;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const double r = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).r;
      const TableBin bin = LocateTableBin(r, State.r_min, State.r_max, State.Delta_r);
      // One pair outside the table voids the whole sum, where InterpolateTable would count it as
      // 0.
      if (!bin.valid) return std::numeric_limits<double>::quiet_NaN();
      // Row 0 evaluates to zero, so without this skip the pair would still add -shift.
      if (bin.m == 0) continue;  // at or beyond the cut-off
      sum += EvaluateTableRow(State.PotentialTable[bin.m], bin.delta) - shift;
    }
  }
  return sum / n;
}
