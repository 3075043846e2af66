// Lattice builders: a perfect FCC, BCC or SC crystal filling the unit box.
// Scaled coordinates; the cell edge is a = (c / N)^(1/3) for c atoms per cell,
// which is 1 / NumCellsPerEdge for a consistent state. Every basis is the
// textbook one shifted by half a cell, so all components lie in [0, 1).
// Before: NumCellsPerEdge and NumAtoms are set (the dialog has refused a
// crystal beyond MaxAtoms with RequireCrystalFits). After: LatticeConstant and Position of atoms 1 ... N.
#include "model/lattice.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "io/fatal.h"
#include "io/format.h"
#include "state/simulation_state.h"

namespace {

// Basis offsets in cell edges, relative to the cell centre, in placing order.
constexpr std::array<Vec3, 4> FccBasis{{{0.0, 0.0, 0.0}, {0.0, -0.5, -0.5}, {-0.5, 0.0, -0.5}, {-0.5, -0.5, 0.0}}};
constexpr std::array<Vec3, 2> BccBasis{{{0.0, 0.0, 0.0}, {-0.5, -0.5, -0.5}}};
constexpr std::array<Vec3, 1> ScBasis{{{0.0, 0.0, 0.0}}};

struct Shape {
  std::string_view name;
  int atoms_per_cell;
};
constexpr std::array<Shape, 3> Shapes{{{"FCC", 4}, {"BCC", 2}, {"SC", 1}}};

// In 64-bit arithmetic, so that a huge cell count cannot overflow.
bool CrystalFits(std::int64_t cells, std::int64_t atoms_per_cell) {
  return cells <= MaxAtoms && cells * cells * cells * atoms_per_cell <= MaxAtoms;
}

int MostCellsPerEdge(int atoms_per_cell) {
  int cells = 0;
  while (CrystalFits(cells + 1, atoms_per_cell)) ++cells;
  return cells;
}

std::string_view ShapeName(int atoms_per_cell) {
  for (const Shape& shape : Shapes)
    if (shape.atoms_per_cell == atoms_per_cell) return shape.name;
  return "?";
}

// Cells in z, y, x order with x fastest; the atoms of one cell are consecutive.
void PlaceLattice(std::span<const Vec3> basis) {
  const int n = State.NumCellsPerEdge;
  RequireCrystalFits(n, static_cast<int>(basis.size()));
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

int AtomsPerCellOf(std::string_view shape) {
  for (const Shape& candidate : Shapes) {
    std::string padded(candidate.name);
    padded.resize(4, ' ');
    if (shape == padded) return candidate.atoms_per_cell;
  }
  return 0;
}

void RequireCrystalFits(int cells, int atoms_per_cell) {
  if (CrystalFits(cells < 0 ? 0 : cells, atoms_per_cell)) return;
  std::string message = "lattice " + std::string(ShapeName(atoms_per_cell)) + " with " + FormatFreeInteger(cells) +
                        " cells per edge has more than " + FormatFreeInteger(MaxAtoms) +
                        " atoms, the most the program holds: choose fewer cells per edge (";
  for (const Shape& shape : Shapes) {
    if (&shape != Shapes.data()) message += ", ";
    message += std::string(shape.name) + " up to " + FormatFreeInteger(MostCellsPerEdge(shape.atoms_per_cell));
  }
  Refuse(message + ")");
}

void PlaceFCC() { PlaceLattice(FccBasis); }
void PlaceBCC() { PlaceLattice(BccBasis); }
void PlaceSC() { PlaceLattice(ScBasis); }
