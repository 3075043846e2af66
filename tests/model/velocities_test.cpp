// Thermal start, position fold and the rescaling report of a three-atom system.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "model/lattice.h"
#include "model/random.h"
#include "model/velocities.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

class VelocitiesTest : public SimulationTest {
 protected:
  // Three atoms at 120 K fix the equipartition energy in the reports below: 1.5 * 3 * 120 = 540 K.
  // The seed is set anew for each test, so the drawn velocities are reproducible.
  void SetUp() override {
    SimulationTest::SetUp();
    SeedRandNum();
    State.NumAtoms = 3;
    State.Temperature = 120.0;
    State.Epsilon = 119.8;
    CaptureConsole();
  }

  static void SetThreeVelocities() {
    State.Velocity[0] = {0.1, 0.2, 0.3};
    State.Velocity[1] = {-0.4, 0.5, 0.0};
    State.Velocity[2] = {0.25, -0.1, 0.7};
  }
  // The starting values are repeated here because the rescale overwrites them in State; they must
  // match SetThreeVelocities.
  static void ExpectVelocitiesScaledBy(double factor) {
    const Vec3 original[] = {{0.1, 0.2, 0.3}, {-0.4, 0.5, 0.0}, {0.25, -0.1, 0.7}};
    for (int i = 0; i < 3; ++i) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(State.Velocity[i][c], original[i][c] * factor, 1e-11);
    }
  }
};

TEST_F(VelocitiesTest, DrawScalesTheDeviatesBySpread) {
  // Entry 3 lies just past the three atoms. The sevens show that the draw clears what it finds
  // there instead of leaving it.
  State.Velocity[3] = {7.0, 7.0, 7.0};
  DrawVelocities();
  // The spread is sqrt(120 / 119.8), about 1.000834, so a first deviate of 0.597854716 becomes
  // 0.598353552.
  const Vec3 expected{0.598353552301, -2.66648948240, 1.10450764212};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(State.Velocity[0][c], expected[c], 1e-11);
  for (double v : State.Velocity[3]) EXPECT_EQ(v, 0.0);
  // Four generator steps per atom.
  SeedRandNum();
  // Twelve steps are four for each of three atoms, although an atom has three components: the
  // normal deviates come in pairs, and an odd count still uses up a whole pair.
  for (int step = 0; step < 12; ++step) UniformRandNum();
  const std::int32_t after_three_atoms = RandomState();
  SeedRandNum();
  DrawVelocities();
  EXPECT_EQ(RandomState(), after_three_atoms);
}

// An argument of 0 makes the rescale measure the kinetic energy itself. The squared components sum
// to 1.1125, so the energy is 0.5 * 1.1125 * 119.8 = 66.63875 K and the factor is sqrt(540 /
// 66.63875) = 2.84665. The box velocity is left as it was.
TEST_F(VelocitiesTest, MeasuredRescaleReachesEquipartition) {
  SetThreeVelocities();
  State.BoxVelocity[1][2] = 0.25;
  RescaleVelocities(0.0);
  EXPECT_EQ(ConsoleOutput(),
            " \n"
            "BEFORE SCALING:\n"
            " The System KE =     66.63875 Kelvin before scaling\n"
            "Equipartion KE =    540.00000 Kelvin\n"
            " \n"
            "AFTER SCALING:\n"
            "Corrected System KE =    540.00000 Kelvin after scaling\n"
            "     Equipartion KE =    540.00000 Kelvin\n"
            " \n");
  ExpectVelocitiesScaledBy(2.84664597306);
  EXPECT_EQ(State.BoxVelocity[1][2], 0.25);
}

// A non-zero argument stands in for the measured energy: 2.0 * 119.8 = 239.6 K, and the factor is
// sqrt(540 / 239.6) = 1.50125. The atoms really hold 66.63875 K, so the corrected energy comes out
// at 150.1875 K and not at 540 K. In this mode the box velocity is also set to zero.
TEST_F(VelocitiesTest, QuenchRescaleUsesTheRunEnergyAndStopsTheBox) {
  SetThreeVelocities();
  State.BoxVelocity[0][0] = 0.5;
  State.BoxVelocity[2][1] = -0.5;
  RescaleVelocities(2.0);
  EXPECT_EQ(ConsoleOutput(),
            " \n"
            "BEFORE SCALING:\n"
            " The System KE =    239.60000 Kelvin before scaling\n"
            " \n"
            "AFTER SCALING:\n"
            "Corrected System KE =    150.18750 Kelvin\n"
            "     Equipartion KE =    540.00000 Kelvin\n"
            " \n");
  ExpectVelocitiesScaledBy(1.50125156467);
  EXPECT_EQ(State.BoxVelocity, Matrix3{});
}

// At 0 K every drawn velocity is zero; the rescale has nothing to scale
// and must leave them zero instead of dividing 0 by 0.
TEST_F(VelocitiesTest, ZeroTemperatureKeepsVelocitiesFinite) {
  State.Temperature = 0.0;
  DrawVelocities();
  RescaleVelocities(0.0);
  for (const Vec3& v : State.Velocity) {
    for (double component : v) EXPECT_EQ(component, 0.0);
  }
  EXPECT_EQ(ConsoleOutput(),
            " \n"
            "BEFORE SCALING:\n"
            " The System KE =      0.00000 Kelvin before scaling\n"
            "Equipartion KE =      0.00000 Kelvin\n"
            " \n"
            "AFTER SCALING:\n"
            "Corrected System KE =      0.00000 Kelvin after scaling\n"
            "     Equipartion KE =      0.00000 Kelvin\n"
            " \n");
}

// The given energy is not zero, so the factor is a plain sqrt(0 / 239.6) = 0, unlike the case
// above where both energies vanish.
TEST_F(VelocitiesTest, QuenchToZeroTemperatureStopsTheAtoms) {
  SetThreeVelocities();
  State.Temperature = 0.0;
  RescaleVelocities(2.0);
  ExpectVelocitiesScaledBy(0.0);
}

TEST_F(VelocitiesTest, WrapTurnsZeroComponentsIntoOne) {
  State.NumCellsPerEdge = 1;
  // One FCC cell holds four atoms, one more than SetUp provides for.
  State.NumAtoms = 4;
  PlaceFCC();
  WrapPositions();
  const Vec3 expected[] = {{0.5, 0.5, 0.5}, {0.5, 1.0, 1.0}, {1.0, 0.5, 1.0}, {1.0, 1.0, 0.5}};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(State.Position[i], expected[i]) << "atom " << i + 1;
}

TEST_F(VelocitiesTest, WrapFoldsOnceIntoTheBox) {
  State.NumAtoms = 2;
  State.Position[0] = {0.3, -0.3, 1.2};
  State.Position[1] = {1.0, 0.0, 0.999};
  State.Position[2] = {-0.3, 0.0, 0.0};  // beyond NumAtoms: untouched
  WrapPositions();
  EXPECT_EQ(State.Position[0][0], 0.3);
  // The folded values -0.3 + 1 and 1.2 - 1 carry rounding error, hence the tolerance; components
  // that need no fold must come back bit for bit.
  EXPECT_NEAR(State.Position[0][1], 0.7, 1e-15);
  EXPECT_NEAR(State.Position[0][2], 0.2, 1e-15);
  EXPECT_EQ(State.Position[1], (Vec3{0.0, 1.0, 0.999}));
  EXPECT_EQ(State.Position[2], (Vec3{-0.3, 0.0, 0.0}));
}

}  // namespace
