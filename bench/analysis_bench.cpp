// The analyses of a run's samples: the g(r) table from a sample file of
// 50 (a short run), 10 000 and 100 000 records of 500 bins, and the S(k)
// table from 50 records of the 108-atom crystal's shells, uncorrelated and
// strongly correlated, each against the literal analysis that holds every
// sample in memory, forms each lag sum in full and prints each field with
// printf (tests/support/reference_analysis.h); the statistics of one series
// alone; one g(r) sample of the 108-atom crystal.
//
//   bench_analysis_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/k_shells.h"
#include "analysis/pair_distribution.h"
#include "analysis/sample_analysis.h"
#include "analysis/series_statistics.h"
#include "io/files.h"
#include "io/record_file.h"
#include "state/simulation_state.h"
#include "tests/support/crystals.h"
#include "tests/support/reference_analysis.h"
#include "tests/support/reference_format.h"
#include "tests/support/reference_pair_distribution.h"
#include "tests/support/benchmark_main.h"
#include "tests/support/test_random.h"

namespace {

// A sample file of `values` per record: values 1 ... `empty` zero, the rest
// AR(1) series of phi 0 (uncorrelated) or 0.99 (a correlation time of about
// 200 samples).
void WriteSampleFile(const char* file, int samples, int values, int empty, bool correlated) {
  CreateEmptyFile(file);
  TestRandom random(2024);
  const double phi = correlated ? 0.99 : 0.0;
  const auto count = static_cast<std::size_t>(values);
  std::vector<double> previous(count, 0.0);
  std::vector<double> record(count);
  for (int i = 0; i < samples; ++i) {
    for (std::size_t v = 0; v < count; ++v) {
      previous[v] = phi * previous[v] + random.Normal();
      record[v] = static_cast<int>(v) < empty ? 0.0 : 1.0 + 0.01 * previous[v];
    }
    AppendRecord(file, record);
  }
}

void SetUpGrid() {
  ResetSimulationState();
  State.SupercellEdge = 17.2;
  State.r_max = 0.5;
  State.r_min = 0.12;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
}

void SetUpShells() {
  ResetSimulationState();
  State.NumAtoms = 108;
  State.SupercellEdge = 17.2;
  SetupKShells();
}

// The analysis as the definition states it: every sample in memory, one
// column at a time, each lag sum formed in full, the fields by printf.
// Columns first ... last (1-based) of records of `values`, at `position`.
template <class Position>
void LiteralAnalysis(const char* sample_file, const char* table_file, const char* header, int samples, int values,
                     int first, int last, Position position) {
  std::vector<double> rows(static_cast<std::size_t>(samples) * static_cast<std::size_t>(values));
  ReadRecords(sample_file, values, rows);
  std::string text = std::string(header) + '\n';
  for (int column = first; column <= last; ++column) {
    const SeriesStatistics s =
        ReferenceStatistics(SampleColumn(rows, static_cast<std::size_t>(values), static_cast<std::size_t>(column - 1)));
    text += ReferenceFormatFixed(position(column), 12, 6) + ' ' + ReferenceFormatFixed(s.mean, 12, 6) + ' ' +
            ReferenceFormatFixed(s.error, 12, 6) + ' ' + ReferenceFormatFixed(s.corr_time, 12, 6) + '\n';
  }
  ReplaceFile(table_file, text);
}

void LiteralAnalyzeGr(int samples) {
  LiteralAnalysis("g_r", "OUTPUT_g_r", "      r        g_r         Error      Corr_Time   ", samples, NumGridIntervals, 1,
                  NumGridIntervals,
                  [](int bin) { return (State.r_min + (bin - 0.5) * State.Delta_r) * State.SupercellEdge; });
}

// S(k) leaves out the shell of k = 0.
void LiteralAnalyzeSk(int samples) {
  LiteralAnalysis("S_k", "OUTPUT_S_k", "k(Angstroms)     S_k         Error      Corr_Time   ", samples, State.NumKShells, 2,
                  State.NumKShells, [](int shell) {
                    return State.KShellMagnitude[static_cast<std::size_t>(shell - 1)] / State.SupercellEdge;
                  });
}

// Arguments: samples, correlated (0 or 1), literal (0 or 1).
void BM_AnalyzeGr(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool literal = state.range(2) != 0;
  SetUpGrid();
  WriteSampleFile("g_r", samples, NumGridIntervals, 60, state.range(1) != 0);
  state.SetLabel(literal ? "literal" : "production");
  for (auto _ : state) {
    if (literal) {
      LiteralAnalyzeGr(samples);
    } else {
      int count = samples;
      AnalyzeGr(count, NumGridIntervals);
    }
  }
}

void BM_AnalyzeSk(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool literal = state.range(2) != 0;
  SetUpShells();
  WriteSampleFile("S_k", samples, State.NumKShells, 1, state.range(1) != 0);
  state.SetLabel(literal ? "literal" : "production");
  for (auto _ : state) {
    if (literal) {
      LiteralAnalyzeSk(samples);
    } else {
      int count = samples;
      AnalyzeSk(count, State.NumKShells);
    }
  }
}

void AnalysisCases(benchmark::internal::Benchmark* b) {
  for (const int samples : {50, 10000, 100000})
    for (const int correlated : {0, 1})
      for (const int literal : {1, 0}) b->Args({samples, correlated, literal});
}

void ShortRunCases(benchmark::internal::Benchmark* b) {
  for (const int correlated : {0, 1})
    for (const int literal : {1, 0}) b->Args({50, correlated, literal});
}

void BM_SampleStatistics(benchmark::State& state) {
  const std::vector<double> series = AutoregressiveSeries(static_cast<double>(state.range(0)) / 100.0, 10000, 2024);
  for (auto _ : state) benchmark::DoNotOptimize(SampleStatistics(series));
}

void BM_ComputeGrHistogram(benchmark::State& state) {
  PlaceCrystal(FaceCentredBasis, 3);
  DisplaceAtoms(0.02);
  State.r_max = 0.5;
  State.r_min = 0.12;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  const bool literal = state.range(0) == 0;
  state.SetLabel(literal ? "literal" : "production");
  for (auto _ : state) benchmark::DoNotOptimize(literal ? ReferenceGrHistogram() : ComputeGrHistogram());
}

}  // namespace

BENCHMARK(BM_ComputeGrHistogram)->ArgName("production")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyzeGr)->ArgNames({"samples", "correlated", "literal"})->Apply(AnalysisCases)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnalyzeSk)->ArgNames({"samples", "correlated", "literal"})->Apply(ShortRunCases)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SampleStatistics)->ArgName("phi_percent")->Arg(0)->Arg(90)->Arg(99)->Unit(benchmark::kMicrosecond);

// The sample files and tables go to a scratch folder.
int main(int argc, char** argv) { return RunBenchmarksInScratchFolder(argc, argv); }
