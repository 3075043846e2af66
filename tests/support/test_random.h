// Reproducible pseudo-random numbers for the tests and benchmarks:
// a 64-bit linear congruential generator, its uniform deviates, standard
// normal deviates (Box-Muller) and autoregressive series built from them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class TestRandom {
 public:
  explicit TestRandom(std::uint64_t seed) : state_(seed) {}

  // In (0, 1): the top 53 bits, offset by half a step.
  double Uniform() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return (static_cast<double>(state_ >> 11) + 0.5) * 0x1.0p-53;
  }

  double Normal() {
    const double u = Uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Uniform());
  }

 private:
  std::uint64_t state_;
};

// x_i = phi x_(i-1) + e_i with standard normal e_i, x_0 = 0; its
// autocorrelation at lag t tends to phi^t.
inline std::vector<double> AutoregressiveSeries(double phi, std::size_t n, std::uint64_t seed) {
  TestRandom random(seed);
  std::vector<double> x(n);
  double previous = 0.0;
  for (double& value : x) value = previous = phi * previous + random.Normal();
  return x;
}
