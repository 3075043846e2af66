// S(k) of the 108-atom crystal (3 FCC cells per edge, thermally displaced):
// the factorised ComputeSkPerShell against the image-by-image reference pair
// sum, in the unit box and in a sheared, stretched box.
#include <benchmark/benchmark.h>

#include "analysis/k_shells.h"
#include "analysis/structure_factor.h"
#include "state/simulation_state.h"
#include "tests/support/crystals.h"
#include "tests/support/reference_structure_factor.h"

namespace {

void SetUpCrystal(const benchmark::State& state) {
  PlaceCrystal(FaceCentredBasis, 3, state.range(0) != 0 ? DeformedBox : IdentityMatrix);
  DisplaceAtoms(0.02);
  SetupKShells();
}

void BM_Factorised(benchmark::State& state) {
  SetUpCrystal(state);
  for (auto _ : state) {
    ComputeSkPerShell();
    benchmark::DoNotOptimize(State.SkPerShell.data());
  }
}

void BM_Reference(benchmark::State& state) {
  SetUpCrystal(state);
  for (auto _ : state) benchmark::DoNotOptimize(ReferenceSkPerShell());
}

}  // namespace

BENCHMARK(BM_Factorised)->ArgName("deformed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference)->ArgName("deformed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
