/*
 * Checks the wave-vector tables that SetupKShells builds from the atom count: how many points and
 * shells there are, their order, and the sign images stored with each point. The fixture builds
 * the tables for 108 atoms before each test, and the parameterised cases rebuild them for other
 * counts. The tests then read the tables from the shared state, where the points of one shell
 * follow those of the shell before.
 */
#include "analysis/k_shells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "state/constants.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

class KShells : public SimulationTest {
 protected:
  // The reset leaves the atom count as the one setting that differs from program start.
  void SetUpFor(int num_atoms) {
    ResetSimulationState();
    State.NumAtoms = num_atoms;
    SetupKShells();
  }
  void SetUp() override {
    SimulationTest::SetUp();
    SetUpFor(108);
  }
};

// Points are counted without their sign images. SC1 has 7: the origin, three along the axes and
// three like (1,1,0), on 3 shells, the last at 2 pi sqrt(2) = 8.885766.
struct ShellCountCase {
  const char* lattice;
  int num_atoms;
  int num_k_points;
  int num_k_shells;
  double largest_radius;
};

class KShellCounts : public KShells, public ::testing::WithParamInterface<ShellCountCase> {};

TEST_P(KShellCounts, MatchTheKnownLattices) {
  const ShellCountCase& c = GetParam();
  SetUpFor(c.num_atoms);
  EXPECT_EQ(State.NumKPoints, c.num_k_points);
  EXPECT_EQ(State.NumKShells, c.num_k_shells);
  ASSERT_EQ(State.KShellMagnitude.size(), static_cast<std::size_t>(c.num_k_shells));
  // The expected radii are given to six decimals, hence half a unit of the last one.
  EXPECT_NEAR(State.KShellMagnitude.back(), c.largest_radius, 5e-7);
  EXPECT_EQ(std::accumulate(State.KShellSize.begin(), State.KShellSize.end(), 0), State.NumKPoints);
  EXPECT_EQ(State.KPointImage.size(), static_cast<std::size_t>(State.NumKPoints));
  EXPECT_EQ(State.KPointImageCount.size(), static_cast<std::size_t>(State.NumKPoints));
  EXPECT_EQ(State.SkPerShell, std::vector<double>(static_cast<std::size_t>(c.num_k_shells), 0.0));
}

INSTANTIATE_TEST_SUITE_P(Lattices, KShellCounts,
                         ::testing::Values(ShellCountCase{"SC1", 1, 7, 3, 8.885766},
                                           ShellCountCase{"FCC1", 4, 20, 7, 15.390598},
                                           ShellCountCase{"SC4", 64, 199, 36, 40.232016},
                                           ShellCountCase{"FCC3", 108, 308, 51, 47.851314},
                                           ShellCountCase{"BCC4", 128, 362, 56, 50.656659}),
                         [](const auto& test) { return std::string(test.param.lattice); });

TEST_F(KShells, RadiiAscendAndEveryPointLiesOnItsShell) {
  // m runs on across the shells and is not reset, since the point table is one list in shell
  // order.
  std::size_t m = 0;
  for (int s = 0; s < State.NumKShells; ++s) {
    if (s > 0) {
      EXPECT_GT(State.KShellMagnitude[s], State.KShellMagnitude[s - 1]);
    }
    for (int p = 0; p < State.KShellSize[s]; ++p, ++m) {
      const Vec3& k = State.KPointImage[m][0];
      EXPECT_NEAR(std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]), State.KShellMagnitude[s], 1e-12);
    }
  }
}

TEST_F(KShells, FirstShellsKeepEnumerationOrder) {
  EXPECT_EQ(State.KShellMagnitude[0], 0.0);
  EXPECT_EQ(State.KShellSize[0], 1);
  EXPECT_EQ(State.KPointImageCount[0], 1);
  EXPECT_EQ(State.KShellMagnitude[1], TwoPiTruncated);
  ASSERT_EQ(State.KShellSize[1], 3);
  // Three points of equal length keep the order x, y, z. Each has one image because k and -k give
  // the same S(k).
  const Vec3 axes[3] = {{TwoPiTruncated, 0, 0}, {0, TwoPiTruncated, 0}, {0, 0, TwoPiTruncated}};
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(State.KPointImage[1 + p][0], axes[p]);
    EXPECT_EQ(State.KPointImageCount[1 + p], 1);
  }
}

// Finds the k-point TwoPiTruncated * n; -1 when it is not listed.
int FindKPoint(const Vec3& n) {
  // Compares the first image exactly, so n must have the signs of the listed point; (-1,1,0) is
  // stored as a second image and would not be found.
  for (int m = 0; m < State.NumKPoints; ++m)
    if (State.KPointImage[m][0] == Vec3{TwoPiTruncated * n[0], TwoPiTruncated * n[1], TwoPiTruncated * n[2]}) return m;
  return -1;
}

TEST_F(KShells, SignImagesCoverTheOtherOctants) {
  const double t = TwoPiTruncated;
  const int m110 = FindKPoint({1, 1, 0});
  // A result of -1 must stop the test here, before it is used as an index.
  ASSERT_GE(m110, 0);
  EXPECT_EQ(State.KPointImageCount[m110], 2);
  EXPECT_EQ(State.KPointImage[m110][1], (Vec3{-t, t, 0}));

  const int m111 = FindKPoint({1, 1, 1});
  ASSERT_GE(m111, 0);
  // Three non-zero components have eight sign choices, and pairing k with -k leaves four. By the
  // same count (1,1,0) has two and (2,0,0) has one.
  EXPECT_EQ(State.KPointImageCount[m111], 4);
  EXPECT_EQ(State.KPointImage[m111][1], (Vec3{-t, t, t}));
  EXPECT_EQ(State.KPointImage[m111][2], (Vec3{t, -t, t}));
  EXPECT_EQ(State.KPointImage[m111][3], (Vec3{t, t, -t}));

  // One zero component: the component after it, cyclically, is negated.
  const int m011 = FindKPoint({0, 1, 1});
  const int m101 = FindKPoint({1, 0, 1});
  ASSERT_GE(m011, 0);
  ASSERT_GE(m101, 0);
  EXPECT_EQ(State.KPointImage[m011][1], (Vec3{0, -t, t}));
  EXPECT_EQ(State.KPointImage[m101][1], (Vec3{t, 0, -t}));

  const int m200 = FindKPoint({2, 0, 0});
  ASSERT_GE(m200, 0);
  EXPECT_EQ(State.KPointImageCount[m200], 1);
}

TEST_F(KShells, SetUpTwiceGivesTheSameTables) {
  // Copies, because the second set-up rewrites the tables in the state. No reset comes between, so
  // entries left from the first run would show up as 616 points in place of 308.
  const auto images = State.KPointImage;
  const auto sizes = State.KShellSize;
  SetupKShells();
  EXPECT_EQ(State.KPointImage, images);
  EXPECT_EQ(State.KShellSize, sizes);
}

}  // namespace
