// Kinetic energy per atom of the Cartesian velocities h sdot.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "dynamics/kinetic_energy.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

using KineticEnergyTest = SimulationTest;

TEST_F(KineticEnergyTest, CartesianVelocitiesInTheCurrentBox) {
  const struct {
    const char* name;
    std::vector<Vec3> velocities;
    Matrix3 h;
    double e_k;
  } cases[] = {
      {"at rest", {{0, 0, 0}, {0, 0, 0}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.0},
      {"one atom", {{1, 0, 0}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 0.5},
      {"two atoms", {{1, 0, 0}, {0, 2, 0}}, {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 1.25},
      {"stretched box", {{1, 0, 0}}, {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 2.0},
      {"sheared box", {{0, 1, 0}}, {{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, 1.0},  // c = (1, 1, 0)
  };
  for (const auto& c : cases) {
    ResetSimulationState();
    State.NumAtoms = static_cast<int>(c.velocities.size());
    for (int i = 0; i < State.NumAtoms; ++i) State.Velocity[i] = c.velocities[i];
    // The slot after the last atom is never read.
    State.Velocity[State.NumAtoms] = {std::numeric_limits<double>::quiet_NaN(), 1e300, 1e300};
    State.BoxMatrix = c.h;
    EXPECT_EQ(KineticEnergy(), c.e_k) << c.name;
  }
}

// The squares are summed component by component and scaled by 1/N formed
// first: (sum * (1/3)) * 0.5, which differs in the last bit from sum / 6.
TEST_F(KineticEnergyTest, ReciprocalOfNIsFormedFirst) {
  State.NumAtoms = 3;
  State.BoxMatrix = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  State.Velocity[0] = {0.1, 0.2, 0.3};
  State.Velocity[1] = {0.7, -0.4, 0.5};
  State.Velocity[2] = {-0.9, 0.6, 0.8};
  double sum = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) sum = sum + State.Velocity[i][c] * State.Velocity[i][c];
  EXPECT_EQ(KineticEnergy(), sum * (1.0 / 3) * 0.5);
}

}  // namespace
