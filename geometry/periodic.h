// The periodic wrap of scaled coordinates, shared by the thermal start and
// the time steps, and the truncation that it and the pair rules are made of
// (the minimum image is in geometry/lanes.h).
#pragma once

#include <cmath>
#include <cstdint>

// trunc(v), bit for bit (the sign of a zero included), without the library
// call that baseline x86-64 makes of it: a double of magnitude below 2^52
// converts to a 64-bit integer exactly and back; every other double
// (larger, infinite or not a number) is its own truncation.
inline double TruncateToWhole(double v) {
  if (!(std::fabs(v) < 0x1p52)) return v;
  return std::copysign(static_cast<double>(static_cast<std::int64_t>(v)), v);
}

// Folds a scaled coordinate once: t + trunc(1 - 2t), with 1 - 2t formed as
// t * (-2) + 1. Leaves (0, 1) unchanged, turns 0 into 1 and 1 into 0, and
// folds back moves of less than half a box edge.
inline double WrapCoordinate(double t) { return TruncateToWhole(t * (-2.0) + 1.0) + t; }
