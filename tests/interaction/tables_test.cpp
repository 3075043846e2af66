// Potential and force tables of the worked argon crystal (sigma = 0.19726
// supercell edges, 108 atoms) and the interpolation rule on and off the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "interaction/potential_tables.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

class TablesTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    State.Sigma = 0.19726;
    State.NumAtoms = 108;
    BuildPotentialTable();
    BuildForceTable();
  }

  static double Centre(int row) { return State.r_min + (row - 0.5) * State.Delta_r; }
};

// Relative agreement to `digits` significant digits.
void ExpectDigits(double expected, double actual, double digits) {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * std::pow(10.0, -digits)) << "expected " << expected;
}

TEST_F(TablesTest, GridFollowsSigma) {
  EXPECT_EQ(State.r_max, 0.5);
  EXPECT_DOUBLE_EQ(State.r_min, 0.118356);
  ExpectDigits(0.000763288, State.Delta_r, 9);
  ExpectDigits(-0.425912437, State.TailCorrection, 9);
}

TEST_F(TablesTest, RowsMatchReferenceCoefficients) {
  struct Row {
    const char* name;
    const InteractionTable* table;
    int index;
    Vec3 coefficients;
  };
  const Row rows[] = {
      {"potential 1", &State.PotentialTable, 1, {1683.8449963, -174479.651601, 9657540.79234}},
      {"potential 500", &State.PotentialTable, 500, {-0.0150943925466, 0.180582783130, -1.25676519378}},
      {"force 500", &State.ForceTable, 500, {-0.361439515589, 5.75436412464, -51.3644172833}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Vec3& actual = (*row.table)[row.index];
    ExpectDigits(row.coefficients[0], actual[0], 10);
    ExpectDigits(row.coefficients[1], actual[1], 10);
    // Second differences lose digits to cancellation.
    ExpectDigits(row.coefficients[2], actual[2], 8);
  }
}

TEST_F(TablesTest, RowZeroIsEmpty) {
  for (const InteractionTable* table : {&State.PotentialTable, &State.ForceTable}) {
    for (double c : (*table)[0]) EXPECT_EQ(c, 0.0);
  }
}

// The force factor is G = -V'/r, so the potential's slope at a centre must
// be -r G there to the accuracy of the central difference (a few 1e-4).
TEST_F(TablesTest, ForceTableIsMinusSlopeOverDistance) {
  for (int row : {1, 100, 250, 499}) {
    const double r = Centre(row);
    ExpectDigits(-r * State.ForceTable[row][0], State.PotentialTable[row][1], 3);
  }
}

// The offset from the centre is formed anew, so it is zero only up to rounding.
TEST_F(TablesTest, InterpolationAtCentreIsFirstCoefficient) {
  for (int row : {1, 2, 250, 500}) {
    ExpectDigits(State.PotentialTable[row][0], InterpolateTable(State.PotentialTable, Centre(row)), 12);
    ExpectDigits(State.ForceTable[row][0], InterpolateTable(State.ForceTable, Centre(row)), 12);
  }
}

TEST_F(TablesTest, InterpolationFollowsTheQuadratic) {
  const int row = 137;
  const double delta = 0.3 * State.Delta_r;
  const Vec3& t = State.PotentialTable[row];
  EXPECT_DOUBLE_EQ(InterpolateTable(State.PotentialTable, Centre(row) + delta),
                   t[1] * delta + t[0] + delta * delta * t[2]);
}

TEST_F(TablesTest, CutOffGivesZero) {
  for (double r : {0.5, 0.5000001, 0.75, 0.9999999}) {
    EXPECT_EQ(InterpolateTable(State.PotentialTable, r), 0.0) << r;
    EXPECT_EQ(InterpolateTable(State.ForceTable, r), 0.0) << r;
  }
}

TEST_F(TablesTest, BelowGridExtrapolatesOneIntervalThenZero) {
  const double half_below = State.r_min - 0.5 * State.Delta_r;
  const Vec3& t = State.PotentialTable[1];
  const double delta = -State.Delta_r;
  EXPECT_NEAR(InterpolateTable(State.PotentialTable, half_below), t[1] * delta + t[0] + delta * delta * t[2],
              1e-9 * t[0]);
  EXPECT_EQ(InterpolateTable(State.PotentialTable, State.r_min - 1.5 * State.Delta_r), 0.0);
}

TEST_F(TablesTest, DistancesWithoutARowGiveZero) {
  for (double r : {1.0, 2.0, State.r_min - 2.5 * State.Delta_r, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(InterpolateTable(State.PotentialTable, r), 0.0) << r;
  }
}

TEST_F(TablesTest, LowerGridEndMovesWithSigma) {
  State.Sigma = 0.3;
  BuildPotentialTable();
  BuildForceTable();
  EXPECT_DOUBLE_EQ(State.r_min, 0.18);
  EXPECT_EQ(State.r_max, 0.5);
  EXPECT_DOUBLE_EQ(State.Delta_r, (0.5 - 0.18) / 500);
}

using TablesDeathTest = SimulationTest;

// In a unit edge: no grid when 0.6 sigma is not in (0, 0.5), none when its
// twelfth power is below the doubles.
TEST_F(TablesDeathTest, SigmaOutsideTheGridIsRefused) {
  for (double sigma : {0.0, -0.1, 0.84, 1.0, 1e-30})
    EXPECT_EXIT(RequireSigmaFitsTables(sigma, 1.0), ::testing::ExitedWithCode(1), "sigma is") << sigma;
}

}  // namespace
