// Box reset, inverse by cofactors and metric coupling on boxes with known
// answers, and the stop on a box that cannot be inverted.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "dynamics/box.h"
#include "dynamics/current_step.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

constexpr Matrix3 Identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

class BoxTest : public SimulationTest {
 protected:
  void TearDown() override {
    SimulationTest::TearDown();
    SetCurrentStep(0);
  }
};

TEST_F(BoxTest, ResetGivesTheUnitCubeAtRest) {
  State.BoxMatrix = {{{2, 1, 0}, {0, 3, 0}, {0, 0, 1}}};
  State.BoxVelocity[0][1] = 0.5;
  State.BoxAcceleration[2][2] = 0.25;
  State.BoxAccelerationOld[1][0] = 7.0;
  ResetBox();
  InvertBox();
  ComputeMetricCoupling();
  EXPECT_EQ(State.BoxMatrix, Identity);
  EXPECT_EQ(State.BoxVelocity, Matrix3{});
  EXPECT_EQ(State.BoxAcceleration, Matrix3{});
  EXPECT_EQ(State.BoxAccelerationOld[1][0], 7.0);  // not the reset's business
  EXPECT_EQ(State.BoxMatrixInverse, Identity);
  EXPECT_EQ(State.MetricCoupling, Matrix3{});
}

TEST_F(BoxTest, InverseByCofactors) {
  const struct {
    const char* name;
    Matrix3 h;
    Matrix3 inverse;
  } cases[] = {
      {"stretched", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"sheared", {{{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, -0.5, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"permuted", {{{0, 0, 2}, {1, 0, 0}, {0, 4, 0}}}, {{{0, 1, 0}, {0, 0, 0.25}, {0.5, 0, 0}}}},
  };
  for (const auto& c : cases) {
    State.BoxMatrix = c.h;
    InvertBox();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(State.BoxMatrixInverse[i][j], c.inverse[i][j]) << c.name << " (" << i << ", " << j << ")";
  }
}

TEST_F(BoxTest, InverseOfAGeneralBoxTimesTheBoxIsTheIdentity) {
  State.BoxMatrix = {{{1.04, 0.03, -0.02}, {0.01, 0.97, 0.04}, {-0.03, 0.02, 1.01}}};
  InvertBox();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double product = 0.0;
      for (int k = 0; k < 3; ++k) product += State.BoxMatrix[i][k] * State.BoxMatrixInverse[k][j];
      EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-15);
    }
}

TEST_F(BoxTest, MetricCouplingOfAMovingBox) {
  const struct {
    const char* name;
    Matrix3 h;
    Matrix3 hdot;
    double coupling11;
  } cases[] = {
      {"unit box, hdot11 = 0.1", Identity, {{{0.1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 0.2},
      {"h = diag(2, 1, 1), hdot11 = 1", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 1.0},
  };
  for (const auto& c : cases) {
    State.BoxMatrix = c.h;
    State.BoxVelocity = c.hdot;
    InvertBox();
    ComputeMetricCoupling();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(State.MetricCoupling[i][j], i == 0 && j == 0 ? c.coupling11 : 0.0) << c.name;
  }
}

// A rigid rotation rate of the box leaves the metric unchanged: G^-1 Gdot = 0.
TEST_F(BoxTest, RotatingBoxHasNoCoupling) {
  State.BoxMatrix = Identity;
  State.BoxVelocity = {{{0, -0.3, 0}, {0.3, 0, 0}, {0, 0, 0}}};
  InvertBox();
  ComputeMetricCoupling();
  EXPECT_EQ(State.MetricCoupling, Matrix3{});
}

using BoxDeathTest = BoxTest;

TEST_F(BoxDeathTest, SingularBoxStopsNamingTheStep) {
  State.BoxMatrix = {{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}};
  SetCurrentStep(17);
  EXPECT_EXIT(InvertBox(), ::testing::ExitedWithCode(1), "step 17.*determinant is 0");
}

TEST_F(BoxDeathTest, BoxThatIsNotFiniteStops) {
  State.BoxMatrix = {{{1e200, 0, 0}, {0, 1e200, 0}, {0, 0, 1}}};
  EXPECT_EXIT(InvertBox(), ::testing::ExitedWithCode(1), "step 0.*determinant is Infinity");
  State.BoxMatrix[1][1] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EXIT(InvertBox(), ::testing::ExitedWithCode(1), "determinant is NaN");
}

}  // namespace
