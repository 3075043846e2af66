// The system definition dialog: lattice, density, Lennard-Jones parameters
// and mass; derives the supercell edge (Angstrom), the number of atoms and
// the reduced unit system (length = supercell edge, energy = epsilon, mass =
// particle mass), then places the atoms.
//
// Values the program cannot compute with are refused with one console line
// right after the answer that decides them, before any per-atom array is
// written past the cleared capacity.
#include "app/system_dialog.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "io/console.h"
#include "io/fatal.h"
#include "io/format.h"
#include "model/lattice.h"
#include "state/constants.h"
#include "state/simulation_state.h"

namespace {

[[noreturn]] void Refuse(const std::string& line) {
  WriteLine(line);
  StopProgram(ExitRefused);
}

void ClearAtomArrays() {
  State.Position = {};
  State.Velocity = {};
  State.Acceleration = {};
  State.AccelerationOld = {};
}

// Atoms per unit cell of an accepted shape, 0 for any other text.
double AtomsPerCellOf(const std::string& shape) {
  if (shape == "SC  ") return 1.0;
  if (shape == "BCC ") return 2.0;
  if (shape == "FCC ") return 4.0;
  return 0.0;
}

void CheckCellCount(int cells) {
  if (cells < 1)
    Refuse("Number of unit cells per edge is " + FormatFreeInteger(cells) + ": it must be at least 1");
}

// The atom count in 64-bit arithmetic, so that a huge cell count cannot overflow.
void CheckAtomCount(int cells, double atoms_per_cell) {
  const std::int64_t n = cells;
  const bool too_many = n > MaxAtoms || n * n * n * static_cast<std::int64_t>(atoms_per_cell) > MaxAtoms;
  if (too_many)
    Refuse("Lattice " + State.PlacementMethod.substr(0, State.PlacementMethod.find(' ')) + " with " +
           FormatFreeInteger(cells) + " cells per edge has more than " + FormatFreeInteger(MaxAtoms) +
           " atoms: at most " + FormatFreeInteger(MaxAtoms) +
           " fit (FCC up to 3, BCC up to 4, SC up to 5 cells per edge)");
}

void CheckPositive(double value, const std::string& name) {
  if (!(value > 0.0)) Refuse(name + " is " + FormatFreeReal(value) + ": it must be positive");
}

void CheckSupercell(double density_typed) {
  if (!(State.Density > 0.0) || !std::isfinite(State.SupercellEdge) || !(State.SupercellEdge > 0.0))
    Refuse("Density is " + FormatFreeReal(density_typed) +
           " cm**(-3): it must be positive and give a finite supercell");
}

// The tabulation grid runs from 0.6 sigma (reduced) to 0.5 and must not be empty.
void CheckSigma(double sigma) {
  CheckPositive(sigma, "Sigma");
  if (!(0.6 * (sigma / State.SupercellEdge) < 0.5))
    Refuse("Sigma is " + FormatFreeReal(sigma) + " Angstrom: 0.6 sigma must be below half the supercell edge, " +
           FormatFreeReal(0.5 * State.SupercellEdge) + " Angstrom");
}

void DeriveUnits() {
  State.MassUnit = State.ParticleMass * AtomicMassUnit;
  State.EnergyUnit = State.Epsilon * BoltzmannConstant;
  State.LengthUnit = State.SupercellEdge * Angstrom;
  State.TimeUnit = State.LengthUnit * std::sqrt(State.MassUnit / State.EnergyUnit);
  State.PressureUnit = State.EnergyUnit / (State.LengthUnit * State.LengthUnit * State.LengthUnit);
}

void PlaceAtoms() {
  if (State.PlacementMethod == "SC  ") PlaceSC();
  else if (State.PlacementMethod == "BCC ") PlaceBCC();
  else PlaceFCC();
}

}  // namespace

void DefineSystem() {
  ClearAtomArrays();

  WriteLine("How many unit cells are along each edge of Supercell?");
  State.NumCellsPerEdge = ReadInteger("an integer number of unit cells per edge");
  CheckCellCount(State.NumCellsPerEdge);

  WriteLine("What is the initial lattice shape?");
  WriteLine(" FCC BCC SC");
  State.PlacementMethod = ReadText(4, "the lattice shape (FCC, BCC or SC)");

  WriteLine("What is the density in the system ( in terms of cm**(-3) ?");
  const double density_typed = ReadReal("a real number for the density in cm**(-3)");
  State.Density = density_typed;

  State.AtomsPerCell = AtomsPerCellOf(State.PlacementMethod);
  if (State.AtomsPerCell == 0.0) Refuse("Variable PlacementMethod has unacceptable value");
  CheckAtomCount(State.NumCellsPerEdge, State.AtomsPerCell);
  CheckPositive(density_typed, "Density");

  State.Density = State.Density * DensityPerCubicCentimetre;
  const int cells = State.NumCellsPerEdge;
  State.SupercellEdge = std::pow(static_cast<double>(cells * cells * cells) * State.AtomsPerCell / State.Density,
                                 1.0 / 3.0);
  CheckSupercell(density_typed);

  WriteLine("What is sigma for the LJ potential?");
  State.Sigma = ReadReal("a real number for sigma in Angstrom");
  CheckSigma(State.Sigma);
  WriteLine("What is the value of epsilon in LJ potential (in Kelvin) ?");
  State.Epsilon = ReadReal("a real number for epsilon in Kelvin");
  CheckPositive(State.Epsilon, "Epsilon");
  WriteLine("What is the mass of the particle? (Atomic Units)");
  State.ParticleMass = ReadReal("a real number for the mass in atomic mass units");
  CheckPositive(State.ParticleMass, "Mass");

  State.Sigma = State.Sigma / State.SupercellEdge;
  DeriveUnits();
  State.NumAtoms = cells * cells * cells * static_cast<int>(State.AtomsPerCell);
  PlaceAtoms();
}
