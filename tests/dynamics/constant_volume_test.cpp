// The constant-volume run: its set-up, the counts of steps, force
// evaluations and measurements, the mean kinetic energy, the periodic wrap
// of single atoms, the sampling switches, and the stop on a step that
// breaks the wrap.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "dynamics/constant_volume.h"
#include "dynamics/kinetic_energy.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

// One g(r) record on disk: 500 values between two 4-byte length markers.
constexpr long long GrRecordBytes = 500 * 8 + 8;

class ConstantVolumeTest : public ScratchTest {
 protected:
  // A small thermal FCC crystal (32 atoms) and the run counts.
  static void PrepareCrystal(int num_measurements, int interval) {
    PrepareThermalCrystal(CrystalLattice::FCC, 2, 0.01, 1.0);
    State.NumMeasurements = num_measurements;
    State.MeasureInterval = interval;
  }

  // One atom alone in the unit box (tables of the argon crystal).
  static void PrepareSingleAtom(const Vec3& position, const Vec3& velocity, double dt) {
    PrepareThermalCrystal(CrystalLattice::FCC, 1, 0.0, 0.0);
    State.NumAtoms = 1;
    State.Position[0] = position;
    State.Velocity[0] = velocity;
    State.TimeStep = dt;
    State.NumMeasurements = 1;
    State.MeasureInterval = 1;
  }

  static double Run(bool skip_sampling = true, bool calc_gr = false, bool calc_sk = false) {
    double mean_kinetic_energy = -1.0;
    RunConstantVolume(mean_kinetic_energy, skip_sampling, calc_gr, calc_sk, false);
    EXPECT_EQ(mean_kinetic_energy, State.MeanKineticEnergy);
    return mean_kinetic_energy;
  }
};

TEST_F(ConstantVolumeTest, TwoMeasurementsOfThreeStepsEach) {
  PrepareCrystal(2, 3);
  const std::int64_t evaluations = State.NumForceEvaluations;
  Run(false, true, false);
  EXPECT_EQ(State.CurrentStep, 6);
  EXPECT_EQ(State.NumForceEvaluations - evaluations, 7);
  EXPECT_EQ(State.NumGrSamples, 2);
  EXPECT_EQ(FileSize("g_r"), 2 * GrRecordBytes);
}

// Two runs of one measurement continue each other exactly: the second set-up
// recomputes the same accelerations. So one run of two measurements must
// give N (e_1 + e_2) / 2 from the kinetic energies measured after each.
TEST_F(ConstantVolumeTest, MeanKineticEnergyAveragesTheMeasurements) {
  PrepareCrystal(1, 3);
  const SimulationState start = State;
  Run();
  const double e_1 = KineticEnergy();
  Run();
  const double e_2 = KineticEnergy();
  const SimulationState after_two = State;

  State = start;
  State.NumMeasurements = 2;
  const double mean = Run();
  EXPECT_EQ(mean, State.NumAtoms * ((e_2 + (e_1 + 0.0)) / 2));
  EXPECT_EQ(State.Position, after_two.Position);
  EXPECT_EQ(State.Velocity, after_two.Velocity);
}

TEST_F(ConstantVolumeTest, NoStepsMeasuresTheStartingConfiguration) {
  PrepareCrystal(3, 0);
  const SimulationState start = State;
  const double e_0 = KineticEnergy();
  const std::int64_t evaluations = State.NumForceEvaluations;
  const double mean = Run();
  EXPECT_DOUBLE_EQ(mean, State.NumAtoms * e_0);
  EXPECT_EQ(State.NumForceEvaluations - evaluations, 1);
  EXPECT_EQ(State.Position, start.Position);
  EXPECT_EQ(State.Velocity, start.Velocity);
}

// A count the menu refuses still must not produce 0 / 0.
TEST_F(ConstantVolumeTest, NoMeasurementsGiveZeroMean) {
  for (const int count : {0, -4}) {
    PrepareCrystal(count, 5);
    EXPECT_EQ(Run(), 0.0) << count;
    EXPECT_EQ(State.CurrentStep, 0);
  }
}

TEST_F(ConstantVolumeTest, SetUpResetsTheBoxAndTheCounters) {
  PrepareCrystal(1, 1);
  DeformBox();
  State.BoxMass = 3.0;
  State.NumGrSamples = 9;
  State.NumSkSamples = 9;
  Run();
  EXPECT_EQ(State.BoxMatrix, IdentityMatrix);
  EXPECT_EQ(State.BoxMatrixInverse, IdentityMatrix);
  EXPECT_EQ(State.BoxVelocity, Matrix3{});
  EXPECT_EQ(State.MetricCoupling, Matrix3{});
  EXPECT_EQ(State.BoxMass, 20.0);
  EXPECT_EQ(State.NumGrSamples, 0);
  EXPECT_EQ(State.NumSkSamples, 0);
}

TEST_F(ConstantVolumeTest, SingleAtomAtRestStaysPut) {
  PrepareSingleAtom({0.3, 0.6, 0.9}, {0, 0, 0}, 0.5);
  Run();
  EXPECT_EQ(State.Position[0], (Vec3{0.3, 0.6, 0.9}));
  EXPECT_EQ(State.Velocity[0], (Vec3{0, 0, 0}));
}

TEST_F(ConstantVolumeTest, SingleAtomWrapsThroughTheBoundary) {
  PrepareSingleAtom({0.95, 0.5, 0.5}, {0.1, 0, 0}, 1.0);
  Run();
  EXPECT_EQ(State.Position[0][0], (0.95 + 0.1) - 1.0);  // t = 1.05 wraps to t - 1
  EXPECT_NEAR(State.Position[0][0], 0.05, 1e-15);
  EXPECT_EQ(State.Velocity[0], (Vec3{0.1, 0, 0}));
}

TEST_F(ConstantVolumeTest, WrapOfTheExactEdgesAndTheMiddle) {
  const struct {
    double start;
    double velocity;
    double end;
  } cases[] = {{0.25, -0.25, 1.0}, {0.75, 0.25, 0.0}, {0.25, 0.25, 0.5}};
  for (const auto& c : cases) {
    PrepareSingleAtom({c.start, 0.5, 0.5}, {c.velocity, 0, 0}, 1.0);
    Run();
    EXPECT_EQ(State.Position[0][0], c.end) << c.start << " + " << c.velocity;
  }
}

TEST_F(ConstantVolumeTest, SkippedSamplingStillEmptiesTheFiles) {
  PrepareCrystal(2, 1);
  WriteWholeFile("g_r", "old samples");
  WriteWholeFile("S_k", "old samples");
  double mean_kinetic_energy = 0.0;
  RunConstantVolume(mean_kinetic_energy, true, true, true, true);
  EXPECT_EQ(FileSize("g_r"), 0);
  EXPECT_EQ(FileSize("S_k"), 0);
  EXPECT_EQ(FileSize("MD.xmol"), -1);
  EXPECT_EQ(State.NumGrSamples, 0);
  EXPECT_EQ(State.NumSkSamples, 0);
}

TEST_F(ConstantVolumeTest, OnlyTheRequestedSamplesAreTaken) {
  PrepareCrystal(5, 1);
  Run(false, true, false);
  EXPECT_EQ(State.NumGrSamples, 5);
  EXPECT_EQ(FileSize("g_r"), 5 * GrRecordBytes);
  EXPECT_EQ(State.NumSkSamples, 0);
  EXPECT_EQ(FileSize("S_k"), 0);
}

using ConstantVolumeDeathTest = ConstantVolumeTest;

// From 0.2 a move of -0.75 lands on -0.55, which the wrap takes to 1.45.
TEST_F(ConstantVolumeDeathTest, StepOfHalfAnEdgeOrMoreStops) {
  PrepareSingleAtom({0.5, 0.2, 0.5}, {0.0, -0.25, 0.0}, 3.0);
  State.MeasureInterval = 1;
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(1),
              "atom 1 moved half a box edge or more in time step 1 .*y coordinate is 1\\.45.*smaller time step");
}

// A velocity beyond the doubles is no step that was too long: it says so.
TEST_F(ConstantVolumeDeathTest, OverflowIsNamedAsSuch) {
  PrepareSingleAtom({0.5, 0.2, 0.5}, {0.0, std::numeric_limits<double>::infinity(), 0.0}, 3.0);
  State.MeasureInterval = 1;
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(1),
              "atom 1 overflowed in time step 1 \\(its scaled . coordinate is NaN.*no longer a finite number");
}

}  // namespace
