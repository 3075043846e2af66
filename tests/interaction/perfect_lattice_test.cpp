// Perfect cubic lattices at rest (FCC, BCC, simple cubic) in the unit box:
// by symmetry every atom feels zero force and the pressure tensor is
// isotropic; the energy per atom and the pressure are those of a lattice sum
// over the infinite crystal, written out here from the Lennard-Jones pair
// energy V(r) = 4 [(sigma/r)^12 - (sigma/r)^6] without tables or images.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "interaction/forces.h"
#include "interaction/potential_tables.h"
#include "state/simulation_state.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

constexpr double Sigma = 0.19726;
constexpr double CutOff = 0.5;  // half the unit box

struct LatticeCase {
  const char* name;
  const std::vector<Vec3>* basis;
  int cells;
};

void PrintTo(const LatticeCase& lattice, std::ostream* out) { *out << lattice.name; }

// Three cells of each: no lattice site lies at exactly the cut-off, where
// the infinite sum and the tables could disagree on a pair.
const LatticeCase Lattices[] = {
    {"FCC", &FaceCentredBasis, 3},
    {"BCC", &BodyCentredBasis, 3},
    {"SimpleCubic", &SimpleCubicBasis, 3},
};

// Sums over the sites R != 0 of the infinite lattice with |R| < CutOff, seen
// from a site (every site of these lattices sees the same surroundings).
struct LatticeSums {
  double energy = 0.0;  // sum of V(|R|)
  double virial = 0.0;  // sum of -|R| V'(|R|) = 48 (sigma/r)^12 - 24 (sigma/r)^6
  // The same sums of absolute terms, against which rounding and table
  // errors are measured.
  double energy_scale = 0.0;
  double virial_scale = 0.0;
  double nearest_force = 0.0;  // |V'| at the nearest neighbour
};

LatticeSums SumOverTheLattice(const LatticeCase& lattice) {
  const double a = 1.0 / lattice.cells;
  const int reach = lattice.cells;  // cells enough to cover the cut-off sphere
  LatticeSums sums;
  double nearest = CutOff;
  for (int i = -reach; i <= reach; ++i)
    for (int j = -reach; j <= reach; ++j)
      for (int k = -reach; k <= reach; ++k)
        for (const Vec3& b : *lattice.basis) {
          const double x = a * (i + b[0]);
          const double y = a * (j + b[1]);
          const double z = a * (k + b[2]);
          const double r = std::sqrt(x * x + y * y + z * z);
          if (r == 0.0 || r >= CutOff) continue;
          const double s6 = std::pow(Sigma / r, 6);
          const double s12 = s6 * s6;
          sums.energy += 4.0 * (s12 - s6);
          sums.virial += 48.0 * s12 - 24.0 * s6;
          sums.energy_scale += 4.0 * (s12 + s6);
          sums.virial_scale += 48.0 * s12 + 24.0 * s6;
          if (r < nearest) {
            nearest = r;
            sums.nearest_force = std::fabs(48.0 * s12 - 24.0 * s6) / r;
          }
        }
  return sums;
}

class PerfectLattice : public SimulationTest, public ::testing::WithParamInterface<LatticeCase> {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    PlaceCrystal(*GetParam().basis, GetParam().cells);
    State.Sigma = Sigma;
    BuildPotentialTable();
    BuildForceTable();
    State.BoxMass = 20.0;
    UseBox(IdentityMatrix);
    ComputeForces();
  }
};

INSTANTIATE_TEST_SUITE_P(Lattices, PerfectLattice, ::testing::ValuesIn(Lattices),
                         [](const auto& test) { return std::string(test.param.name); });

// Each neighbour's pull is cancelled by the one opposite; what is left is
// the rounding of a sum of terms as large as the nearest neighbour's force.
TEST_P(PerfectLattice, NoAtomFeelsAForce) {
  const double scale = SumOverTheLattice(GetParam()).nearest_force;
  ASSERT_GT(scale, 1.0);
  for (int i = 0; i < State.NumAtoms; ++i)
    for (int c = 0; c < 3; ++c)
      ASSERT_NEAR(State.Acceleration[i][c], 0.0, 1e-12 * scale) << "atom " << i << ", component " << c;
}

// Energy per atom: half the lattice sum (each pair shared by two atoms) and
// the pairs beyond the cut-off at the mean density rho = N,
// (8/3) pi rho sigma^3 [(sigma/rc)^9 / 3 - (sigma/rc)^3]. The quadratic
// rows of the tables are off by a few parts in 10^8 of the summed terms
// here (their third-order remainder); 1e-6 leaves room and still sees a
// lost pair, a lost tail or a factor two.
TEST_P(PerfectLattice, EnergyIsTheLatticeSum) {
  const LatticeSums sums = SumOverTheLattice(GetParam());
  const double rho = State.NumAtoms;
  const double sc3 = std::pow(Sigma / CutOff, 3);
  const double tail = (8.0 / 3.0) * std::numbers::pi * rho * std::pow(Sigma, 3) * (sc3 * sc3 * sc3 / 3.0 - sc3);
  double u = 0.0;
  double pv = 0.0;
  ComputePotentialEnergy(u, pv);
  EXPECT_NEAR(State.TailCorrection, tail, 1e-9 * std::fabs(tail));
  EXPECT_NEAR(u, 0.5 * sums.energy + tail, 1e-6 * sums.energy_scale);
  EXPECT_LT(u, 0.0) << "a bound crystal";
}

// At rest the pressure is the virial alone, P = (rho / 6) sum -r V'(r),
// the same on every axis, with no shear: equal to rounding, and the virial
// to the accuracy of the force table (parts in 10^7 of the summed terms).
TEST_P(PerfectLattice, PressureTensorIsIsotropicAndTheVirial) {
  const LatticeSums sums = SumOverTheLattice(GetParam());
  const double rho = State.NumAtoms;
  const double pressure = rho / 6.0 * sums.virial;
  const double scale = rho / 6.0 * sums.virial_scale;
  const Matrix3& p = State.PressureTensor;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) {
      if (a == b) {
        EXPECT_NEAR(p[a][a], p[0][0], 1e-13 * scale) << "axis " << a;
        EXPECT_NEAR(p[a][a], pressure, 2e-6 * scale) << "axis " << a;
      } else {
        EXPECT_NEAR(p[a][b], 0.0, 1e-13 * scale) << "shear " << a << b;
      }
    }
}

}  // namespace
