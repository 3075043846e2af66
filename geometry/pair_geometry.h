// Geometry of one atom pair i < j, shared by the force, energy, g(r) and
// S(k) pair loops: scaled separation after the minimum image, its Cartesian
// image in the current box and the distance (the rule of geometry/lanes.h).
#pragma once

#include <cmath>

#include "geometry/scalar_lane.h"
#include "state/simulation_state.h"

struct PairGeometry {
  Vec3 d;    // scaled separation s_i - s_j after the minimum image
  Vec3 x;    // Cartesian separation h * d
  double r;  // |x|
};

inline PairGeometry ComputePairGeometry(const Vec3& si, const Vec3& sj, const Matrix3& h) {
  const ScalarLane a[3] = {si[0], si[1], si[2]};
  const ScalarLane b[3] = {sj[0], sj[1], sj[2]};
  const SeparationLanes<ScalarLane> p = SeparationOf(a, b, h);
  return {{p.d[0].v, p.d[1].v, p.d[2].v}, {p.x[0].v, p.x[1].v, p.x[2].v}, std::sqrt(p.q.v)};
}
