// Geometry of one atom pair i < j, shared by the force, energy, g(r) and
// S(k) pair loops: scaled separation after the minimum image, its Cartesian
// image in the current box and the distance.
#pragma once

#include <cmath>

#include "state/periodic.h"
#include "state/simulation_state.h"

struct PairGeometry {
  Vec3 d;    // scaled separation s_i - s_j after the minimum image
  Vec3 x;    // Cartesian separation h * d
  double r;  // |x|
};

inline PairGeometry ComputePairGeometry(const Vec3& si, const Vec3& sj, const Matrix3& h) {
  PairGeometry pair{};
  for (int c = 0; c < 3; ++c) pair.d[c] = MinimumImage(si[c] - sj[c]);
  for (int a = 0; a < 3; ++a) pair.x[a] = h[a][0] * pair.d[0] + h[a][1] * pair.d[1] + h[a][2] * pair.d[2];
  pair.r = std::sqrt(pair.x[0] * pair.x[0] + pair.x[1] * pair.x[1] + pair.x[2] * pair.x[2]);
  return pair;
}

// The table row of a distance and the offset from that row's centre:
// k = trunc(r / r_max), b = trunc((r - r_min) / Delta_r), m = (b + 1)(1 - k),
// delta = r - r_min - (m - 0.5) Delta_r. `valid` is false when r is not
// finite or m falls outside rows 0 ... 500; m and delta are then unset.
struct TableBin {
  bool valid;
  int m;
  double delta;
};

// The same rule with the offset x = r - r_min already formed by the caller:
// b = trunc(x / Delta_r), delta = x - (m - 0.5) Delta_r (the test grid builds
// r from x, and the two roundings differ).
inline TableBin LocateTableBinAtOffset(double r, double x, double r_max, double Delta_r) {
  const double k = std::trunc(r / r_max);
  const double b = std::trunc(x / Delta_r);
  const double m = (b + 1.0) * (1.0 - k);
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
