// The truncation that the periodic wrap and the pair rules are made of (the
// rules themselves are in geometry/lanes.h).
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
