// Speed of the force evaluation, the potential energy, one time step of
// either run and a whole 500-step run, each against the literal reference
// of tests/support/reference_forces.h, for the 108-atom FCC and the 128-atom
// BCC argon crystals. The production routines use the pair-kernel path
// chosen for this processor; "portable" rows force the scalar path,
// "without AVX2" rows the path of a processor without AVX2, "AVX2" and
// "AVX-512" rows those paths (skipped where the processor lacks them).
//
//   bench_forces_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//   (add --benchmark_enable_random_interleaving=true on a shared machine)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "dynamics/constant_pressure.h"
#include "dynamics/constant_volume.h"
#include "dynamics/kinetic_energy.h"
#include "interaction/forces.h"
#include "interaction/pair_kernels.h"
#include "tests/support/crystals.h"
#include "tests/support/reference_forces.h"
#include "tests/support/benchmark_main.h"

namespace {

// Portable: one pair at a time; WithoutAvx2: the path of a processor
// without AVX2 (SSE2 on x86-64); Avx2, Avx512: those paths; Production: the
// path chosen for this processor.
enum Variant : int { Reference, Portable, WithoutAvx2, Avx2, Avx512, Production };

struct System {
  const char* name;
  CrystalLattice lattice;
  int cells;
  double pressure;  // target of the constant-pressure steps: the box stays sane
};

const System Systems[] = {{"FCC-108", CrystalLattice::FCC, 3, -100.0}, {"BCC-128", CrystalLattice::BCC, 4, 1150.0}};

// Thermal crystal of argument 0, kernels of argument 1; labels the row.
const System& Prepare(benchmark::State& state) {
  const System& system = Systems[state.range(0)];
  PrepareThermalCrystal(system.lattice, system.cells, 0.02, 1.0);
  State.TargetPressure = system.pressure;
  const Variant variant = static_cast<Variant>(state.range(1));
  if (variant == Portable) UsePairKernels(PortablePairKernels);
  if (variant == WithoutAvx2 && !UsePairKernels(Sse2PairKernels)) UsePairKernels(PortablePairKernels);
  if (variant == Avx2 && !UsePairKernels(Avx2PairKernels)) state.SkipWithError("this processor has no AVX2");
  if (variant == Avx512 && !UsePairKernels(Avx512PairKernels)) state.SkipWithError("this processor has no AVX-512");
  const char* const names[] = {"reference", "portable", "without AVX2", "AVX2", "AVX-512", "production"};
  state.SetLabel(std::string(system.name) + " " + names[variant] +
                 (variant >= WithoutAvx2 ? std::string(" (") + std::string(ActivePairKernels().name) + ")" : ""));
  ComputeForces();
  return system;
}

// The fastest repetition beside the median: on a shared machine the least
// disturbed one (with --benchmark_enable_random_interleaving=true the
// repetitions of all rows take turns, so that each row meets the same
// disturbances).
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

void Variants(benchmark::internal::Benchmark* b) {
  for (int system = 0; system < 2; ++system)
    for (const int variant : {Reference, Portable, WithoutAvx2, Avx2, Avx512, Production}) b->Args({system, variant});
  b->ComputeStatistics("fastest", Fastest);
}

void BM_ComputeForces(benchmark::State& state) {
  Prepare(state);
  const bool reference = state.range(1) == Reference;
  for (auto _ : state) {
    if (reference)
      ReferenceComputeForces();
    else
      ComputeForces();
    benchmark::ClobberMemory();
  }
}

void BM_ComputePotentialEnergy(benchmark::State& state) {
  Prepare(state);
  const bool reference = state.range(1) == Reference;
  double u = 0.0;
  double pv = 0.0;
  for (auto _ : state) {
    if (reference)
      ReferenceComputePotentialEnergy(u, pv);
    else
      ComputePotentialEnergy(u, pv);
    benchmark::DoNotOptimize(u);
  }
}

// What a time step changes.
struct Motion {
  AtomArray position, velocity, acceleration, acceleration_old;
  Matrix3 h, hdot, hddot, hddot_old, hinv, coupling;

  static Motion Save() {
    return {State.Position,           State.Velocity,        State.Acceleration, State.AccelerationOld,
            State.BoxMatrix,          State.BoxVelocity,     State.BoxAcceleration,
            State.BoxAccelerationOld, State.BoxMatrixInverse, State.MetricCoupling};
  }
  void Restore() const {
    State.Position = position;
    State.Velocity = velocity;
    State.Acceleration = acceleration;
    State.AccelerationOld = acceleration_old;
    State.BoxMatrix = h;
    State.BoxVelocity = hdot;
    State.BoxAcceleration = hddot;
    State.BoxAccelerationOld = hddot_old;
    State.BoxMatrixInverse = hinv;
    State.MetricCoupling = coupling;
  }
};

// One time step; every 10 steps the crystal is put back to its start, so
// that both runs time the same configurations (the box of the
// constant-pressure steps moves by less than 0.1 % in 10 steps).
template <bool ConstantPressure>
void BM_TimeStep(benchmark::State& state) {
  Prepare(state);
  const bool reference = state.range(1) == Reference;
  const Motion start = Motion::Save();
  int steps = 0;
  for (auto _ : state) {
    if (++steps == 10) {
      start.Restore();
      steps = 0;
    }
    if (reference)
      ReferenceTimeStep(ConstantPressure);
    else if (ConstantPressure)  // both as a run makes the steps between measurements
      ConstantPressureStep(State.TimeStep, false);
    else
      ConstantVolumeStep(State.TimeStep, false);
    benchmark::ClobberMemory();
  }
}

// 50 measurements 10 steps apart, no sampling: the run routine against the
// same work done by the reference (set-up, steps, energies).
void BM_ConstantVolumeRun500(benchmark::State& state) {
  Prepare(state);
  const bool reference = state.range(1) == Reference;
  State.MeasureInterval = 10;
  State.NumMeasurements = 50;
  const SimulationState start = State;
  for (auto _ : state) {
    State = start;
    if (reference) {
      ReferenceComputeForces();
      for (int m = 0; m < 50; ++m) {
        for (int k = 0; k < 10; ++k) ReferenceTimeStep(false);
        double u = 0.0;
        double pv = 0.0;
        benchmark::DoNotOptimize(KineticEnergy());
        ReferenceComputePotentialEnergy(u, pv);
        benchmark::DoNotOptimize(u);
      }
    } else {
      double mean_kinetic_energy = 0.0;
      RunConstantVolume(mean_kinetic_energy, true, false, false, false);
      benchmark::DoNotOptimize(mean_kinetic_energy);
    }
  }
}

BENCHMARK(BM_ComputeForces)->Apply(Variants)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputePotentialEnergy)->Apply(Variants)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeStep<false>)->Name("BM_ConstantVolumeStep")->Apply(Variants)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TimeStep<true>)->Name("BM_ConstantPressureStep")->Apply(Variants)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConstantVolumeRun500)->Apply(Variants)->Unit(benchmark::kMillisecond);

}  // namespace

// The runs write their (empty) sample files: keep them in a scratch folder.
int main(int argc, char** argv) { return RunBenchmarksInScratchFolder(argc, argv); }
