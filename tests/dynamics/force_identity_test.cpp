// The production force and energy evaluations against the literal
// pair-by-pair reference: the same bits in every field, on every kernel
// path this processor runs, for thermal crystals in the unit box and in a
// deformed moving box, and over whole 500-step trajectories of both runs.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "dynamics/constant_pressure.h"
#include "dynamics/constant_volume.h"
#include "geometry/scalar_lane.h"
#include "interaction/forces.h"
#include "interaction/pair_kernels.h"
#include "support/crystals.h"
#include "support/fixtures.h"
#include "support/reference_forces.h"

namespace {

struct Crystal {
  const char* name;
  CrystalLattice lattice;
  int cells;
  double pressure;  // reduced: the box moves and shears but does not blow up in 500 steps
};

constexpr Crystal Crystals[] = {{"FCC-108", CrystalLattice::FCC, 3, -100.0},
                                {"BCC-128", CrystalLattice::BCC, 4, 1150.0}};

bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// Number of elements whose bits differ (+0 and -0 differ too).
template <typename Rows>
int DifferingBits(const Rows& a, const Rows& b, int rows) {
  int differing = 0;
  for (int i = 0; i < rows; ++i)
    for (int c = 0; c < 3; ++c) differing += !SameBits(a[i][c], b[i][c]);
  return differing;
}

// with_box_history: BoxAccelerationOld too, which only a run with a moving
// box reads (a constant-volume step forms the box terms only before a
// measurement, which reads the pressure tensor).
void ExpectSameForceFields(const SimulationState& expected, const std::string& where, bool with_box_history = true) {
  const int n = expected.NumAtoms;
  EXPECT_EQ(DifferingBits(State.Acceleration, expected.Acceleration, n), 0) << where << ": Acceleration";
  EXPECT_EQ(DifferingBits(State.AccelerationOld, expected.AccelerationOld, n), 0) << where << ": AccelerationOld";
  EXPECT_EQ(DifferingBits(State.PressureTensor, expected.PressureTensor, 3), 0) << where << ": PressureTensor";
  EXPECT_EQ(DifferingBits(State.BoxAcceleration, expected.BoxAcceleration, 3), 0) << where << ": BoxAcceleration";
  if (!with_box_history) return;
  EXPECT_EQ(DifferingBits(State.BoxAccelerationOld, expected.BoxAccelerationOld, 3), 0)
      << where << ": BoxAccelerationOld";
}

void ExpectSameTrajectory(const SimulationState& expected, const std::string& where, bool moving_box) {
  const int n = expected.NumAtoms;
  EXPECT_EQ(DifferingBits(State.Position, expected.Position, n), 0) << where << ": Position";
  EXPECT_EQ(DifferingBits(State.Velocity, expected.Velocity, n), 0) << where << ": Velocity";
  EXPECT_EQ(DifferingBits(State.BoxMatrix, expected.BoxMatrix, 3), 0) << where << ": BoxMatrix";
  EXPECT_EQ(DifferingBits(State.BoxVelocity, expected.BoxVelocity, 3), 0) << where << ": BoxVelocity";
  ExpectSameForceFields(expected, where, moving_box);
}

using ForceIdentityTest = ScratchTest;

// Coordinates exactly on the box's faces, where the kernels for atoms
// strictly inside the box must not be used: of the atoms in the planes
// x = 0, y = 0 and z = 0 (within the jitter), the first two in each go to
// 0 and 1, a whole edge apart in that coordinate (the same plane).
void PutAtomsOnTheFaces() {
  for (int c = 0; c < 3; ++c) {
    int moved = 0;
    for (int atom = 0; atom < State.NumAtoms && moved < 2; ++atom)
      if (std::fabs(MinimumImage(State.Position[atom][c])) < 0.05) State.Position[atom][c] = moved++ == 0 ? 0.0 : 1.0;
  }
}

// A box stretched along one edge and squeezed along another: too long for
// a bound on its pairs from the norms of h, too short for any pair to reach
// twice the cut-off.
void StretchBox() { UseBox({{{1.18, 0.02, 0.0}, {0.0, 0.88, 0.01}, {0.01, 0.0, 1.1}}}); }

enum class BoxShape { Unit, Deformed, Stretched };

TEST_F(ForceIdentityTest, ForcesMatchTheReferenceOnThermalCrystals) {
  for (const Crystal& crystal : Crystals)
    for (const BoxShape box : {BoxShape::Unit, BoxShape::Deformed, BoxShape::Stretched})
      for (const bool faces : {false, true})
        for (const PairKernels* path : RunnablePairKernels()) {
        const char* const box_name = box == BoxShape::Unit       ? " unit box, "
                                     : box == BoxShape::Deformed ? " deformed box, "
                                                                 : " stretched box, ";
        const std::string where = std::string(crystal.name) + box_name + (faces ? "atoms on the faces, " : "") +
                                  std::string(path->name);
        PrepareThermalCrystal(crystal.lattice, crystal.cells, 0.02, 1.0);
        if (faces) PutAtomsOnTheFaces();
        if (box == BoxShape::Deformed) DeformBox();
        if (box == BoxShape::Stretched) StretchBox();
        State.TargetPressure = 0.7;
        State.Acceleration[0] = {1.0, 2.0, 3.0};  // something to save as AccelerationOld
        State.BoxAcceleration[1][2] = 0.25;
        const SimulationState start = State;
        ReferenceComputeForces();
        const SimulationState expected = State;
        State = start;
        ASSERT_TRUE(UsePairKernels(*path));
        ComputeForces();
        ExpectSameForceFields(expected, where);
      }
}

TEST_F(ForceIdentityTest, PotentialEnergyMatchesTheReference) {
  for (const Crystal& crystal : Crystals)
    for (const bool deformed : {false, true})
      for (const PairKernels* path : RunnablePairKernels()) {
        PrepareThermalCrystal(crystal.lattice, crystal.cells, 0.02, 1.0);
        if (deformed) DeformBox();
        State.TargetPressure = 0.7;
        double u_expected = 0.0;
        double pv_expected = 0.0;
        ReferenceComputePotentialEnergy(u_expected, pv_expected);
        ASSERT_TRUE(UsePairKernels(*path));
        double u = 0.0;
        double pv = 0.0;
        ComputePotentialEnergy(u, pv);
        EXPECT_TRUE(SameBits(u, u_expected)) << crystal.name << " " << path->name << ": " << u << " " << u_expected;
        EXPECT_TRUE(SameBits(pv, pv_expected)) << crystal.name << " " << path->name;
      }
}

// 50 measurements 10 steps apart against 500 literal steps from the same
// start, after the same set-up (unit box at rest, W = 20, one evaluation).
void ExpectRunFollowsTheReference(bool constant_pressure) {
  for (const Crystal& crystal : Crystals)
    for (const PairKernels* path : RunnablePairKernels()) {
      const std::string where = std::string(crystal.name) + (constant_pressure ? " CONSTP " : " CONSTV ") +
                                std::string(path->name);
      PrepareThermalCrystal(crystal.lattice, crystal.cells, 0.02, 1.0);
      State.TargetPressure = crystal.pressure;
      State.MeasureInterval = 10;
      State.NumMeasurements = 50;
      const SimulationState start = State;
      ReferenceComputeForces();
      for (int step = 0; step < 500; ++step) ReferenceTimeStep(constant_pressure);
      const SimulationState expected = State;
      State = start;
      ASSERT_TRUE(UsePairKernels(*path));
      double mean_kinetic_energy = 0.0;
      if (constant_pressure) {
        RunConstantPressure(mean_kinetic_energy, true, false, false, false);
      } else {
        RunConstantVolume(mean_kinetic_energy, true, false, false, false);
      }
      ExpectSameTrajectory(expected, where, constant_pressure);
      if (constant_pressure) {
        EXPECT_NE(State.BoxMatrix[0][1], 0.0) << where << ": the box should have moved";
      }
    }
}

TEST_F(ForceIdentityTest, ConstantVolumeTrajectoryMatchesTheReference) { ExpectRunFollowsTheReference(false); }

TEST_F(ForceIdentityTest, ConstantPressureTrajectoryMatchesTheReference) { ExpectRunFollowsTheReference(true); }

}  // namespace
