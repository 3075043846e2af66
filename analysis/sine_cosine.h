// Sine and cosine of a whole array at once, as one loop without calls that
// the compiler vectorises in the caller's target clone: within one ulp of the
// exact values, where the library's are within half an ulp (the S(k) sum
// tolerates a few ulp; nothing that feeds the dynamics may use it). The angle is reduced by the nearest multiple q of
// pi/2, r = a - q pi/2 with pi/2 split in three (Cody and Waite), so that
// |r| <= pi/4 and sin, cos of r follow from their Taylor series; the low two
// bits of q say which of them, and which sign, a quadrant takes.
// Angles beyond SineCosineReach, and non-finite ones, go to the library.
#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace sine_cosine_detail {

// pi/2 = PiOver2High + PiOver2Middle + PiOver2Low, the first two with 33
// significant bits, so that q times them is exact for |q| < 2^20.
inline constexpr double PiOver2High = 0x1.921fb544p+0;
inline constexpr double PiOver2Middle = 0x1.0b4611a6p-34;
inline constexpr double PiOver2Low = 0x1.3198a2e037073p-69;
inline constexpr double TwoOverPi = 0x1.45f306dc9c883p-1;
constexpr bool HasLowZeroBits(double value, int bits) {
  return (std::bit_cast<std::uint64_t>(value) & ((std::uint64_t{1} << bits) - 1)) == 0;
}
static_assert(HasLowZeroBits(PiOver2High, 20) && HasLowZeroBits(PiOver2Middle, 20));

// Adding 1.5 * 2^52 rounds |x| < 2^51 to the nearest integer, which the low
// bits of the sum's significand then hold in two's complement.
inline constexpr double RoundingShift = 0x1.8p52;

constexpr double InverseFactorial(int n) {
  double factorial = 1.0;
  for (int k = 2; k <= n; ++k) factorial *= k;
  return 1.0 / factorial;
}

// The reduced angle as r + r_low, r_low below half an ulp of r; r_low
// enters to first order.
struct ReducedAngle {
  double r;
  double r_low;
};

[[gnu::always_inline]] inline ReducedAngle Reduce(double a, double q) {
  const double high = a - q * PiOver2High;  // exact: both agree to q's bits
  const double middle = q * PiOver2Middle;   // exact
  const double r = high - middle;
  // The rounding of that difference, exactly (Knuth's two-sum).
  const double high_part = r + middle;
  const double rounding = (high - high_part) + (-middle - (r - high_part));
  return {r, rounding - q * PiOver2Low};
}

// 1/first! - z (1/(first + 2)! - z (... 1/last!)), by Horner's rule.
template <int first, int last>
[[gnu::always_inline]] inline double AlternatingTail(double z) {
  if constexpr (first == last) {
    return InverseFactorial(last);
  } else {
    return InverseFactorial(first) - z * AlternatingTail<first + 2, last>(z);
  }
}

// On |r| <= pi/4 the first omitted terms, r^19/19! and r^18/18!, stay below
// 2e-18 of the value: the rounding of the sums alone sets the error.
[[gnu::always_inline]] inline double SineOfReduced(ReducedAngle x) {
  const double r = x.r;
  const double z = r * r;
  const double tail = AlternatingTail<5, 17>(z);
  // sin(r + r_low) = sin r + r_low cos r, cos r = 1 - z/2 to the order needed.
  return r + ((r * z) * (-InverseFactorial(3) + z * tail) + x.r_low * (1.0 - 0.5 * z));
}

[[gnu::always_inline]] inline double CosineOfReduced(ReducedAngle x) {
  const double r = x.r;
  const double z = r * r;
  const double tail = AlternatingTail<4, 16>(z);
  // 1 - z/2 rounds by up to half an ulp; (1 - w) - z/2 is that rounding,
  // exactly. cos(r + r_low) = cos r - r_low sin r, sin r = r to the order needed.
  const double half_z = 0.5 * z;
  const double w = 1.0 - half_z;
  return w + (((1.0 - w) - half_z) + ((z * z) * tail - r * x.r_low));
}

[[gnu::always_inline]] inline double WithSignOf(double value, std::uint64_t sign_bit) {
  return std::bit_cast<double>(std::bit_cast<std::uint64_t>(value) ^ sign_bit);
}

}  // namespace sine_cosine_detail

// Where the reduction is exact enough (q well below 2^20) and tested.
inline constexpr double SineCosineReach = 4096.0;

// sine[p] = sin(angle[p]), cosine[p] = cos(angle[p]) for p < count; the
// three arrays do not overlap.
[[gnu::always_inline]] inline void SineCosine(const double* angle, double* sine, double* cosine, std::size_t count) {
  using namespace sine_cosine_detail;
  std::size_t beyond_reach = 0;
#pragma GCC ivdep
  for (std::size_t p = 0; p < count; ++p) {
    const double a = angle[p];
    beyond_reach += !(std::fabs(a) <= SineCosineReach);
    const double shifted = a * TwoOverPi + RoundingShift;
    const double q = shifted - RoundingShift;
    const ReducedAngle r = Reduce(a, q);
    const double s = SineOfReduced(r);
    const double c = CosineOfReduced(r);
    // a = r + q pi/2: quadrant q mod 4 = 0, 1, 2, 3 gives
    // (sin, cos) = (s, c), (c, -s), (-s, -c), (-c, s).
    const std::uint64_t quadrant = std::bit_cast<std::uint64_t>(shifted);
    const bool odd = (quadrant & 1) != 0;
    sine[p] = WithSignOf(odd ? c : s, (quadrant & 2) << 62);
    cosine[p] = WithSignOf(odd ? s : c, ((quadrant + 1) & 2) << 62);
  }
  if (beyond_reach == 0) return;
  for (std::size_t p = 0; p < count; ++p)
    if (!(std::fabs(angle[p]) <= SineCosineReach)) {
      sine[p] = std::sin(angle[p]);
      cosine[p] = std::cos(angle[p]);
    }
}
