// The table row's whole part trunc(x / Delta_r) formed from x (1 / Delta_r)
// where that is safe must equal the division's, bit for bit (the sign of a
// zero included), on the values a run meets and on the hard ones: whole
// quotients and their neighbours, zeros, the ends of the table, numbers too
// large for it, infinities and not a number.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/scalar_lane.h"
#include "tests/support/test_random.h"

namespace {

double Literal(double x, double Delta_r) { return TruncateToWhole(x / Delta_r); }

double Shortcut(double x, double Delta_r) {
  return TruncatedQuotientOf(ScalarLane(x), ScalarLane(Delta_r), ScalarLane(1.0 / Delta_r)).v;
}

// Delta_r of the argon example's table and of a few other cut-offs, in box edges.
const double Widths[] = {(0.5 - 0.6 * 3.405 / 17.0) / 500.0, (0.5 - 0.12) / 500.0, 0.0007, 1.0 / 3.0, 1e-3 * M_PI};

TEST(TruncatedQuotient, AgreesWithTheDivisionOnEveryKindOfOffset) {
  TestRandom random(71);
  const double infinity = std::numeric_limits<double>::infinity();
  for (const double Delta_r : Widths) {
    std::vector<double> offsets = {0.0, -0.0, 1e-300, -1e-300, 4e-324, infinity, -infinity,
                                   std::numeric_limits<double>::quiet_NaN(), 1e300, -1e300, 1023.5 * Delta_r,
                                   1024.0 * Delta_r, 1e6 * Delta_r};
    for (int m = -3; m <= 520; ++m) {  // whole quotients and their neighbours, rows 0 ... 500 and past them
      const double at = m * Delta_r;
      offsets.insert(offsets.end(), {at, std::nextafter(at, -infinity), std::nextafter(at, infinity),
                                     at * (1.0 + 1e-12), at * (1.0 - 1e-12), at * (1.0 + 1e-9), at * (1.0 - 1e-9)});
    }
    for (int k = 0; k < 200000; ++k) offsets.push_back((random.Uniform() * 1.1 - 0.05) * 500.0 * Delta_r);
    for (const double x : offsets)
      ASSERT_EQ(std::bit_cast<std::uint64_t>(Shortcut(x, Delta_r)), std::bit_cast<std::uint64_t>(Literal(x, Delta_r)))
          << "x = " << x << ", Delta_r = " << Delta_r;
  }
}

}  // namespace
