// The two periodic rules of scaled coordinates, shared by the thermal start,
// the time steps and every pair loop. trunc always truncates toward zero and
// is taken on doubles, so no conversion to an integer can overflow.
#pragma once

#include <cmath>

// Folds a scaled coordinate once: t + trunc(1 - 2t), with 1 - 2t formed as
// t * (-2) + 1. Leaves (0, 1) unchanged, turns 0 into 1 and 1 into 0, and
// folds back moves of less than half a box edge.
inline double WrapCoordinate(double t) { return std::trunc(t * (-2.0) + 1.0) + t; }

// Minimum image of one scaled separation component: d + trunc(-2d), which
// maps (-1, 1) into [-0.5, 0.5]. A separation of exactly one box edge (one
// coordinate 0, the other 1) is the same point, so its image is 0.
inline double MinimumImage(double d) {
  if (std::fabs(d) == 1.0) return 0.0;
  return d + std::trunc(-2.0 * d);
}
