// Geometry of one atom pair i < j, shared by the force, energy, g(r) and
// S(k) pair loops: scaled separation after the minimum image, its Cartesian
// image in the current box and the distance.
#pragma once

#include <cmath>

#include "geometry/periodic.h"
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
