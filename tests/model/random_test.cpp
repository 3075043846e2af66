// The 32-bit wrapping congruential generator and its normal deviates.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "model/random.h"
#include "model/velocities.h"
#include "state/simulation_state.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { SeedRandNum(); }
  void TearDown() override { ResetSimulationState(); }
};

TEST_F(RandomTest, StatesWrapInThirtyTwoBits) {
  EXPECT_EQ(RandomState(), 1998);
  // The second state is where the wrapped product departs from the textbook
  // sequence (which would give 1744831988).
  const std::int32_t expected[] = {33580386,   1744831726,  -649878206,  -401174514,
                                   558597922,  -443234002,  -1960580350, -484847538};
  for (std::int32_t state : expected) {
    UniformRandNum();
    EXPECT_EQ(RandomState(), state);
  }
}

TEST_F(RandomTest, UniformDeviateIsStateOverTwoToThe31) {
  EXPECT_DOUBLE_EQ(UniformRandNum(), 0.0156370857730508);
  EXPECT_EQ(UniformRandNum() * 2147483648.0, 1744831726.0);
}

TEST_F(RandomTest, NegativeStateGivesTheDeviateOfItsMagnitude) {
  UniformRandNum();
  UniformRandNum();
  EXPECT_NEAR(UniformRandNum(), 0.302623121999, 1e-12);
  EXPECT_EQ(RandomState(), -649878206);
  // The step is odd in the state, so opposite states give equal deviates.
  for (std::int32_t state : {649878206, 2147483646, 127774, 1}) {
    SetRandomState(state);
    const double positive = UniformRandNum();
    SetRandomState(-state);
    EXPECT_EQ(UniformRandNum(), positive) << state;
  }
}

TEST_F(RandomTest, DeviatesStayBelowOneAtTheExtremeStates) {
  for (std::int32_t state : {2147483646, -2147483646, 2147483647 / 16807 + 1}) {
    SetRandomState(state);
    const double u = UniformRandNum();
    EXPECT_GE(u, 0.0);
    EXPECT_LT(u, 1.0);
    EXPECT_GE(RandomState(), -2147483646);
    EXPECT_LE(RandomState(), 2147483646);
  }
}

TEST_F(RandomTest, GaussFillsFromTheLastElement) {
  struct Case {
    std::vector<double> expected;
    std::int32_t state_after;
  };
  const Case cases[] = {
      {{0.597854716405, -2.66426648119, 1.10358683526}, -401174514},
      {{1.10358683526}, 1744831726},
      {{-2.66426648119, 1.10358683526}, 1744831726},
      {{}, 1998},
  };
  for (const Case& c : cases) {
    SeedRandNum();
    std::vector<double> x(c.expected.size(), 99.0);
    GaussRandNum_1D(x);
    SCOPED_TRACE(c.expected.size());
    for (std::size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], c.expected[i], 1e-11) << "element " << i + 1;
    EXPECT_EQ(RandomState(), c.state_after);
  }
}

// The first pair from the seed: rho = 2.88378566918, u2 = 0.812500587665,
// so the cosine and sine reproduce rho from the truncated 2 pi angle.
TEST_F(RandomTest, PairLiesOnTheCircleOfRadiusRho) {
  std::array<double, 2> x{};
  GaussRandNum_1D(x);
  EXPECT_NEAR(std::hypot(x[0], x[1]), 2.88378566918, 1e-11);
}

TEST_F(RandomTest, SeedStartsTheGeneratorAndIsKept) {
  SeedRandNum(7);
  EXPECT_EQ(RandomState(), 7);
  EXPECT_EQ(State.Seed, 7);
  // 7 * 16807 does not wrap: the textbook first step.
  UniformRandNum();
  EXPECT_EQ(RandomState(), 117649);
  SeedRandNum();
  EXPECT_EQ(State.Seed, 1998);
}

// Non-zero states whose steps reach the zero state through the 32-bit wrap,
// with the number of the step that gets there; the states are the backward
// chain from 0 (each state's one predecessor is its wrapped product times
// the inverse of 16807 modulo 2^32).
struct ZeroCase {
  std::int32_t seed;
  int zero_at;
};

TEST_F(RandomTest, DrawingAheadFindsTheStepThatReachesZero) {
  const ZeroCase cases[] = {{868985321, 1},    {-868985321, 1},  {1045132817, 2},
                            {1164019631, 10},  {1369518337, 800}, {1138377449, 801}};
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.seed);
    SetRandomState(c.seed);
    for (int draw = 1; draw < c.zero_at; ++draw) {
      UniformRandNum();
      ASSERT_NE(RandomState(), 0) << "draw " << draw;
    }
    EXPECT_EQ(UniformRandNum(), 0.0) << "the deviate whose logarithm a normal pair would take";
    EXPECT_EQ(RandomState(), 0);
    UniformRandNum();
    EXPECT_EQ(RandomState(), 0) << "zero stays zero";

    SetRandomState(5);
    EXPECT_EQ(FirstDrawReachingZero(c.seed, c.zero_at), c.zero_at);
    EXPECT_EQ(FirstDrawReachingZero(c.seed, c.zero_at - 1), 0) << "beyond the draws looked at";
    EXPECT_EQ(RandomState(), 5) << "looking ahead leaves the generator alone";
  }
  // The classic seed and the ends of the seed range are safe for the
  // largest thermal start.
  for (const std::int32_t seed : {ClassicSeed, LowestSeed, HighestSeed})
    EXPECT_EQ(FirstDrawReachingZero(seed, ThermalStartDraws(MaxAtoms)), 0) << seed;
}

}  // namespace
