// Sample statistics and the two result tables.
//
// For x_1 ... x_n with mean m = (x_1 + ... + x_n) (1/n) and variance
// s2 = sum (x_i - m)^2 (1/(n - 1)), the autocorrelation of lag t is
//   rho(t) = sum_{i <= n - t} (x_i - m)(x_{i+t} - m) / ((n - t) s2),
// so rho(0) = (n - 1)/n. S = rho(0) + ... + rho(t) stops before the first
// lag whose rho is <= 0, or at lag n/2; Corr_Time = 2 S + 1 and
// Error = sqrt(s2 Corr_Time) / sqrt(n). The lag sums are formed only as far
// as the stop needs them (a few lags ahead at most), each in the order above,
// so the results are those of forming all n/2 + 1 lags first.
#include "analysis/sample_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "io/console.h"
#include "io/files.h"
#include "io/format.h"
#include "io/progress.h"
#include "io/record_file.h"
#include "state/simulation_state.h"

namespace {

// Lag sums sum_{i < n - t} d_i d_{i+t}, each over i ascending, formed
// LagBatch lags per pass over the data (independent sums that the processor
// overlaps) and handed out lag by lag, in ascending order of t.
class LagSums {
 public:
  explicit LagSums(const std::vector<double>& deviation) : d_(deviation) {}

  double operator()(std::size_t t) {
    if (!filled_ || t < first_ || t >= first_ + LagBatch) Fill(t);
    return sums_[t - first_];
  }

 private:
  static constexpr std::size_t LagBatch = 4;

  void Fill(std::size_t first) {
    first_ = first;
    filled_ = true;
    std::array<double, LagBatch> sums{};  // local, so that the sums stay in registers
    const std::vector<double>& d = d_;
    const std::size_t n = d.size();
    // Every lag of the batch has its term i for i < common.
    const std::size_t common = first + LagBatch <= n ? n - first - LagBatch + 1 : 0;
    for (std::size_t i = 0; i < common; ++i)
      for (std::size_t l = 0; l < LagBatch; ++l) sums[l] += d[i] * d[i + first + l];
    for (std::size_t i = common; i + first < n; ++i)
      for (std::size_t l = 0; l < LagBatch && i + first + l < n; ++l) sums[l] += d[i] * d[i + first + l];
    sums_ = sums;
  }

  const std::vector<double>& d_;
  std::size_t first_ = 0;
  bool filled_ = false;
  std::array<double, LagBatch> sums_{};
};

// One table variant: which file, which columns, where each column sits.
struct AnalysisTable {
  const char* sample_file;
  const char* table_file;
  const char* header;
  const char* no_samples_line;
  const char* progress_label;
  int first_column;  // 1-based; S(k) leaves out the shell k = 0
  int last_column;   // 1-based, at most values_per_record
  double (*position)(int column);
};

// Samples, one row per record read, one column per value.
struct SampleMatrix {
  std::size_t rows;
  std::size_t columns;
  std::vector<double> values;  // row-major

  void CopyColumn(std::size_t column, std::vector<double>& series) const {
    for (std::size_t i = 0; i < rows; ++i) series[i] = values[i * columns + column];
  }
};

std::string TableLine(double position, const SeriesStatistics& statistics) {
  return FormatFixed(position, 12, 6) + ' ' + FormatFixed(statistics.mean, 12, 6) + ' ' +
         FormatFixed(statistics.error, 12, 6) + ' ' + FormatFixed(statistics.corr_time, 12, 6) + '\n';
}

void AnalyzeSamples(int& sample_count, int values_per_record, const AnalysisTable& table) {
  if (sample_count <= 0 || values_per_record <= 0 || !FileExists(table.sample_file)) {
    WriteLine(table.no_samples_line);
    return;
  }
  SampleMatrix samples{static_cast<std::size_t>(sample_count), static_cast<std::size_t>(values_per_record), {}};
  samples.values.assign(samples.rows * samples.columns, 0.0);
  const int records = ReadRecords(table.sample_file, values_per_record, samples.values);
  if (records == 0) {
    WriteLine(table.no_samples_line);
    return;
  }
  if (records < sample_count) {
    WriteLine("Only " + std::to_string(records) + " of the " + std::to_string(sample_count) + " samples expected in " +
              table.sample_file + " could be read; analysing those " + std::to_string(records) + ".");
    sample_count = records;
  }
  samples.rows = static_cast<std::size_t>(records);
  std::string text = std::string(table.header) + '\n';
  std::vector<double> series(samples.rows);
  BeginProgress(table.progress_label, table.last_column - table.first_column + 1);
  for (int column = table.first_column; column <= table.last_column; ++column) {
    samples.CopyColumn(static_cast<std::size_t>(column - 1), series);
    text += TableLine(table.position(column), SampleStatistics(series));
    UpdateProgress(column - table.first_column + 1);
  }
  EndProgress();
  WriteTextFile(table.table_file, text);
}

// Bin centre in Angstrom.
double GrPosition(int bin) { return (State.r_min + (bin - 0.5) * State.Delta_r) * State.SupercellEdge; }

// Shell radius in inverse Angstrom.
double SkPosition(int shell) {
  return State.KShellMagnitude[static_cast<std::size_t>(shell - 1)] / State.SupercellEdge;
}

}  // namespace

SeriesStatistics SampleStatistics(std::span<const double> series) {
  const std::size_t n = series.size();
  if (n == 0) return {0.0, 0.0, 0.0};
  double sum = 0.0;
  for (const double x : series) sum += x;
  const double mean = sum * (1.0 / static_cast<double>(n));
  if (n == 1) return {mean, 0.0, 1.0};
  std::vector<double> deviation(n);
  for (std::size_t i = 0; i < n; ++i) deviation[i] = series[i] - mean;
  LagSums lag_sum(deviation);
  const double variance = lag_sum(0) * (1.0 / static_cast<double>(n - 1));
  if (variance == 0.0) return {mean, 0.0, static_cast<double>(n)};
  const auto rho = [&](std::size_t t) { return lag_sum(t) / (static_cast<double>(n - t) * variance); };
  const std::size_t last_lag = n / 2;
  double rho_sum = 0.0;
  double rho_t = rho(0);
  for (std::size_t t = 0;; ++t) {
    rho_sum += rho_t;
    if (t == last_lag) break;
    rho_t = rho(t + 1);
    if (rho_t <= 0.0) break;
  }
  const double corr_time = 2.0 * rho_sum + 1.0;
  return {mean, std::sqrt(variance * corr_time) / std::sqrt(static_cast<double>(n)), corr_time};
}

void AnalyzeGr(int& sample_count, int values_per_record) {
  const AnalysisTable table{"g_r", "OUTPUT_g_r", "      r        g_r         Error      Corr_Time   ",
                            "There are no g(r) samples: first make an MD run answering Y to calculate g(r).",
                            "g(r) analysis: bin",
                            1, values_per_record, GrPosition};
  AnalyzeSamples(sample_count, values_per_record, table);
}

void AnalyzeSk(int& sample_count, int values_per_record) {
  const int shells_with_radius = std::min(values_per_record, static_cast<int>(State.KShellMagnitude.size()));
  const AnalysisTable table{"S_k", "OUTPUT_S_k", "k(Angstroms)     S_k         Error      Corr_Time   ",
                            "There are no S(k) samples: first make an MD run answering Y to calculate S(k).",
                            "S(k) analysis: shell",
                            2, shells_with_radius, SkPosition};
  AnalyzeSamples(sample_count, values_per_record, table);
}
