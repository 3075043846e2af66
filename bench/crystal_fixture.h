// Thermal argon crystals for the tests and benchmarks of the dynamics: a
// perfect FCC or BCC lattice in the unit box, each atom displaced at random
// by up to `jitter` box edges per component, with Gaussian scaled
// velocities of spread `speed`, the tables of sigma = 0.19726 (argon in a
// 3-cell FCC supercell) and the box reset. Deterministic for a seed.
#pragma once

#include <random>

#include "dynamics/box.h"
#include "interaction/potential_tables.h"
#include "state/periodic.h"
#include "state/simulation_state.h"

enum class CrystalLattice { FCC, BCC };

inline void PrepareThermalCrystal(CrystalLattice lattice, int cells, double jitter, double speed,
                                  unsigned seed = 1998) {
  ResetSimulationState();
  const Vec3 fcc[4] = {{0.0, 0.0, 0.0}, {0.5, 0.5, 0.0}, {0.5, 0.0, 0.5}, {0.0, 0.5, 0.5}};
  const Vec3 bcc[2] = {{0.0, 0.0, 0.0}, {0.5, 0.5, 0.5}};
  const Vec3* basis = lattice == CrystalLattice::FCC ? fcc : bcc;
  const int per_cell = lattice == CrystalLattice::FCC ? 4 : 2;
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> shift(-jitter, jitter);
  std::normal_distribution<double> gauss(0.0, speed);
  int atom = 0;
  for (int z = 0; z < cells; ++z)
    for (int y = 0; y < cells; ++y)
      for (int x = 0; x < cells; ++x)
        for (int b = 0; b < per_cell; ++b, ++atom) {
          const Vec3 cell{double(x), double(y), double(z)};
          for (int c = 0; c < 3; ++c) {
            State.Position[atom][c] = WrapCoordinate((cell[c] + basis[b][c] + 0.25) / cells + shift(random));
            State.Velocity[atom][c] = gauss(random);
          }
        }
  State.NumAtoms = atom;
  State.Sigma = 0.19726;
  BuildPotentialTable();
  BuildForceTable();
  State.TimeStep = 0.001;
  State.BoxMass = 20.0;
  ResetBox();
  InvertBox();
  ComputeMetricCoupling();
}

// A sheared, stretched box in motion, with its inverse and coupling.
inline void DeformBox() {
  State.BoxMatrix = {{{1.04, 0.03, -0.02}, {0.01, 0.97, 0.04}, {-0.03, 0.02, 1.01}}};
  State.BoxVelocity = {{{0.02, -0.01, 0.005}, {0.003, -0.015, 0.01}, {-0.004, 0.006, 0.012}}};
  InvertBox();
  ComputeMetricCoupling();
}
