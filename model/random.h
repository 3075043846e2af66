// Multiplicative congruential generator (multiplier 16807, modulus
// 2^31 - 1) whose product wraps in 32-bit two's-complement arithmetic, and
// Box-Muller normal deviates. The generator's state is State.RandSeed.
#pragma once

#include <cstdint>
#include <span>

// The seed every session has used unless it was given another.
inline constexpr std::int32_t ClassicSeed = 1998;

// The seeds a session may start from: the non-zero states the generator can
// hold, less the negative ones, which draw the same deviates as their
// magnitudes.
inline constexpr std::int32_t LowestSeed = 1;
inline constexpr std::int32_t HighestSeed = 2147483646;

// RandSeed := seed, and State.Seed records it.
void SeedRandNum(std::int32_t seed = ClassicSeed);

// The number (1 ... draws) of the first of the next `draws` generator steps
// from `state` that reaches the zero state, 0 when none does. The 32-bit
// wrap lets some non-zero states reach 0, and from there every state is 0
// and the normal deviates take the logarithm of 0. The generator is left as
// it was.
int FirstDrawReachingZero(std::int32_t state, int draws);

// Overwrites x with standard normal deviates, filled from the last element
// toward the first, two per pair; an odd length costs a whole extra pair.
void GaussRandNum_1D(std::span<double> x);

// One generator step: the uniform deviate |state| / 2^31 in [0, 1).
double UniformRandNum();

// The generator state, for tests.
std::int32_t RandomState();
void SetRandomState(std::int32_t state);
