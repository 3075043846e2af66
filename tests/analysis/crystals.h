// Small crystals and configurations for the analysis tests: perfect cubic
// lattices in the unit box, thermal displacements and deformed boxes.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "state/simulation_state.h"
#include "test_random.h"

inline const std::vector<Vec3> SimpleCubicBasis{{0.0, 0.0, 0.0}};
inline const std::vector<Vec3> BodyCentredBasis{{0.0, 0.0, 0.0}, {0.5, 0.5, 0.5}};
inline const std::vector<Vec3> FaceCentredBasis{{0.0, 0.0, 0.0}, {0.5, 0.5, 0.0}, {0.5, 0.0, 0.5}, {0.0, 0.5, 0.5}};

inline const Matrix3 UnitBox{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
// Sheared and stretched, as a constant-pressure run may leave it.
inline const Matrix3 DeformedBox{{{1.07, 0.05, -0.03}, {0.02, 0.96, 0.04}, {-0.01, 0.03, 1.11}}};

// Fresh state holding `cells`^3 cells of the basis in the given box
// (scaled coordinates in [0, 1), x cell index fastest).
inline void PlaceCrystal(std::span<const Vec3> basis, int cells, const Matrix3& box = UnitBox) {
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
