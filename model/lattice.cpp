// Lattice builders: a perfect FCC, BCC or SC crystal filling the unit box.
// Scaled coordinates; the cell edge is a = (c / N)^(1/3) for c atoms per cell,
// which is 1 / NumCellsPerEdge for a consistent state. Every basis is the
// textbook one shifted by half a cell, so all components lie in [0, 1).
// Before: NumCellsPerEdge and NumAtoms are set (the dialog keeps NumAtoms
// within MaxAtoms). After: LatticeConstant and Position of atoms 1 ... N.
#include "model/lattice.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "io/fatal.h"
#include "state/simulation_state.h"

namespace {

// Basis offsets in cell edges, relative to the cell centre, in placing order.
constexpr std::array<Vec3, 4> FccBasis{{{0.0, 0.0, 0.0}, {0.0, -0.5, -0.5}, {-0.5, 0.0, -0.5}, {-0.5, -0.5, 0.0}}};
constexpr std::array<Vec3, 2> BccBasis{{{0.0, 0.0, 0.0}, {-0.5, -0.5, -0.5}}};
constexpr std::array<Vec3, 1> ScBasis{{{0.0, 0.0, 0.0}}};

// The per-atom arrays hold MaxAtoms entries; a larger crystal must never be
// written (the dialog refuses it first).
void RequireCapacity(int cells, std::size_t atoms_per_cell) {
  const std::int64_t n = cells < 0 ? 0 : cells;
  if (n > MaxAtoms || n * n * n * static_cast<std::int64_t>(atoms_per_cell) > MaxAtoms) {
    FailWithMessage("the crystal has more atoms than the per-atom arrays can hold", ExitRefused);
  }
}

// Cells in z, y, x order with x fastest; the atoms of one cell are consecutive.
void PlaceLattice(std::span<const Vec3> basis) {
  const int n = State.NumCellsPerEdge;
  RequireCapacity(n, basis.size());
  const double atoms_per_cell = static_cast<double>(basis.size());
  const double a = std::pow(atoms_per_cell / State.NumAtoms, 1.0 / 3.0);
  State.LatticeConstant = a;
  int atom = 0;
  for (int k = 0; k < n; ++k) {
    for (int j = 0; j < n; ++j) {
      for (int i = 0; i < n; ++i) {
        const Vec3 centre{(i + 0.5) * a, (j + 0.5) * a, (k + 0.5) * a};
        for (const Vec3& offset : basis) {
          Vec3& position = State.Position[atom++];
          for (int c = 0; c < 3; ++c) position[c] = centre[c] + a * offset[c];
        }
      }
    }
  }
}

}  // namespace

void PlaceFCC() { PlaceLattice(FccBasis); }
void PlaceBCC() { PlaceLattice(BccBasis); }
void PlaceSC() { PlaceLattice(ScBasis); }
