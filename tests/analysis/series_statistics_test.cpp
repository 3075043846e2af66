#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "analysis/series_statistics.h"
#include "io/format.h"
#include "io/record_file.h"
#include "support/fixtures.h"
#include "support/reference_analysis.h"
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

// Columns of sample rows, held or streamed from a file, whose lag sums come
// in blocks of samples: the statistics are those of the definition to the
// bit, however a pass's samples fall into blocks, with either window of a
// file's passes (the last, long lags of many open columns come from a second
// reader), and for a column left open alone.
struct ColumnsCase {
  const char* name;
  int rows;
  int columns;
  double (*value)(int row, int column);
  int checked_every;  // columns compared with the definition
};

// Correlated for hundreds of lags, with a ripple (a linear trend's lag sums
// turn negative near lag 0.37 n).
double Trend(int row, int column) { return (1.0 + 0.01 * column) * row + 0.5 * std::sin(0.7 * row + column); }

// Alternating columns, which stop at lag 1, and one trend.
double OneTrend(int row, int column) {
  return column == 3 ? Trend(row, column) : (row % 2 == 0 ? 1.0 : -1.0) * (1.0 + 0.001 * column);
}

class ColumnsOfRows : public ScratchTest, public ::testing::WithParamInterface<ColumnsCase> {};

TEST_P(ColumnsOfRows, GiveTheDefinitionsStatisticsToTheBit) {
  const ColumnsCase& c = GetParam();
  const auto columns = static_cast<std::size_t>(c.columns);
  const auto rows = static_cast<std::size_t>(c.rows);
  std::vector<double> samples;
  for (int i = 0; i < c.rows; ++i) {
    std::vector<double> record(columns);
    for (int v = 0; v < c.columns; ++v) record[static_cast<std::size_t>(v)] = c.value(i, v);
    AppendRecord("samples", record);
    samples.insert(samples.end(), record.begin(), record.end());
  }
  const HeldRows held{samples.data(), columns, rows};
  const ColumnSums held_sums = SumColumns(held, columns, rows);
  const ColumnSums file_sums = SumColumns("samples", columns, rows);
  ASSERT_EQ(file_sums.rows, rows);
  const std::vector<SeriesStatistics> from_memory = ColumnStatistics(held, rows, held_sums.sums, 0, columns);
  const std::vector<SeriesStatistics> from_file = ColumnStatistics("samples", rows, file_sums.sums, 0, columns);
  for (std::size_t column = 0; column < columns; column += static_cast<std::size_t>(c.checked_every)) {
    SCOPED_TRACE("column " + std::to_string(column));
    const SeriesStatistics expected = ReferenceStatistics(SampleColumn(samples, columns, column));
    for (const SeriesStatistics& actual : {from_memory[column], from_file[column]}) {
      EXPECT_EQ(actual.mean, expected.mean);
      EXPECT_EQ(actual.error, expected.error);
      EXPECT_EQ(actual.corr_time, expected.corr_time);
    }
  }
}

// The last pass of 500 trends takes its long lags from the second reader;
// 1400 ... 1403 rows end the other passes after each place of a block, and
// that last pass after none, one or two; 1405 rows end it after three. A
// column left open alone takes all its lags in one pass among 500 columns,
// and 20 (not a whole number of vector lanes) in its first among 5.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnsOfRows,
                         ::testing::Values(ColumnsCase{"TrendsEndingOnABlock", 1403, 500, Trend, 37},
                                           ColumnsCase{"TrendsEndingAfterOneOfABlock", 1400, 500, Trend, 37},
                                           ColumnsCase{"TrendsEndingAfterTwoOfABlock", 1401, 500, Trend, 37},
                                           ColumnsCase{"TrendsEndingAfterThreeOfABlock", 1402, 500, Trend, 37},
                                           ColumnsCase{"LastPassEndingAfterThreeOfABlock", 1405, 500, Trend, 37},
                                           ColumnsCase{"OneColumnLeftOpen", 1403, 500, OneTrend, 1},
                                           ColumnsCase{"OneOfFiveColumnsLeftOpen", 1001, 5, OneTrend, 1},
                                           ColumnsCase{"OneColumn", 1001, 1, Trend, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
