// The table row of one pair distance and the value of that row (the rule of
// geometry/lanes.h), for the table tests, the out-of-table diagnostic and
// the literal reference.
#pragma once

#include "geometry/scalar_lane.h"
#include "state/simulation_state.h"

// The table row of a distance and the offset from that row's centre:
// k = trunc(r / r_max), b = trunc((r - r_min) / Delta_r), m = (b + 1)(1 - k),
// delta = r - r_min - (m - 0.5) Delta_r. `valid` is false when r is not
// finite or m falls outside rows 0 ... 500; m and delta are then unset.
struct TableBin {
  bool valid;
  int m;
  double delta;
};

// The row number m as a double, for any r (not finite, negative, huge).
inline double TableRowNumber(double r, double x, double r_max, double Delta_r) {
  return TableRowOf<ScalarLane>(r, x, r_max, Delta_r).m.v;
}

// The same rule with the offset x = r - r_min already formed by the caller
// (the test grid builds r from x, and the two roundings differ).
inline TableBin LocateTableBinAtOffset(double r, double x, double r_max, double Delta_r) {
  const TableRowLanes<ScalarLane> row = TableRowOf<ScalarLane>(r, x, r_max, Delta_r);
  if (!row.valid.on) return {false, 0, 0.0};
  return {true, static_cast<int>(row.row.v), row.delta.v};
}

inline TableBin LocateTableBin(double r, double r_min, double r_max, double Delta_r) {
  return LocateTableBinAtOffset(r, r - r_min, r_max, Delta_r);
}

// The tabulated value of a row at offset delta from its centre:
// (T(m,2) delta + T(m,1)) + (delta delta) T(m,3).
inline double EvaluateTableRow(const Vec3& row, double delta) {
  return TableValueOf<ScalarLane>(row[0], row[1], row[2], delta).v;
}
