// The reduced units and reduced values in laboratory units. Inside the
// program the length unit is the supercell edge (not sigma), the energy unit
// epsilon, the mass unit the particle mass and the time unit
// L sqrt(m / epsilon). Every output that shows a laboratory value converts
// here.
#pragma once

#include "state/constants.h"
#include "state/simulation_state.h"

// EnergyUnit, LengthUnit, MassUnit, TimeUnit and PressureUnit in SI from
// Epsilon (K), SupercellEdge (Angstrom) and ParticleMass (u).
void DeriveUnitSystem();

// An energy in epsilon, in Kelvin (energy / Boltzmann constant).
inline double KelvinOf(double energy) { return energy * State.Epsilon; }

// A time in TimeUnit, in picoseconds and in femtoseconds.
inline double PicosecondsOf(double time) { return time * State.TimeUnit * 1e12; }
inline double FemtosecondsOf(double time) { return time * State.TimeUnit * 1e15; }

// A pressure in epsilon per cubic supercell edge, in bar.
inline double BarOf(double pressure) { return pressure * State.PressureUnit / 1e5; }

// sigma^3 in cubic supercell edges, (sigma sigma) sigma: a pressure times it
// is in epsilon / sigma^3, a number density times it rho sigma^3.
inline double SigmaCubed() { return State.Sigma * State.Sigma * State.Sigma; }

// Pressures of condensed Lennard-Jones phases, in epsilon / sigma^3, stay
// below this: the static FCC crystal at a reduced density of 2 has 545
// (from its lattice sums), and its thermal pressure at 10 epsilon, the
// hottest the run dialog takes without a warning, is some 150 more.
inline constexpr double HighestCondensedPressure = 1000.0;

// A length in supercell edges and a volume in cubic supercell edges, in
// Angstrom and cubic Angstrom.
inline double AngstromOf(double length) { return length * State.SupercellEdge; }
inline double CubicAngstromOf(double volume) {
  const double edge = State.SupercellEdge;
  return volume * (edge * edge * edge);
}

// A number density typed in cm^-3 is held in Angstrom^-3; this gives the
// typed value back (to the last digit or so).
inline double PerCubicCentimetreOf(double density) { return density / DensityPerCubicCentimetre; }

// The simulated time of measurement m (1, 2, ...) since its run started, in
// TimeUnit: m MeasureInterval steps of TimeStep. The product is formed in
// double, where it cannot pass the range of an int.
inline double MeasurementTime(int m) { return static_cast<double>(m) * State.MeasureInterval * State.TimeStep; }
