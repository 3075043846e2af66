// The box of a run in the state record: the reset, and the stop on a box
// that cannot be inverted, naming the step.
#include <gtest/gtest.h>

#include <limits>

#include "dynamics/box.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

using BoxTest = SimulationTest;

// Starts from a box with values that differ from the reset state, so a field that ResetBox forgets
// would show. The inverse and the coupling are recomputed afterwards from the reset box; the
// coupling is zero because the box velocity is.
TEST_F(BoxTest, ResetGivesTheUnitCubeAtRest) {
  State.BoxMatrix = {{{2, 1, 0}, {0, 3, 0}, {0, 0, 1}}};
  State.BoxVelocity[0][1] = 0.5;
  State.BoxAcceleration[2][2] = 0.25;
  State.BoxAccelerationOld[1][0] = 7.0;
  ResetBox();
  InvertBox();
  ComputeMetricCoupling();
  EXPECT_EQ(State.BoxMatrix, IdentityMatrix);
  EXPECT_EQ(State.BoxVelocity, Matrix3{});
  EXPECT_EQ(State.BoxAcceleration, Matrix3{});
  EXPECT_EQ(State.BoxAccelerationOld[1][0], 7.0);  // not the reset's business
  EXPECT_EQ(State.BoxMatrixInverse, IdentityMatrix);
  EXPECT_EQ(State.MetricCoupling, Matrix3{});
}

TEST_F(BoxTest, InverseAndCouplingOfTheStateBox) {
  State.BoxMatrix = {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  State.BoxVelocity = {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}};
  InvertBox();
  ComputeMetricCoupling();
  EXPECT_EQ(State.BoxMatrixInverse[0][0], 0.5);
  // Agrees with G^-1 dG/dt for G = h^T h: here G = 4 and dG/dt = 2 * 2 * 1 = 4, so the ratio is 1.
  EXPECT_EQ(State.MetricCoupling[0][0], 1.0);
}

using BoxDeathTest = BoxTest;

TEST_F(BoxDeathTest, SingularBoxStopsNamingTheStep) {
  // The second row is twice the first, so the determinant 1 * 4 - 2 * 2 is exactly 0, without
  // rounding.
  State.BoxMatrix = {{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}};
  State.CurrentStep = 17;
  EXPECT_EXIT(InvertBox(), ::testing::ExitedWithCode(1), "step 17.*determinant is 0");
}

TEST_F(BoxDeathTest, BoxThatIsNotFiniteStops) {
  // Each entry is finite, but the product 1e200 * 1e200 overflows to infinity.
  State.BoxMatrix = {{{1e200, 0, 0}, {0, 1e200, 0}, {0, 0, 1}}};
  EXPECT_EXIT(InvertBox(), ::testing::ExitedWithCode(1), "step 0.*determinant is Infinity");
  // The exit above happened in a child process, so the test goes on here with its own state
  // intact.
  State.BoxMatrix[1][1] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EXIT(InvertBox(), ::testing::ExitedWithCode(1), "determinant is NaN");
}

}  // namespace
