// Reproducible pseudo-random numbers for the tests and benchmarks, the same
// on every platform and standard library (the distributions of <random> are
// not): splitmix64, its integers below a bound, uniform deviates, standard
// normal deviates (Box-Muller) and autoregressive series built from them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

class TestRandom {
 public:
  explicit TestRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }

  // 0 ... n - 1 (n > 0), near enough evenly for the small n of the tests.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }

  // True in `percent` cases out of 100.
  bool Percent(std::size_t percent) { return Below(100) < percent; }

  template <typename T, std::size_t N>
  const T& Pick(const T (&choices)[N]) {
    return choices[Below(N)];
  }

  // In (0, 1): the top 53 bits, offset by half a step.
  double Uniform() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1.0p-53; }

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
