// Small crystals and configurations for the tests and benchmarks: perfect
// cubic lattices in a given box, thermal displacements, deformed boxes, and
// thermal argon crystals ready for the dynamics. Scaled coordinates in
// [0, 1); deterministic for a seed.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "geometry/box.h"
#include "interaction/potential_tables.h"
#include "geometry/scalar_lane.h"
#include "state/simulation_state.h"
#include "test_random.h"

inline const std::vector<Vec3> SimpleCubicBasis{{0.0, 0.0, 0.0}};
inline const std::vector<Vec3> BodyCentredBasis{{0.0, 0.0, 0.0}, {0.5, 0.5, 0.5}};
inline const std::vector<Vec3> FaceCentredBasis{{0.0, 0.0, 0.0}, {0.5, 0.5, 0.0}, {0.5, 0.0, 0.5}, {0.0, 0.5, 0.5}};

// Sheared and stretched, as a constant-pressure run may leave it.
inline const Matrix3 DeformedBox{{{1.07, 0.05, -0.03}, {0.02, 0.96, 0.04}, {-0.01, 0.03, 1.11}}};

// The box h moving at hdot, with its inverse and metric coupling, and no box
// acceleration yet (h must be invertible).
inline void UseBox(const Matrix3& h, const Matrix3& hdot = {}) {
  State.BoxMatrix = h;
  State.BoxVelocity = hdot;
  State.BoxAcceleration = {};
  State.BoxMatrixInverse = InvertBoxMatrix(h).inverse;
  State.MetricCoupling = MetricCoupling(h, hdot, State.BoxMatrixInverse);
}

// Fresh state holding `cells`^3 cells of the basis in the given box
// (scaled coordinates in [0, 1), x cell index fastest).
inline void PlaceCrystal(std::span<const Vec3> basis, int cells, const Matrix3& box = IdentityMatrix) {
  ResetSimulationState();
  State.NumCellsPerEdge = cells;
  State.NumAtoms = static_cast<int>(basis.size()) * cells * cells * cells;
  State.BoxMatrix = box;
  std::size_t i = 0;
  for (int cz = 0; cz < cells; ++cz)
    for (int cy = 0; cy < cells; ++cy)
      for (int cx = 0; cx < cells; ++cx)
        for (const Vec3& b : basis) {
          State.Position[i] = {(cx + b[0]) / cells, (cy + b[1]) / cells, (cz + b[2]) / cells};
          ++i;
        }
}

// Moves every atom by a pseudo-random amount of up to `amplitude` per
// component (scaled units) and folds it back into [0, 1).
inline void DisplaceAtoms(double amplitude, std::uint64_t seed = 12345) {
  TestRandom random(seed);
  for (int i = 0; i < State.NumAtoms; ++i)
    for (double& s : State.Position[static_cast<std::size_t>(i)]) {
      s += amplitude * (2.0 * random.Uniform() - 1.0);
      s -= std::floor(s);
    }
}

enum class CrystalLattice { FCC, BCC };

// Fresh state for the dynamics: a FCC or BCC lattice in the unit box, its
// sites a quarter cell off the corners, each atom displaced at random by up
// to `jitter` box edges per component, with Gaussian scaled velocities of
// spread `speed`, the tables of sigma = 0.19726 (argon in a 3-cell FCC
// supercell), time step 0.001 and the box reset (W = 20).
inline void PrepareThermalCrystal(CrystalLattice lattice, int cells, double jitter, double speed,
                                  std::uint64_t seed = 1998) {
  ResetSimulationState();
  const std::vector<Vec3>& basis = lattice == CrystalLattice::FCC ? FaceCentredBasis : BodyCentredBasis;
  TestRandom random(seed);
  int atom = 0;
  for (int z = 0; z < cells; ++z)
    for (int y = 0; y < cells; ++y)
      for (int x = 0; x < cells; ++x)
        for (const Vec3& b : basis) {
          const Vec3 cell{double(x), double(y), double(z)};
          for (int c = 0; c < 3; ++c) {
            const double shift = jitter * (2.0 * random.Uniform() - 1.0);
            State.Position[atom][c] = WrapCoordinate((cell[c] + b[c] + 0.25) / cells + shift);
            State.Velocity[atom][c] = speed * random.Normal();
          }
          ++atom;
        }
  State.NumAtoms = atom;
  State.Sigma = 0.19726;
  BuildPotentialTable();
  BuildForceTable();
  State.TimeStep = 0.001;
  State.BoxMass = 20.0;
  UseBox(IdentityMatrix);
}

// A sheared, stretched box in motion, with its inverse and coupling.
inline void DeformBox() {
  UseBox({{{1.04, 0.03, -0.02}, {0.01, 0.97, 0.04}, {-0.03, 0.02, 1.01}}},
         {{{0.02, -0.01, 0.005}, {0.003, -0.015, 0.01}, {-0.004, 0.006, 0.012}}});
}
