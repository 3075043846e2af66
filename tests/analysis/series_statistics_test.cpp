#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/series_statistics.h"
#include "io/format.h"
#include "support/test_random.h"

namespace {

struct SeriesCase {
  const char* name;
  std::vector<double> series;
  double mean;
  const char* error;  // as the table prints it
  double corr_time;
};

class KnownSeries : public ::testing::TestWithParam<SeriesCase> {};

TEST_P(KnownSeries, GiveTheirStatistics) {
  const SeriesCase& c = GetParam();
  const SeriesStatistics statistics = SampleStatistics(c.series);
  EXPECT_NEAR(statistics.mean, c.mean, 1e-15);
  EXPECT_EQ(FormatFixed(statistics.error, 12, 6), FormatFixed(std::stod(c.error), 12, 6));
  EXPECT_NEAR(statistics.corr_time, c.corr_time, 1e-14);
}

INSTANTIATE_TEST_SUITE_P(
    Series, KnownSeries,
    ::testing::Values(
        // rho(0) = 0.9, rho(1) = -0.9.
        SeriesCase{"Alternating", {1, -1, 1, -1, 1, -1, 1, -1, 1, -1}, 0.0, "0.557773", 2.8},
        // rho(0) = 0.9, rho(1) = 0.1, rho(2) = -0.9.
        SeriesCase{"Pairs", {1, 1, 2, 2, 1, 1, 2, 2, 1, 1}, 1.4, "0.282843", 3.0},
        // A bin that never held a pair.
        SeriesCase{"Constant", std::vector<double>(7, 2.5), 2.5, "0", 7.0},
        SeriesCase{"SingleSample", {3.25}, 3.25, "0", 1.0},
        // rho(1) <= 0 at once: 3 - 2/n.
        SeriesCase{"TwoSamples", {1, 3}, 2.0, "1.414214", 2.0}),
    [](const auto& test) { return std::string(test.param.name); });

// The definition taken literally: every lag up to n/2 into rho(0 ... n),
// the rest zero, then the sum up to the first non-positive lag.
SeriesStatistics FullLagStatistics(const std::vector<double>& x) {
  const std::size_t n = x.size();
  double sum = 0.0;
  for (double v : x) sum += v;
  const double mean = sum * (1.0 / n);
  double squares = 0.0;
  for (double v : x) squares += (v - mean) * (v - mean);
  const double variance = squares * (1.0 / (n - 1));
  std::vector<double> rho(n + 1, 0.0);
  for (std::size_t t = 0; t <= n / 2; ++t) {
    double lag = 0.0;
    for (std::size_t i = 0; i + t < n; ++i) lag += (x[i] - mean) * (x[i + t] - mean);
    rho[t] = lag / ((n - t) * variance);
  }
  double s = 0.0;
  for (std::size_t t = 0;; ++t) {
    s += rho[t];
    if (rho[t + 1] <= 0.0 || t == n / 2) break;
  }
  const double corr_time = 2.0 * s + 1.0;
  return {mean, std::sqrt(variance * corr_time) / std::sqrt(static_cast<double>(n)), corr_time};
}

TEST(SampleStatistics, StoppingEarlyGivesTheFullComputationsResults) {
  std::vector<std::vector<double>> cases{AutoregressiveSeries(0.0, 501, 1), AutoregressiveSeries(0.9, 2000, 2),
                                         AutoregressiveSeries(-0.6, 999, 3), AutoregressiveSeries(0.99, 300, 4)};
  std::vector<double> trend(64);  // positive autocorrelation up to lag n/2
  for (std::size_t i = 0; i < trend.size(); ++i) trend[i] = static_cast<double>(i);
  cases.push_back(trend);
  for (const std::vector<double>& x : cases) {
    const SeriesStatistics expected = FullLagStatistics(x);
    const SeriesStatistics actual = SampleStatistics(x);
    EXPECT_EQ(actual.mean, expected.mean);
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.corr_time, expected.corr_time);
  }
}

TEST(SampleStatistics, RecoversTheCorrelationTimeOfAnAutoregressiveSeries) {
  // rho(t) = phi^t, so 2 (rho(0) + rho(1) + ...) + 1 = 2 / (1 - phi) + 1.
  for (const double phi : {0.5, 0.8, 0.95}) {
    const std::vector<double> x = AutoregressiveSeries(phi, 200000, 42);
    const SeriesStatistics statistics = SampleStatistics(x);
    const double expected = 2.0 / (1.0 - phi) + 1.0;
    EXPECT_NEAR(statistics.corr_time, expected, 0.1 * expected) << "phi " << phi;
    // The error bar covers the true mean 0.
    EXPECT_LT(std::fabs(statistics.mean), 4.0 * statistics.error) << "phi " << phi;
  }
}

TEST(SampleStatistics, UncorrelatedDataGiveAboutThree) {
  const SeriesStatistics statistics = SampleStatistics(AutoregressiveSeries(0.0, 100000, 7));
  EXPECT_NEAR(statistics.corr_time, 3.0, 0.05);
}

}  // namespace
