// The one rule that maps a pair distance to a row of the interaction tables
// (and the value of that row), shared by the pair loops, the table tests
// and the out-of-table diagnostic.
#pragma once

#include <cmath>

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
  const double k = std::trunc(r / r_max);
  const double b = std::trunc(x / Delta_r);
  return (b + 1.0) * (1.0 - k);
}

// The same rule with the offset x = r - r_min already formed by the caller:
// b = trunc(x / Delta_r), delta = x - (m - 0.5) Delta_r (the test grid builds
// r from x, and the two roundings differ).
inline TableBin LocateTableBinAtOffset(double r, double x, double r_max, double Delta_r) {
  const double m = TableRowNumber(r, x, r_max, Delta_r);
  if (!(m >= 0.0 && m <= NumGridIntervals)) return {false, 0, 0.0};
  const int row = static_cast<int>(m);
  return {true, row, x - (row - 0.5) * Delta_r};
}

inline TableBin LocateTableBin(double r, double r_min, double r_max, double Delta_r) {
  return LocateTableBinAtOffset(r, r - r_min, r_max, Delta_r);
}

// The tabulated value of a row at offset delta from its centre:
// (T(m,2) delta + T(m,1)) + (delta delta) T(m,3).
inline double EvaluateTableRow(const Vec3& row, double delta) {
  return (row[1] * delta + row[0]) + (delta * delta) * row[2];
}
