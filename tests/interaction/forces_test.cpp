// Forces, pressure tensor, box acceleration and potential energy of small
// configurations with known answers (sigma = 0.19726, identity box at rest,
// W = 20), on every pair-kernel path this processor runs; and the
// out-of-table diagnostic of both routines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "interaction/forces.h"
#include "interaction/pair_kernels.h"
#include "interaction/potential_tables.h"
#include "io/console.h"
#include "state/simulation_state.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

// Agreement to 12 significant digits, the precision of the quoted figures.
void ExpectClose(double expected, double actual, const std::string& what = "") {
  EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-11 + 1e-300) << what;
}

// Two or more atoms in the unit box at rest, tables of the argon crystal
// (on the fixture's fresh state, which holds the chosen kernel path).
void PrepareAtoms(std::initializer_list<Vec3> positions) {
  State.Sigma = 0.19726;
  State.NumAtoms = static_cast<int>(positions.size());
  BuildPotentialTable();
  BuildForceTable();
  int atom = 0;
  for (const Vec3& s : positions) State.Position[atom++] = s;
  State.BoxMass = 20.0;
  UseBox(IdentityMatrix);
}

// Every pair-kernel path must give the figures.
class ForcesTest : public SimulationTest, public ::testing::WithParamInterface<const PairKernels*> {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    ASSERT_TRUE(UsePairKernels(*GetParam()));
  }
};

INSTANTIATE_TEST_SUITE_P(Paths, ForcesTest, ::testing::ValuesIn(RunnablePairKernels()),
                         [](const auto& test) { return std::string(test.param->name); });

TEST_P(ForcesTest, TwoAtomsAtTwoTenths) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.3, 0.1, 0.1}});
  ComputeForces();
  ExpectClose(-92.9175098460, State.Acceleration[0][0]);
  ExpectClose(92.9175098460, State.Acceleration[1][0]);
  for (int atom = 0; atom < 2; ++atom) {
    EXPECT_EQ(State.Acceleration[atom][1], 0.0);
    EXPECT_EQ(State.Acceleration[atom][2], 0.0);
  }
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      const std::string element = "(" + std::to_string(a) + ", " + std::to_string(b) + ")";
      if (a == 0 && b == 0) {
        ExpectClose(18.5835019692, State.PressureTensor[a][b], element);
        ExpectClose(0.929175098460, State.BoxAcceleration[a][b], element);
      } else {
        EXPECT_EQ(State.PressureTensor[a][b], 0.0) << element;
        EXPECT_EQ(State.BoxAcceleration[a][b], 0.0) << element;
      }
    }
}

TEST_P(ForcesTest, TwoAtomsPotentialEnergyAndPressureVolume) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.3, 0.1, 0.1}});
  State.TargetPressure = 0.3;
  double u = 0.0;
  double pv = 0.0;
  ComputePotentialEnergy(u, pv);
  ExpectClose(-0.154138831793, u);
  EXPECT_NEAR(State.TailCorrection, -0.00788726735, 1e-11);
  EXPECT_DOUBLE_EQ(pv, 0.15);
}

TEST_P(ForcesTest, PairAcrossTheBoundaryUsesTheNearImage) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.9, 0.1, 0.1}});
  ComputeForces();
  ExpectClose(92.9175098460, State.Acceleration[0][0]);
  ExpectClose(-92.9175098460, State.Acceleration[1][0]);
}

// A separation of exactly +0.5 becomes -0.5 and -0.5 becomes +0.5, so the
// two orders of the same pair push atom 1 the same way. In a box of edge
// 0.8 the pair is 0.4 apart, inside the cut-off.
TEST_P(ForcesTest, HalfEdgeSeparationFlipsSign) {
  PrepareAtoms({{0.75, 0.5, 0.5}, {0.25, 0.5, 0.5}});
  UseBox({{{0.8, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}});
  ComputeForces();
  const double g = InterpolateTable(State.ForceTable, 0.4);
  ASSERT_NE(g, 0.0);
  EXPECT_EQ(State.Acceleration[0][0], g * -0.5);
  State.Position[0][0] = 0.25;
  State.Position[1][0] = 0.75;
  ComputeForces();
  EXPECT_EQ(State.Acceleration[0][0], g * 0.5);
}

TEST_P(ForcesTest, PairBeyondTheCutOffContributesNothing) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.4, 0.4, 0.4}});  // r = 0.3 sqrt 3 = 0.52
  State.TargetPressure = 0.0;
  ComputeForces();
  for (int atom = 0; atom < 2; ++atom)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(State.Acceleration[atom][c], 0.0);
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(State.PressureTensor[a][b], 0.0);
      EXPECT_EQ(State.BoxAcceleration[a][b], 0.0);
    }
  double u = 1.0;
  double pv = 1.0;
  ComputePotentialEnergy(u, pv);
  EXPECT_EQ(u, State.TailCorrection);
  EXPECT_EQ(pv, 0.0);
}

// No pair: the acceleration is the coupling term alone and the tensor the
// kinetic one, c c^T / V with c = h sdot.
TEST_P(ForcesTest, SingleAtomHasOnlyItsOwnTerms) {
  PrepareAtoms({{0.5, 0.5, 0.5}});
  State.Velocity[0] = {1.0, 2.0, 0.0};
  ComputeForces();
  const double identity_tensor[3][3] = {{1, 2, 0}, {2, 4, 0}, {0, 0, 0}};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(State.PressureTensor[a][b], identity_tensor[a][b]);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(State.Acceleration[0][c], 0.0);

  UseBox({{{2.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}},
         {{{1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {0.0, 0.0, 0.0}}});  // coupling element (1, 1) = 1
  ComputeForces();
  EXPECT_EQ(State.Acceleration[0][0], -1.0);
  EXPECT_EQ(State.Acceleration[0][1], 0.0);
  // c = (2, 2, 0), V = 2.
  EXPECT_EQ(State.PressureTensor[0][0], 2.0);
  EXPECT_EQ(State.PressureTensor[0][1], 2.0);
  EXPECT_EQ(State.PressureTensor[1][1], 2.0);
}

TEST_P(ForcesTest, PreviousAccelerationsAreKept) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.3, 0.1, 0.1}});
  State.Acceleration[0] = {1.0, 2.0, 3.0};
  State.BoxAcceleration[2][1] = 4.0;
  ComputeForces();
  EXPECT_EQ(State.AccelerationOld[0], (Vec3{1.0, 2.0, 3.0}));
  EXPECT_EQ(State.BoxAccelerationOld[2][1], 4.0);
  const Vec3 first = State.Acceleration[0];
  ComputeForces();
  EXPECT_EQ(State.AccelerationOld[0], first);
}

// The pair force is minus the slope of the tabulated pair energy, to the
// accuracy of the quadratics (the two tables agree to a few parts in
// 10^4); catches a wrong sign or a lost factor.
TEST_P(ForcesTest, ForceIsMinusTheSlopeOfTheEnergy) {
  for (const double x : {0.13, 0.2, 0.3, 0.45}) {
    PrepareAtoms({{0.1, 0.2, 0.3}, {0.1 + x * 0.6, 0.2 + x * 0.8, 0.3}});
    ComputeForces();
    const double step = 1e-6;
    const auto pair_energy = [](double shift) {
      State.Position[0][0] += shift;
      double u = 0.0;
      double pv = 0.0;
      ComputePotentialEnergy(u, pv);
      State.Position[0][0] -= shift;
      return (u - State.TailCorrection) * 2.0;
    };
    const double slope = (pair_energy(step) - pair_energy(-step)) / (2.0 * step);
    EXPECT_NEAR(State.Acceleration[0][0], -slope, 1e-3 * std::fabs(slope) + 1e-6) << "r = " << x;
  }
}

TEST_P(ForcesTest, PairForcesConserveMomentum) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.3, 0.12, 0.1}, {0.2, 0.3, 0.05}, {0.95, 0.2, 0.15}, {0.5, 0.5, 0.5}});
  ComputeForces();
  for (int c = 0; c < 3; ++c) {
    double sum = 0.0;
    double scale = 0.0;
    for (int atom = 0; atom < State.NumAtoms; ++atom) {
      sum += State.Acceleration[atom][c];
      scale += std::fabs(State.Acceleration[atom][c]);
    }
    EXPECT_NEAR(sum, 0.0, 1e-13 * scale);
  }
}

// The diagnostic goes to the console; the death tests point the console at
// standard error, where they can read it.
using ForcesDeathTest = ForcesTest;

INSTANTIATE_TEST_SUITE_P(Paths, ForcesDeathTest, ::testing::ValuesIn(RunnablePairKernels()),
                         [](const auto& test) { return std::string(test.param->name); });

void ToStandardError() { SetConsoleStreams(std::cin, std::cerr); }

// Box 2.5 I, atoms (0.1, 0.1, 0.1) and (0.5, 0.5, 0.5): r = sqrt 3 >= 2 r_max.
const char* const FarPairDiagnostic =
    "ERROR, BIN # NEGATIVE IN POTENTIAL ROUTINE\n"
    "r      = 1\\.732050807568877[0-9]*\n"
    "rmin   = 0\\.11835[0-9]*\n"
    "rmax   = 0\\.5\n"
    "r / r_max = 3\\.46410161513775[0-9]*\n"
    "1-BIN2    = -2\n"
    "BIN2 = -2\n"
    "Deltar = 0\\.000763288[0-9]*\n"
    "\\( r - r_min \\) / Delta_r= 2114\\.1[0-9]*\n";

void PrepareFarPair() {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.5, 0.5, 0.5}});
  UseBox({{{2.5, 0.0, 0.0}, {0.0, 2.5, 0.0}, {0.0, 0.0, 2.5}}});
}

TEST_P(ForcesDeathTest, EnergyStopsOnAPairBeyondTwiceTheCutOff) {
  PrepareFarPair();
  double u = 0.0;
  double pv = 0.0;
  EXPECT_EXIT((ToStandardError(), ComputePotentialEnergy(u, pv)), ::testing::ExitedWithCode(1),
              std::string(FarPairDiagnostic) +
                  "argonmd: a pair distance of 1\\.732 supercell edges is beyond twice the cut-off: the box grew or "
                  "deformed");
}

TEST_P(ForcesDeathTest, ForcesStopWithTheSameDiagnostic) {
  PrepareFarPair();
  EXPECT_EXIT((ToStandardError(), ComputeForces()), ::testing::ExitedWithCode(1), FarPairDiagnostic);
}

// A box whose shape alone lets a pair reach twice the cut-off: long along
// one edge, or sheared so that only a corner with mixed signs reaches. The
// pair (d = +-1/2 in every coordinate) must be found, not taken for one
// beyond the cut-off.
TEST_P(ForcesDeathTest, PairThatTheBoxShapeTakesBeyondTwiceTheCutOffStops) {
  struct Case {
    const char* name;
    Matrix3 box;
    Vec3 first;
    Vec3 second;
  };
  const Case cases[] = {
      {"long", {{{2.02, 0.0, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.0, 0.1}}}, {0.1, 0.1, 0.1}, {0.6, 0.6, 0.6}},
      {"sheared", {{{1.0, -1.0, 0.0}, {0.0, 0.1, 0.0}, {0.0, 0.0, 0.1}}}, {0.6, 0.1, 0.6}, {0.1, 0.6, 0.1}},
  };
  for (const Case& c : cases) {
    PrepareAtoms({c.first, c.second});
    UseBox(c.box);
    EXPECT_EXIT((ToStandardError(), ComputeForces()), ::testing::ExitedWithCode(1),
                "a pair distance of 1\\.0[0-9]* supercell edges is beyond twice the cut-off")
        << c.name;
  }
}

TEST_P(ForcesDeathTest, AtomsOnTopOfEachOtherHaveNoRow) {
  PrepareAtoms({{0.3, 0.3, 0.3}, {0.6, 0.6, 0.6}, {0.3, 0.3, 0.3}});
  const char* const diagnostic = "ERROR, BIN # NEGATIVE IN POTENTIAL ROUTINE\nr      = 0\n";
  EXPECT_EXIT((ToStandardError(), ComputeForces()), ::testing::ExitedWithCode(1), diagnostic);
  double u = 0.0;
  double pv = 0.0;
  State.CurrentStep = 7;  // a time step brought them there
  EXPECT_EXIT((ToStandardError(), ComputePotentialEnergy(u, pv)), ::testing::ExitedWithCode(1),
              "argonmd: two atoms came closer than 0\\.6 sigma \\(a pair distance of 0 supercell edges\\).*: the "
              "time step is probably too large");
  State.CurrentStep = 0;  // a run's set-up: no time step did
  EXPECT_EXIT((ToStandardError(), ComputePotentialEnergy(u, pv)), ::testing::ExitedWithCode(1),
              "argonmd: two atoms are closer than 0\\.6 sigma .*before the run's first time step: the density and "
              "sigma pack the atoms too closely");
}

TEST_P(ForcesDeathTest, DistanceThatIsNotANumberHasNoRow) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {std::numeric_limits<double>::quiet_NaN(), 0.1, 0.1}});
  EXPECT_EXIT((ToStandardError(), ComputeForces()), ::testing::ExitedWithCode(1),
              "ERROR, BIN # NEGATIVE IN POTENTIAL ROUTINE\nr      = NaN\n");
  EXPECT_EXIT((ToStandardError(), ComputeForces()), ::testing::ExitedWithCode(1),
              "argonmd: a pair distance of NaN supercell edges left the potential table: the positions overflowed");
}

// A grid whose last interval ends short of r_max leaves a sliver below the
// cut-off whose row number is 501.
TEST_P(ForcesDeathTest, RowAbove500StopsWithItsOwnLine) {
  PrepareAtoms({{0.1, 0.1, 0.1}, {0.5999, 0.1, 0.1}});
  State.Delta_r = (State.r_max - State.r_min) / 500.5;
  double u = 0.0;
  double pv = 0.0;
  const char* const stop =
      "^ERROR BIN # IS LARGER THAN 500\nargonmd: a pair distance of 0.4999 supercell edges fell past the end of "
      "the potential table; choose a smaller time step\n$";
  EXPECT_EXIT((ToStandardError(), ComputePotentialEnergy(u, pv)), ::testing::ExitedWithCode(1), stop);
  EXPECT_EXIT((ToStandardError(), ComputeForces()), ::testing::ExitedWithCode(1), stop);
}

}  // namespace
