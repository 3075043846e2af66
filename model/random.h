// Multiplicative congruential generator (multiplier 16807, modulus
// 2^31 - 1) whose product wraps in 32-bit two's-complement arithmetic, and
// Box-Muller normal deviates.
#pragma once

#include <cstdint>
#include <span>

// RandSeed := 1998.
void SeedRandNum();

// Overwrites x with standard normal deviates, filled from the last element
// toward the first, two per pair; an odd length costs a whole extra pair.
void GaussRandNum_1D(std::span<double> x);

// One generator step: the uniform deviate |state| / 2^31 in [0, 1).
double UniformRandNum();

// The generator state, for tests.
std::int32_t RandomState();
void SetRandomState(std::int32_t state);
