// The pair list leaves out only pairs that the literal loop finds beyond
// the cut-off and inside the table: checked pair by pair after every step
// of hot runs, in the fixed box and in a box that shears and shrinks, and
// the whole trajectory against the literal loop bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "dynamics/constant_pressure.h"
#include "dynamics/constant_volume.h"
#include "geometry/pair_geometry.h"
#include "geometry/table_row.h"
#include "interaction/forces.h"
#include "interaction/pair_kernels.h"
#include "support/crystals.h"
#include "support/fixtures.h"
#include "support/reference_forces.h"

namespace {

struct Scenario {
  const char* name;
  bool constant_pressure;
  double pressure;
  double speed;  // spread of the scaled velocities: hot, so atoms cross the skin often
};

// The 108-atom crystal in its box, deformed by a few per cent in the steps
// below; the growing box ends too large for any pair to be left out, so the
// list turns complete on the way.
constexpr Scenario Scenarios[] = {{"fixed box", false, 0.0, 2.0},
                                  {"squeezed box", true, 1200.0, 1.5},
                                  {"growing box", true, 150.0, 1.5}};

constexpr int Steps = 600;

// Pairs left out of the list, each with its distance by the literal rule.
int CountPairsLeftOutInsideTheCutOff(std::string& first) {
  const PairList& list = State.Pairs.list;
  int wrong = 0;
  for (int i = 0; i < State.NumAtoms; ++i) {
    std::set<int> listed(list.partners.begin() + list.start[i], list.partners.begin() + list.start[i + 1]);
    for (int j = i + 1; j < State.NumAtoms; ++j) {
      if (listed.count(j) != 0) continue;
      const double r = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).r;
      const TableBin bin = LocateTableBin(r, State.r_min, State.r_max, State.Delta_r);
      if (bin.valid && bin.m == 0) continue;
      if (wrong++ == 0) first = std::to_string(i) + "-" + std::to_string(j) + " at r = " + std::to_string(r);
    }
  }
  return wrong;
}

void Step(const Scenario& scenario) {
  if (scenario.constant_pressure)
    ConstantPressureStep(State.TimeStep);
  else
    ConstantVolumeStep(State.TimeStep);
}

void Prepare(const Scenario& scenario) {
  PrepareThermalCrystal(CrystalLattice::FCC, 3, 0.02, scenario.speed);
  State.TargetPressure = scenario.pressure;
}

using PairListTest = ScratchTest;

TEST_F(PairListTest, NoPairLeftOutComesInsideTheCutOff) {
  for (const Scenario& scenario : Scenarios) {
    Prepare(scenario);
    ComputeForces();
    const std::int64_t builds = State.Pairs.list.num_builds;
    int partial_steps = 0;  // steps with pairs left out
    for (int step = 1; step <= Steps; ++step) {
      Step(scenario);
      std::string first;
      ASSERT_EQ(CountPairsLeftOutInsideTheCutOff(first), 0) << scenario.name << ", step " << step << ": " << first;
      partial_steps += !State.Pairs.list.complete;
    }
    EXPECT_GT(partial_steps, Steps / 2) << scenario.name << ": the list should leave pairs out";
    EXPECT_GT(State.Pairs.list.num_builds - builds, 10) << scenario.name << ": the list should be rebuilt often";
    if (scenario.constant_pressure) {
      double deformation = 0.0;
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) deformation = std::max(deformation, std::abs(State.BoxMatrix[a][b] - IdentityMatrix[a][b]));
      EXPECT_GT(deformation, 0.02) << scenario.name << ": the box should deform";
    }
  }
}

bool SameBits(const AtomArray& a, const AtomArray& b, int n) {
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c)
      if (std::bit_cast<std::uint64_t>(a[i][c]) != std::bit_cast<std::uint64_t>(b[i][c])) return false;
  return true;
}

TEST_F(PairListTest, HotRunsFollowTheLiteralLoopBitForBit) {
  for (const Scenario& scenario : Scenarios)
    for (const PairKernels* path : RunnablePairKernels()) {
      Prepare(scenario);
      const SimulationState start = State;
      ReferenceComputeForces();
      for (int step = 0; step < Steps; ++step) ReferenceTimeStep(scenario.constant_pressure);
      const SimulationState expected = State;
      State = start;
      ASSERT_TRUE(UsePairKernels(*path));
      ComputeForces();
      for (int step = 0; step < Steps; ++step) Step(scenario);
      const std::string where = std::string(scenario.name) + ", " + std::string(path->name);
      EXPECT_TRUE(SameBits(State.Position, expected.Position, State.NumAtoms)) << where;
      EXPECT_TRUE(SameBits(State.Velocity, expected.Velocity, State.NumAtoms)) << where;
      EXPECT_EQ(State.BoxMatrix, expected.BoxMatrix) << where;
    }
}

}  // namespace
