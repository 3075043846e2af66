// The analyses of a run's samples: the g(r) table from a sample file of
// 50 (a short run), 10 000 and 100 000 records of 500 bins, uncorrelated and
// strongly correlated, each against the literal analysis that holds every
// sample in memory and forms each lag sum in full (tests/support/
// reference_analysis.h); the statistics of one series alone; one g(r) sample
// of the 108-atom crystal.
//
//   bench_analysis_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/pair_distribution.h"
#include "analysis/sample_analysis.h"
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

// g_r in the working directory: bins 1 ... 60 empty, the rest AR(1) series,
// of phi 0 (uncorrelated) or 0.99 (a correlation time of about 200 samples).
void WriteSampleFile(int samples, bool correlated) {
  CreateEmptyFile("g_r");
  TestRandom random(2024);
  const double phi = correlated ? 0.99 : 0.0;
  std::vector<double> previous(NumGridIntervals, 0.0);
  std::vector<double> record(NumGridIntervals);
  for (int i = 0; i < samples; ++i) {
    for (int bin = 0; bin < NumGridIntervals; ++bin) {
      previous[bin] = phi * previous[bin] + random.Normal();
      record[bin] = bin < 60 ? 0.0 : 1.0 + 0.01 * previous[bin];
    }
    AppendRecord("g_r", record);
  }
}

void SetUpGrid() {
  ResetSimulationState();
  State.SupercellEdge = 17.2;
  State.r_max = 0.5;
  State.r_min = 0.12;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
}

// The analysis as the definition states it: every sample in memory, one
// column at a time, each lag sum formed in full, the fields by printf.
void LiteralAnalyzeGr(int samples) {
  std::vector<double> rows(static_cast<std::size_t>(samples) * NumGridIntervals);
  ReadRecords("g_r", NumGridIntervals, rows);
  std::string text = "      r        g_r         Error      Corr_Time   \n";
  for (int bin = 1; bin <= NumGridIntervals; ++bin) {
    const SeriesStatistics s = ReferenceStatistics(SampleColumn(rows, NumGridIntervals, static_cast<std::size_t>(bin - 1)));
    const double r = (State.r_min + (bin - 0.5) * State.Delta_r) * State.SupercellEdge;
    text += ReferenceFormatFixed(r, 12, 6) + ' ' + ReferenceFormatFixed(s.mean, 12, 6) + ' ' +
            ReferenceFormatFixed(s.error, 12, 6) + ' ' + ReferenceFormatFixed(s.corr_time, 12, 6) + '\n';
  }
  ReplaceFile("OUTPUT_g_r", text);
}

// Arguments: samples, correlated (0 or 1), literal (0 or 1).
void BM_AnalyzeGr(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const bool literal = state.range(2) != 0;
  SetUpGrid();
  WriteSampleFile(samples, state.range(1) != 0);
  state.SetLabel(literal ? "literal" : "streamed");
  for (auto _ : state) {
    if (literal) {
      LiteralAnalyzeGr(samples);
    } else {
      int count = samples;
      AnalyzeGr(count, NumGridIntervals);
    }
  }
}

void AnalysisCases(benchmark::internal::Benchmark* b) {
  for (const int samples : {50, 10000, 100000})
    for (const int correlated : {0, 1})
      for (const int literal : {1, 0}) b->Args({samples, correlated, literal});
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
BENCHMARK(BM_SampleStatistics)->ArgName("phi_percent")->Arg(0)->Arg(90)->Arg(99)->Unit(benchmark::kMicrosecond);

// The sample files and tables go to a scratch folder.
int main(int argc, char** argv) { return RunBenchmarksInScratchFolder(argc, argv); }
