// The analysis of a long run: 10,000 g(r) samples of 500 bins read from the
// sample file and turned into the result table, and the statistics of one
// series alone. The columns are autoregressive series of several correlation
// times, with a share of constant bins as at short distances. Also one g(r)
// sample of the 108-atom crystal.
#include <benchmark/benchmark.h>

#include <vector>

#include "analysis/pair_distribution.h"
#include "analysis/sample_analysis.h"
#include "io/record_file.h"
#include "state/simulation_state.h"
#include "tests/support/crystals.h"
#include "tests/support/scratch.h"
#include "tests/support/test_random.h"

namespace {

constexpr int Samples = 10000;

// g_r in a fresh directory: bins 1 ... 60 empty, the rest AR(1) with phi
// from 0 to 0.95.
void WriteSampleFile() {
  TestRandom random(2024);
  std::vector<double> previous(NumGridIntervals, 0.0);
  std::vector<double> record(NumGridIntervals);
  for (int i = 0; i < Samples; ++i) {
    for (int bin = 0; bin < NumGridIntervals; ++bin) {
      const double phi = 0.95 * (bin % 20) / 19.0;
      previous[bin] = phi * previous[bin] + random.Normal();
      record[bin] = bin < 60 ? 0.0 : 1.0 + 0.01 * previous[bin];
    }
    AppendRecord("g_r", record);
  }
}

void BM_AnalyzeGr(benchmark::State& state) {
  const ScratchWorkingDirectory scratch;
  ResetSimulationState();
  State.SupercellEdge = 17.2;
  State.r_max = 0.5;
  State.r_min = 0.12;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  WriteSampleFile();
  for (auto _ : state) {
    int count = Samples;
    AnalyzeGr(count, NumGridIntervals);
  }
}

void BM_SampleStatistics(benchmark::State& state) {
  const std::vector<double> series = AutoregressiveSeries(static_cast<double>(state.range(0)) / 100.0, Samples, 2024);
  for (auto _ : state) benchmark::DoNotOptimize(SampleStatistics(series));
}

void BM_ComputeGrHistogram(benchmark::State& state) {
  PlaceCrystal(FaceCentredBasis, 3);
  DisplaceAtoms(0.02);
  State.r_max = 0.5;
  State.r_min = 0.12;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  for (auto _ : state) benchmark::DoNotOptimize(ComputeGrHistogram());
}

}  // namespace

BENCHMARK(BM_ComputeGrHistogram)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnalyzeGr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SampleStatistics)->ArgName("phi_percent")->Arg(0)->Arg(90)->Arg(99)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
