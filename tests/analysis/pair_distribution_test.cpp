#include "analysis/pair_distribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "io/record_file.h"
#include "state/constants.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

// Two atoms on the x axis in the unit box, on the grid of sigma = 0.2.
class PairDistribution : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    State.NumAtoms = 2;
    State.BoxMatrix = UnitBox;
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

  // g of bin k holding one pair of two atoms.
  double OnePairValue(int k) const {
    const double r_k = State.r_min + (k - 0.5) * State.Delta_r;
    return (2.0 / ((4.0 * State.Delta_r) * FourPiTruncated)) / (r_k * r_k);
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

TEST_F(PairDistribution, CountsAPairInItsBinWithTheNormalisation) {
  const double r = 0.3;
  const GrHistogram histogram = PairAt(r);
  const int k = static_cast<int>(std::trunc((r - State.r_min) * (1.0 / State.Delta_r))) + 1;
  EXPECT_EQ(FilledBin(histogram), k);
  EXPECT_EQ(histogram[k], OnePairValue(k));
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

TEST_F(PairDistribution, PerfectCrystalFillsTheNeighbourShells) {
  PlaceCrystal(FaceCentredBasis, 3);
  State.r_max = 0.5;
  State.r_min = 0.6 * 0.2;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  const GrHistogram histogram = ComputeGrHistogram();
  // 108 * 12 / 2 nearest-neighbour pairs at a / sqrt(2), a = 1/3.
  const double r = (1.0 / 3.0) / std::sqrt(2.0);
  const int k = static_cast<int>(std::trunc((r - State.r_min) * (1.0 / State.Delta_r))) + 1;
  const double r_k = State.r_min + (k - 0.5) * State.Delta_r;
  const double factor = 2.0 / ((108.0 * 108.0 * State.Delta_r) * FourPiTruncated);
  EXPECT_EQ(histogram[k], (factor * 648.0) / (r_k * r_k));
  for (int j = 1; j < k; ++j) EXPECT_EQ(histogram[j], 0.0);
}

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
