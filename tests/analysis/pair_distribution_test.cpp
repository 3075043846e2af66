#include "analysis/pair_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/scalar_lane.h"
#include "interaction/pair_kernels.h"
#include "io/record_file.h"
#include "support/crystals.h"
#include "support/fixtures.h"
#include "support/reference_pair_distribution.h"
#include "support/test_random.h"

namespace {

// Two atoms on the x axis in the unit box, on the grid of sigma = 0.2.
class PairDistribution : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    State.NumAtoms = 2;
    State.BoxMatrix = IdentityMatrix;
    State.r_max = 0.5;
    State.r_min = 0.6 * 0.2;
    State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  }

  // The histogram of atoms at (0, 0, 0) and (x, 0, 0).
  GrHistogram PairAt(double x) {
    State.Position[0] = {0.0, 0.0, 0.0};
    State.Position[1] = {x, 0.0, 0.0};
    return ComputeGrHistogram();
  }

  // Lower edge of bin k: the bins tile [r_min, r_max) in steps of Delta_r.
  static double BinStart(int k) { return State.r_min + (k - 1) * State.Delta_r; }

  // Neighbours per atom closer than r: rho times the integral of
  // g 4 pi r^2 dr over the bins (midpoint rule), rho = N in the unit box.
  static double NeighboursWithin(const GrHistogram& histogram, double r) {
    double integral = 0.0;
    for (int k = 1; k <= NumGridIntervals; ++k) {
      const double centre = BinStart(k) + 0.5 * State.Delta_r;
      if (centre < r) integral += histogram[k] * 4.0 * std::numbers::pi * centre * centre * State.Delta_r;
    }
    return State.NumAtoms * integral;
  }
  // The one bin that holds a pair, or 0 when every bin is empty.
  static int FilledBin(const GrHistogram& histogram) {
    int filled = 0;
    for (int k = 1; k <= NumGridIntervals; ++k)
      if (histogram[k] != 0.0) {
        EXPECT_EQ(filled, 0) << "second filled bin " << k;
        filled = k;
      }
    return filled;
  }
};

// With two atoms each has one neighbour, wherever the pair sits.
TEST_F(PairDistribution, CountsAPairInItsBinAsOneNeighbourEach) {
  for (const double r : {0.13, 0.3, 0.4999}) {
    const GrHistogram histogram = PairAt(r);
    const int k = FilledBin(histogram);
    ASSERT_NE(k, 0) << r;
    EXPECT_LE(BinStart(k), r);
    EXPECT_LT(r, BinStart(k + 1));
    EXPECT_NEAR(NeighboursWithin(histogram, State.r_max), 1.0, 1e-9) << r;
  }
}

TEST_F(PairDistribution, UsesTheMinimumImage) {
  // 0.1 and 0.9 are 0.2 apart through the boundary.
  State.Position[0] = {0.1, 0.0, 0.0};
  State.Position[1] = {0.9, 0.0, 0.0};
  const GrHistogram across = ComputeGrHistogram();
  EXPECT_EQ(across, PairAt(0.2));
  EXPECT_NE(FilledBin(across), 0);
}

TEST_F(PairDistribution, HalfABoxEitherWayIsTheSameDistance) {
  // A shorter box keeps the half-edge separation on the grid.
  State.BoxMatrix[0][0] = 0.8;
  State.Position[0] = {0.25, 0.0, 0.0};
  State.Position[1] = {0.75, 0.0, 0.0};
  const GrHistogram minus_half = ComputeGrHistogram();
  std::swap(State.Position[0], State.Position[1]);
  EXPECT_EQ(ComputeGrHistogram(), minus_half);
  EXPECT_NE(FilledBin(minus_half), 0);
}

TEST_F(PairDistribution, DiscardsPairsOffTheGrid) {
  struct Case {
    const char* what;
    double x;
    int bin;  // 0: discarded
  };
  const Case cases[] = {
      {"exactly r_max", 0.5, 0},
      {"just below r_max", 0.5 - 1e-9, NumGridIntervals},
      {"within one Delta_r below r_min", State.r_min - 0.5 * State.Delta_r, 1},
      {"further below r_min", State.r_min - 1.5 * State.Delta_r, 0},
      {"coincident atoms", 0.0, 0},
  };
  for (const Case& c : cases) {
    const GrHistogram histogram = PairAt(c.x);
    EXPECT_EQ(FilledBin(histogram), c.bin) << c.what;
    EXPECT_EQ(histogram[0], c.bin == 0 ? 1.0 : 0.0) << c.what;
  }
}

TEST_F(PairDistribution, DistancesFollowTheCurrentBox) {
  const GrHistogram unit_box = PairAt(0.3);
  State.BoxMatrix[0][0] = 1.5;
  EXPECT_EQ(PairAt(0.2), unit_box);
}

TEST_F(PairDistribution, OneAtomGivesAnEmptyRecord) {
  State.NumAtoms = 1;
  const GrHistogram histogram = ComputeGrHistogram();
  for (int k = 1; k <= NumGridIntervals; ++k) EXPECT_EQ(histogram[k], 0.0);
}

// The first shell of FCC holds 12 neighbours at a / sqrt 2 (a = 1/3 here),
// the second 6 at a: thermal displacements spread the peak over many bins,
// but the count up to the gap between the shells stays 12.
TEST_F(PairDistribution, FirstPeakOfFaceCentredCubicHoldsTwelveNeighbours) {
  PlaceCrystal(FaceCentredBasis, 3);
  DisplaceAtoms(0.004);
  State.r_max = 0.5;
  State.r_min = 0.6 * 0.2;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  const GrHistogram histogram = ComputeGrHistogram();
  const double a = 1.0 / 3.0;
  const double gap = 0.5 * (a / std::sqrt(2.0) + a);
  EXPECT_NEAR(NeighboursWithin(histogram, 0.2), 0.0, 1e-12) << "nothing inside the first shell";
  EXPECT_NEAR(NeighboursWithin(histogram, gap), 12.0, 1e-8);
  EXPECT_NEAR(NeighboursWithin(histogram, 0.37), 18.0, 1e-8);
}

// An ideal gas: N atoms placed uniformly at random. Each atom sees the other
// N - 1 spread evenly, at density (N - 1) / V, while g is normalised to N / V:
// g = (N - 1) / N at every r, here 0.9. The mean over the bins (bin 1, which
// also gathers the distances up to one Delta_r below r_min, left out) and
// over many configurations agrees within four of its standard errors.
TEST_F(PairDistribution, UniformRandomPositionsGiveNMinusOneOverN) {
  constexpr int Atoms = 10;
  constexpr int Configurations = 4000;
  State.NumAtoms = Atoms;
  TestRandom random(2718);
  double sum = 0.0;
  double sum_of_squares = 0.0;
  for (int configuration = 0; configuration < Configurations; ++configuration) {
    for (int i = 0; i < Atoms; ++i) State.Position[i] = {random.Uniform(), random.Uniform(), random.Uniform()};
    const GrHistogram histogram = ComputeGrHistogram();
    double mean = 0.0;
    for (int k = 2; k <= NumGridIntervals; ++k) mean += histogram[k];
    mean /= NumGridIntervals - 1;
    sum += mean;
    sum_of_squares += mean * mean;
  }
  const double mean = sum / Configurations;
  const double variance = (sum_of_squares / Configurations - mean * mean) * Configurations / (Configurations - 1);
  const double error = std::sqrt(variance / Configurations);
  EXPECT_LT(error, 0.01);
  EXPECT_NEAR(mean, (Atoms - 1.0) / Atoms, 4.0 * error);
}

// Configurations where every pair path must give the pair loop's counts bit
// for bit: thermal crystals in the unit and in a sheared box, pairs exactly
// at r_max and at the grid's lower edge, a dense random gas, and a crystal
// drifting step by step across the box's faces.
struct GrConfiguration {
  const char* name;
  void (*place)();
};

void SetGrid(double r_min) {
  State.r_max = 0.5;
  State.r_min = r_min;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
}

class PairDistributionPaths : public SimulationTest, public ::testing::WithParamInterface<GrConfiguration> {};

TEST_P(PairDistributionPaths, EveryPairPathCountsAsThePairLoop) {
  for (const PairKernels* kernels : RunnablePairKernels()) {
    GetParam().place();
    ASSERT_TRUE(UsePairKernels(*kernels));
    for (int step = 0; step < 40; ++step) {
      EXPECT_EQ(ComputeGrHistogram(), ReferenceGrHistogram()) << kernels->name << ", step " << step;
      for (int i = 0; i < State.NumAtoms; ++i)
        for (double& s : State.Position[static_cast<std::size_t>(i)]) s = WrapCoordinate(s + 0.003 * ((i % 3) - 1.0));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, PairDistributionPaths,
    ::testing::Values(GrConfiguration{"ThermalCrystal",
                                      [] {
                                        PlaceCrystal(FaceCentredBasis, 3);
                                        DisplaceAtoms(0.02);
                                        SetGrid(0.12);
                                      }},
                      GrConfiguration{"ShearedBox",
                                      [] {
                                        PlaceCrystal(BodyCentredBasis, 4, DeformedBox);
                                        DisplaceAtoms(0.01);
                                        SetGrid(0.1);
                                      }},
                      // Spacing 0.5 = r_max and 0.25 = r_min: distances on both edges.
                      GrConfiguration{"PairsOnTheGridEdges",
                                      [] {
                                        PlaceCrystal(SimpleCubicBasis, 4);
                                        SetGrid(0.25);
                                      }},
                      GrConfiguration{"DenseRandomGas",
                                      [] {
                                        PlaceCrystal(SimpleCubicBasis, 5);
                                        TestRandom random(99);
                                        for (int i = 0; i < State.NumAtoms; ++i)
                                          State.Position[static_cast<std::size_t>(i)] = {
                                              random.Uniform(), random.Uniform(), random.Uniform()};
                                        SetGrid(0.05);
                                      }}),
    [](const auto& test) { return std::string(test.param.name); });

class SampleGrFile : public ScratchTest {};

TEST_F(SampleGrFile, AppendsOneRecordOfTheBinsPerSample) {
  PlaceCrystal(SimpleCubicBasis, 2);
  State.r_max = 0.5;
  State.r_min = 0.12;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  SampleGr();
  const GrHistogram first = ComputeGrHistogram();
  State.Position[0] = {0.1, 0.2, 0.3};
  SampleGr();
  const GrHistogram second = ComputeGrHistogram();

  EXPECT_EQ(ReadWholeFile("g_r").size(), 2u * (4 + 8 * NumGridIntervals + 4));
  std::vector<double> rows(2 * NumGridIntervals);
  ASSERT_EQ(ReadRecords("g_r", NumGridIntervals, rows), 2);
  EXPECT_TRUE(std::equal(first.begin() + 1, first.end(), rows.begin()));
  EXPECT_TRUE(std::equal(second.begin() + 1, second.end(), rows.begin() + NumGridIntervals));
}

}  // namespace
