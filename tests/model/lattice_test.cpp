// Lattice builders: atom order, positions and cell edge of small crystals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/lattice.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

class LatticeTest : public SimulationTest {
 protected:
  // A builder takes no arguments, so the counts have to be in State before `place` runs. The atom
  // count is cells cubed times atoms per cell: three FCC cells per edge give 27 * 4 = 108.
  static void Build(void (*place)(), int cells, int atoms_per_cell) {
    State.NumCellsPerEdge = cells;
    State.NumAtoms = cells * cells * cells * atoms_per_cell;
    place();
  }
  // Atoms are numbered from 1 here and in the failure messages, while Position is indexed from 0.
  static void ExpectAtom(int atom, const Vec3& expected) {
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(State.Position[atom - 1][c], expected[c], 1e-15) << "atom " << atom << " component " << c;
    }
  }
};

struct PlacedAtom {
  int atom;
  Vec3 position;
};

// `atoms` may be a sample of the crystal: the SC case lists five of its eight atoms, enough to pin
// the step along each axis and the far corner.
struct LatticeCase {
  const char* name;
  void (*place)();
  int cells;
  int atoms_per_cell;
  std::vector<PlacedAtom> atoms;
};

// The shifted bases, the x index running fastest and the atoms of one cell
// kept together.
TEST_F(LatticeTest, PlacesAtomsInCellOrder) {
  // With two SC cells per edge, x advances by one atom, y by two and z by four, so atom 5 is the
  // first with z = 0.75. BCC puts two atoms in each cell, so atom 3 opens the second cell along x.
  const LatticeCase cases[] = {
      {"FCC 1", PlaceFCC, 1, 4,
       {{1, {0.5, 0.5, 0.5}}, {2, {0.5, 0.0, 0.0}}, {3, {0.0, 0.5, 0.0}}, {4, {0.0, 0.0, 0.5}}}},
      {"SC 2", PlaceSC, 2, 1,
       {{1, {0.25, 0.25, 0.25}}, {2, {0.75, 0.25, 0.25}}, {3, {0.25, 0.75, 0.25}}, {5, {0.25, 0.25, 0.75}},
        {8, {0.75, 0.75, 0.75}}}},
      {"BCC 2", PlaceBCC, 2, 2,
       {{1, {0.25, 0.25, 0.25}}, {2, {0.0, 0.0, 0.0}}, {3, {0.75, 0.25, 0.25}}, {4, {0.5, 0.0, 0.0}}}},
  };
  for (const LatticeCase& lattice : cases) {
    SCOPED_TRACE(lattice.name);
    ResetSimulationState();
    Build(lattice.place, lattice.cells, lattice.atoms_per_cell);
    EXPECT_DOUBLE_EQ(State.LatticeConstant, 1.0 / lattice.cells);
    for (const PlacedAtom& placed : lattice.atoms) ExpectAtom(placed.atom, placed.position);
  }
}

TEST_F(LatticeTest, ThreeCellFccFillsTheUnitBox) {
  Build(PlaceFCC, 3, 4);
  EXPECT_NEAR(State.LatticeConstant, 1.0 / 3.0, 1e-15);
  // The last atom is the fourth of cell (2, 2, 2): its offset of half a cell along z gives 2/3 +
  // 1/6 = 5/6.
  ExpectAtom(108, {2.0 / 3.0, 2.0 / 3.0, 5.0 / 6.0});
  for (int i = 0; i < 108; ++i) {
    for (double s : State.Position[i]) {
      EXPECT_GE(s, 0.0) << "atom " << i + 1;
      EXPECT_LT(s, 1.0) << "atom " << i + 1;
    }
  }
  // Index 108 is the first entry past the crystal and has to stay zero.
  for (double s : State.Position[108]) EXPECT_EQ(s, 0.0);
}

// No two atoms of any crystal coincide: a wrong basis or index would stack them.
TEST_F(LatticeTest, AtomsAreDistinct) {
  struct Case {
    void (*place)();
    int cells;
    int atoms_per_cell;
  };
  for (const Case& lattice : {Case{PlaceFCC, 3, 4}, Case{PlaceBCC, 4, 2}, Case{PlaceSC, 5, 1}}) {
    ResetSimulationState();
    Build(lattice.place, lattice.cells, lattice.atoms_per_cell);
    // The closest pair of the three lattices is the FCC one, at the cell edge over the square root
    // of 2. Half of that leaves a wide margin for rounding, yet stacked atoms at distance 0 still
    // fail.
    const double min_separation = 0.5 * State.LatticeConstant / std::sqrt(2.0);
    for (int i = 0; i < State.NumAtoms; ++i) {
      for (int j = i + 1; j < State.NumAtoms; ++j) {
        double d2 = 0.0;
        for (int c = 0; c < 3; ++c) {
          const double d = State.Position[i][c] - State.Position[j][c];
          d2 += d * d;
        }
        ASSERT_GE(std::sqrt(d2), min_separation * (1.0 - 1e-12)) << "atoms " << i + 1 << " and " << j + 1;
      }
    }
  }
}

TEST_F(LatticeTest, NoCellsPlaceNoAtom) {
  Build(PlaceFCC, 0, 4);
  for (double s : State.Position[0]) EXPECT_EQ(s, 0.0);
}

using LatticeDeathTest = LatticeTest;

// The counts are set by hand because the builder itself must run inside EXPECT_EXIT, whose child
// process takes the exit. 4 * 4 * 4 cells of four atoms make 256, above the limit of 200.
TEST_F(LatticeDeathTest, CrystalBeyondCapacityIsRefused) {
  State.NumCellsPerEdge = 4;
  State.NumAtoms = 256;
  EXPECT_EXIT(PlaceFCC(), ::testing::ExitedWithCode(1), "lattice FCC with 4 cells per edge has more than 200 atoms");
}

}  // namespace
