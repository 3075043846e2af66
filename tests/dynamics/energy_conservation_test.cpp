// Velocity Verlet conserves the energy up to an error of order dt^2: over a
// fixed stretch of simulated time the fluctuation of the conserved energy
// falls about fourfold each time the step is halved, until it reaches the
// floor that the cut-off and the tables set.
//
// The conserved energy is that of the shifted pair potential V(r) - V(rc)
// below the cut-off: the plain truncated sum jumps by V(rc) = -0.015 epsilon
// whenever a pair crosses rc, which here gives a fluctuation of about
// 4e-3 epsilon per atom at any step. Even shifted, the force keeps a jump at
// rc (|V'(rc)| = 0.036 epsilon/sigma), and a pair crossing within a step
// costs an error of order dt, not dt^2. That is the floor: for the argon
// crystal at 120 K over 0.4 time units the fourfold fall holds down to
// dt = 1e-4, where the fluctuation is 1e-6 to 3e-6 epsilon per atom
// (depending on the start); below it the fall is about twofold per
// halving. What the tables add (their force is not exactly the slope of
// their energy) is smaller still: the fluctuation goes on falling, to
// 2e-7 at dt = 8e-6. The run's step of 0.001 gives 1.4e-4.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dynamics/constant_volume.h"
#include "dynamics/kinetic_energy.h"
#include "interaction/forces.h"
#include "interaction/pair_kernels.h"
#include "support/crystals.h"
#include "support/fixtures.h"
#include "support/reference_shifted_potential.h"

namespace {

// Kinetic plus shifted potential energy per atom (the measurement log's
// E_conserved_per_atom_eps).
double ConservedEnergyPerAtom() { return KineticEnergy() + ReferenceShiftedPotentialEnergy(); }

constexpr double Duration = 0.4;
constexpr double SampleEvery = 0.004;

// Standard deviation of the conserved energy per atom, sampled at the same
// instants for every step: the argon crystal (108 atoms) at about 120 K,
// the same start each time.
double EnergyFluctuation(double dt) {
  PrepareThermalCrystal(CrystalLattice::FCC, 3, 0.0, 1.0);
  ComputeForces();
  const long steps = std::lround(Duration / dt);
  const long steps_per_sample = std::lround(SampleEvery / dt);
  double sum = 0.0;
  double sum_of_squares = 0.0;
  int samples = 0;
  for (long step = 0; step <= steps; ++step) {
    if (step > 0) ConstantVolumeStep(dt);
    if (step % steps_per_sample != 0) continue;
    const double e = ConservedEnergyPerAtom();
    sum += e;
    sum_of_squares += e * e;
    ++samples;
  }
  const double mean = sum / samples;
  return std::sqrt(sum_of_squares / samples - mean * mean);
}

using EnergyConservationTest = SimulationTest;

TEST_F(EnergyConservationTest, FluctuationFallsFourfoldPerHalvedStepDownToTheFloor) {
  const double steps[] = {0.004, 0.002, 0.001, 0.0005, 0.00025, 0.000125};
  double fluctuation[std::size(steps)];
  for (std::size_t i = 0; i < std::size(steps); ++i) fluctuation[i] = EnergyFluctuation(steps[i]);
  // Down to dt = 0.001 and 0.0005 the dt^2 error rules.
  for (std::size_t i = 1; i <= 3; ++i) {
    const double ratio = fluctuation[i - 1] / fluctuation[i];
    EXPECT_GT(ratio, 3.5) << "dt " << steps[i - 1] << " to " << steps[i];
    EXPECT_LT(ratio, 4.5) << "dt " << steps[i - 1] << " to " << steps[i];
  }
  EXPECT_LT(fluctuation[2], 2e-4) << "at the run's step";
  // Near the floor: a few 1e-6.
  for (std::size_t i = 4; i < std::size(steps); ++i) EXPECT_LT(fluctuation[i], 1e-5) << "dt " << steps[i];
}

// The log takes the shifted energy from the kept pairs of the force
// evaluation before a measurement: the same sum as over every pair i < j,
// bit for bit, on every kernel path, with pairs moving across the cut-off.
TEST_F(EnergyConservationTest, ShiftedEnergyOfTheForcePassIsTheLiteralPairSum) {
  for (const PairKernels* path : RunnablePairKernels()) {
    ASSERT_TRUE(UsePairKernels(*path));
    PrepareThermalCrystal(CrystalLattice::FCC, 3, 0.0, 1.0);
    ComputeForces();
    for (int step = 1; step <= 200; ++step) {
      ConstantVolumeStep(0.001);
      if (step % 20 != 0) continue;
      ComputeForces(ForceOutputs::ForMeasurement);
      EXPECT_EQ(State.ShiftedPotentialOfForces, ReferenceShiftedPotentialEnergy()) << path->name << " step " << step;
    }
  }
}

}  // namespace
