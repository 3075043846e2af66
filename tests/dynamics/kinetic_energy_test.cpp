// Kinetic energy per atom, (1/N) sum m |v|^2 / 2 with m = 1, of the Cartesian
// velocities v = h sdot.
#include "dynamics/kinetic_energy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "state/simulation_state.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

using KineticEnergyTest = SimulationTest;

void SetVelocities(const std::vector<Vec3>& velocities, const Matrix3& h) {
  ResetSimulationState();
  State.NumAtoms = static_cast<int>(velocities.size());
  for (int i = 0; i < State.NumAtoms; ++i) State.Velocity[i] = velocities[static_cast<std::size_t>(i)];
  // The slot after the last atom is never read.
  State.Velocity[State.NumAtoms] = {std::numeric_limits<double>::quiet_NaN(), 1e300, 1e300};
  State.BoxMatrix = h;
}

TEST_F(KineticEnergyTest, CartesianVelocitiesInTheCurrentBox) {
  const struct {
    const char* name;
    std::vector<Vec3> velocities;
    Matrix3 h;
    double e_k;
  } cases[] = {
      {"at rest", {{0, 0, 0}, {0, 0, 0}}, IdentityMatrix, 0.0},
      {"one atom", {{1, 0, 0}}, IdentityMatrix, 0.5},
      {"two atoms: the mean of 1/2 and 2", {{1, 0, 0}, {0, 2, 0}}, IdentityMatrix, 1.25},
      {"stretched box", {{1, 0, 0}}, {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, 2.0},
      {"sheared box", {{0, 1, 0}}, {{{1, 1, 0}, {0, 1, 0}, {0, 0, 1}}}, 1.0},  // v = (1, 1, 0)
  };
  for (const auto& c : cases) {
    SetVelocities(c.velocities, c.h);
    EXPECT_EQ(KineticEnergy(), c.e_k) << c.name;
  }
}

// A rotated box turns the velocities without changing their lengths:
// |(0.3, 0.4, 1.2)|^2 = 1.69 and |(0, 0.5, 0)|^2 = 0.25, so e_k = 0.485.
TEST_F(KineticEnergyTest, RotatedBoxKeepsTheSpeeds) {
  const double c = std::cos(0.7);
  const double s = std::sin(0.7);
  const Matrix3 rotation{{{c, -s, 0.0}, {s, c, 0.0}, {0.0, 0.0, 1.0}}};
  SetVelocities({{0.3, 0.4, 1.2}, {0.0, 0.5, 0.0}}, rotation);
  EXPECT_NEAR(KineticEnergy(), 0.485, 1e-15);
}

}  // namespace
