// The constant-pressure run: one atom in a box driven by the target
// pressure or by its own kinetic pressure, the reset of the box at the next
// run, and the stops on a broken wrap and a collapsed box.
#include <gtest/gtest.h>

#include <string>

#include "dynamics/constant_pressure.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

class ConstantPressureTest : public ScratchTest {
 protected:
  // One atom in the unit box (tables of the argon crystal), one step of dt.
  static void PrepareSingleAtom(const Vec3& velocity, double pressure, double dt) {
    PrepareThermalCrystal(CrystalLattice::FCC, 1, 0.0, 0.0);
    State.NumAtoms = 1;
    State.Position[0] = {0.5, 0.5, 0.5};
    State.Velocity[0] = velocity;
    State.TargetPressure = pressure;
    State.TimeStep = dt;
    State.NumMeasurements = 1;
    State.MeasureInterval = 1;
  }

  static void Run(bool skip_sampling = true) {
    double mean_kinetic_energy = 0.0;
    RunConstantPressure(mean_kinetic_energy, skip_sampling, false, false, false);
  }

  // Expects the matrix to be value times the identity.
  static void ExpectDiagonal(const Matrix3& m, double value, const char* name) {
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        if (a == b)
          EXPECT_DOUBLE_EQ(m[a][b], value) << name << " (" << a << ", " << b << ")";
        else
          EXPECT_EQ(m[a][b], 0.0) << name << " (" << a << ", " << b << ")";
      }
  }
};

// P = 2 on an atom at rest: the set-up gives hddot = -0.1 I, after one step
// of 0.1 the box is 0.9995 I and hddot = -0.1 * 0.9995^2 I.
TEST_F(ConstantPressureTest, TargetPressureSqueezesTheBox) {
  PrepareSingleAtom({0, 0, 0}, 2.0, 0.1);
  Run();
  ExpectDiagonal(State.BoxAccelerationOld, -0.1, "BoxAccelerationOld");
  ExpectDiagonal(State.BoxMatrix, 0.9995, "BoxMatrix");
  ExpectDiagonal(State.BoxAcceleration, -0.099900025, "BoxAcceleration");
  ExpectDiagonal(State.BoxVelocity, -0.00999500125, "BoxVelocity");
  EXPECT_EQ(State.Position[0], (Vec3{0.5, 0.5, 0.5}));
  EXPECT_EQ(State.Velocity[0], (Vec3{0, 0, 0}));
}

// P = 0, the atom moving along x: only its kinetic pressure pushes, on h11.
TEST_F(ConstantPressureTest, KineticPressurePushesAlongTheMotion) {
  PrepareSingleAtom({1, 0, 0}, 0.0, 0.1);
  Run();
  EXPECT_DOUBLE_EQ(State.BoxAccelerationOld[0][0], 0.05);
  EXPECT_DOUBLE_EQ(State.Position[0][0], 0.6);
  EXPECT_DOUBLE_EQ(State.BoxMatrix[0][0], 1.00025);
  EXPECT_DOUBLE_EQ(State.BoxAcceleration[0][0], 0.0500125);
  EXPECT_DOUBLE_EQ(State.BoxVelocity[0][0], 0.005000625);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      if (a != 0 || b != 0) {
        EXPECT_EQ(State.BoxMatrix[a][b], a == b ? 1.0 : 0.0);
        EXPECT_EQ(State.BoxAcceleration[a][b], 0.0);
        EXPECT_EQ(State.BoxVelocity[a][b], 0.0);
      }
  // The coupling of the step was formed with the box still at rest.
  EXPECT_EQ(State.Velocity[0], (Vec3{1, 0, 0}));
}

TEST_F(ConstantPressureTest, NextRunStartsFromTheUnitCubeWithTheScaledPositions) {
  PrepareSingleAtom({0.3, 0.2, 0.1}, 0.5, 0.1);
  State.MeasureInterval = 5;
  Run();
  ASSERT_NE(State.BoxMatrix[0][0], 1.0);
  const Vec3 end_of_first = State.Position[0];
  State.MeasureInterval = 0;
  Run();
  EXPECT_EQ(State.BoxMatrix, IdentityMatrix);
  EXPECT_EQ(State.BoxVelocity, Matrix3{});
  EXPECT_EQ(State.Position[0], end_of_first);
}

TEST_F(ConstantPressureTest, BoxMovesWithoutSampling) {
  PrepareSingleAtom({0, 0, 0}, 2.0, 0.1);
  Run(true);
  EXPECT_EQ(FileSize("g_r"), 0);
  EXPECT_NE(State.BoxMatrix[1][1], 1.0);
}

using ConstantPressureDeathTest = ConstantPressureTest;

// With dt = 1 and hddot = -P / W = -2 the first step puts h on exactly 0.
TEST_F(ConstantPressureDeathTest, CollapsedBoxStops) {
  PrepareSingleAtom({0, 0, 0}, 40.0, 1.0);
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(1), "cannot be inverted at step 1: its determinant is 0");
}

// From 0.5 a move of 1.1 lands on 1.6, which the wrap takes to -0.4.
TEST_F(ConstantPressureDeathTest, StepOfHalfAnEdgeOrMoreStops) {
  PrepareSingleAtom({0.0, 0.0, 1.1}, 0.0, 1.0);
  EXPECT_EXIT(Run(), ::testing::ExitedWithCode(1), "atom 1 moved half a box edge or more in time step 1 ");
}

}  // namespace
