// Pseudo-random numbers: a multiplicative congruential generator, multiplier
// 16807 and modulus 2^31 - 1, whose product wraps to 32 bits before the
// remainder is taken (so its sequence is not the textbook one), and
// Box-Muller pairs of standard normal deviates. The state is one signed
// 32-bit value in the state record, seeded with 1998 unless the session asks
// for another seed, so every run draws the same numbers for the same seed;
// it lies in -2147483646 ... 2147483646.
#include "model/random.h"

#include <bit>
#include <cmath>
#include <cstddef>

#include "state/constants.h"
#include "state/simulation_state.h"

namespace {

constexpr std::uint32_t Multiplier = 16807;
constexpr std::int32_t Modulus = 2147483647;
// -2^-31 exactly: a state times this, made positive, is |state| / 2^31.
constexpr double Scale = -0x1p-31;

// The low 32 bits of state * 16807, read as two's complement. The product
// is formed unsigned, where wrapping is defined.
std::int32_t WrappedProduct(std::int32_t state) {
  return std::bit_cast<std::int32_t>(static_cast<std::uint32_t>(state) * Multiplier);
}

// The state after `state`. The remainder keeps the sign of the product; %
// truncates toward zero and cannot overflow because the divisor is not -1.
std::int32_t NextState(std::int32_t state) { return WrappedProduct(state) % Modulus; }

struct PolarPair {
  double cosine;
  double sine;
};

// Box-Muller: rho = sqrt(-2 ln u1), theta = 2 pi u2, with the truncated 2 pi.
PolarPair DrawNormalPair() {
  const double u1 = UniformRandNum();
  const double u2 = UniformRandNum();
  const double rho = std::sqrt(-2.0 * std::log(u1));
  const double theta = TwoPiTruncated * u2;
  return {rho * std::cos(theta), rho * std::sin(theta)};
}

}  // namespace

void SeedRandNum(std::int32_t seed) {
  State.Seed = seed;
  State.RandSeed = seed;
}

int FirstDrawReachingZero(std::int32_t state, int draws) {
  for (int draw = 1; draw <= draws; ++draw) {
    state = NextState(state);
    if (state == 0) return draw;
  }
  return 0;
}

double UniformRandNum() {
  State.RandSeed = NextState(State.RandSeed);
  return std::fabs(State.RandSeed * Scale);
}

void GaussRandNum_1D(std::span<double> x) {
  std::size_t k = x.size();
  for (; k >= 2; k -= 2) {
    const PolarPair pair = DrawNormalPair();
    x[k - 1] = pair.cosine;
    x[k - 2] = pair.sine;
  }
  // An odd length costs a whole pair; its sine is dropped.
  if (k == 1) x[0] = DrawNormalPair().cosine;
}

std::int32_t RandomState() { return State.RandSeed; }
void SetRandomState(std::int32_t state) { State.RandSeed = state; }
