// The statistics of a sample series as their definition states them, the
// samples held in memory: mean m = (x_1 + ... + x_n) (1/n), variance
// s2 = sum (x_i - m)^2 (1/(n - 1)), lag sums sum_{i <= n - t} (x_i - m)(x_{i+t} - m)
// one lag at a time in full, rho(t) = lag sum / ((n - t) s2), summed from
// t = 0 up to before the first rho <= 0 or up to t = n/2; Corr_Time = 2 S + 1,
// Error = sqrt(s2 Corr_Time) / sqrt(n). A constant series has error 0 and
// Corr_Time n, a single sample error 0 and Corr_Time 1. The reference for the
// streamed analyses (tests and benchmarks).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "analysis/series_statistics.h"

inline SeriesStatistics ReferenceStatistics(const std::vector<double>& x) {
  const std::size_t n = x.size();
  double sum = 0.0;
  for (const double v : x) sum += v;
  const double mean = sum * (1.0 / static_cast<double>(n));
  if (n == 1) return {mean, 0.0, 1.0};
  const auto lag_sum = [&](std::size_t t) {
    double s = 0.0;
    for (std::size_t i = 0; i + t < n; ++i) s += (x[i] - mean) * (x[i + t] - mean);
    return s;
  };
  const double variance = lag_sum(0) * (1.0 / static_cast<double>(n - 1));
  if (variance == 0.0) return {mean, 0.0, static_cast<double>(n)};
  double rho_sum = 0.0;
  for (std::size_t t = 0; t <= n / 2; ++t) {
    const double rho = lag_sum(t) / (static_cast<double>(n - t) * variance);
    if (t > 0 && rho <= 0.0) break;
    rho_sum += rho;
  }
  const double corr_time = 2.0 * rho_sum + 1.0;
  return {mean, std::sqrt(variance * corr_time) / std::sqrt(static_cast<double>(n)), corr_time};
}

// Column `column` of row-major samples of `columns` values per row.
inline std::vector<double> SampleColumn(const std::vector<double>& rows, std::size_t columns, std::size_t column) {
  std::vector<double> series;
  for (std::size_t i = column; i < rows.size(); i += columns) series.push_back(rows[i]);
  return series;
}
