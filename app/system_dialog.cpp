// The system definition dialog: lattice, density, Lennard-Jones parameters
// and mass; derives the supercell edge (Angstrom), the number of atoms and
// the reduced unit system (length = supercell edge, energy = epsilon, mass =
// particle mass), then places the atoms.
//
// A value the program cannot compute with is refused (one "argonmd:" line,
// exit 1) right after the answer that decides it, before any per-atom array
// is written past the cleared capacity. The lattice and the tables check
// their own limits; the dialog only asks them early.
#include "app/system_dialog.h"

#include <cmath>
#include <string>
#include <string_view>

#include "interaction/potential_tables.h"
#include "io/console.h"
#include "io/fatal.h"
#include "io/format.h"
#include "model/lattice.h"
#include "state/constants.h"
#include "state/simulation_state.h"
#include "state/units.h"

namespace {

// Reduced densities rho sigma^3 of condensed Lennard-Jones phases, from
// the dilute liquid to a strongly compressed crystal.
constexpr double LeastCondensedDensity = 0.05;
constexpr double MostCondensedDensity = 2.0;

void ClearAtomArrays() {
  State.Position = {};
  State.Velocity = {};
  State.Acceleration = {};
  State.AccelerationOld = {};
}

void CheckCellCount(int cells) {
  if (cells < 1)
    Refuse("the number of unit cells per edge is " + FormatFreeInteger(cells) + ": it must be at least 1");
}

// The classic refusal of a shape stays on the console as it is; the line on
// standard error says what to type instead.
// `beside_cells`: what followed the number of cells on its line, where a
// shape written there ("3 FCC") is ignored and every answer after it comes
// a line early.
void CheckShape(const std::string& beside_cells) {
  if (State.AtomsPerCell != 0.0) return;
  WriteLine("Variable PlacementMethod has unacceptable value");
  std::string shape_beside = beside_cells;
  shape_beside.resize(4, ' ');
  const std::string hint = beside_cells.size() <= 3 && AtomsPerCellOf(shape_beside) != 0
                               ? " (the shape " + beside_cells + " stands beside the number of cells, where the "
                                 "rest of a line is ignored: one answer a line)"
                               : "";
  Refuse("the lattice shape \"" + MessageText(State.PlacementMethod) +
         "\" is not FCC, BCC or SC: type one of them in capitals" + hint);
}

void CheckPositive(double value, std::string_view name, std::string_view unit, std::string_view example) {
  if (!(value > 0.0))
    Refuse(std::string(name) + " is " + FormatFreeReal(value) + " " + std::string(unit) + ": it must be positive (" +
           std::string(example) + ")");
}

void CheckSupercell(double density_typed) {
  if (!(State.Density > 0.0) || !std::isfinite(State.SupercellEdge) || !(State.SupercellEdge > 0.0))
    Refuse("the density is " + FormatFreeReal(density_typed) +
           " cm**(-3): it must be positive and give a finite supercell (argon: 2.12e22 atoms per cm**3)");
}

// `origin` names the answers and the verb ("epsilon 1e-318 K gives"),
// `trouble` what goes wrong with the unit.
[[noreturn]] void RefuseUnit(double unit, std::string_view name, std::string_view si, std::string_view origin,
                             std::string_view trouble) {
  Refuse(std::string(origin) + " " + std::string(name) + " unit of " + MessageReal(unit) + " " + std::string(si) +
         ", " + std::string(trouble) + ": choose values nearer to argon's " +
         "(sigma 3.405 Angstrom, epsilon 119.8 K, mass 39.948 u, density 2.12e22 cm**(-3))");
}

// Every unit must be a positive finite number, or each value converted with
// it is 0, infinite or not a number.
void CheckUnit(double unit, std::string_view name, std::string_view si, std::string_view origin) {
  if (std::isfinite(unit) && unit > 0.0) return;
  RefuseUnit(unit, name, si, origin, "which the program cannot compute with");
}

// The measurement converts the pressure to bar through Pascals, so the
// pressures of a condensed phase must stay finite in Pascals; a huge
// epsilon leaves that range before its pressure unit does. A pressure of
// epsilon / sigma^3 is 1 / Sigma^3 in the program's units.
void CheckCondensedPressureUnit(const std::string& origin) {
  const double highest = HighestCondensedPressure / SigmaCubed();
  if (std::isfinite(BarOf(highest))) return;
  RefuseUnit(State.PressureUnit, "a pressure", "Pa", origin,
             "in which the pressure of a condensed phase (up to " + MessageReal(HighestCondensedPressure) +
                 " epsilon/sigma^3) overflows");
}

void CheckUnits(double density_typed, double sigma_typed) {
  const std::string epsilon = "epsilon " + FormatFreeReal(State.Epsilon) + " K";
  const std::string sigma = "sigma " + FormatFreeReal(sigma_typed) + " Angstrom";
  const std::string mass = "mass " + FormatFreeReal(State.ParticleMass) + " u";
  const std::string density = "density " + FormatFreeReal(density_typed) + " cm**(-3)";
  CheckUnit(State.EnergyUnit, "an energy", "J", epsilon + " gives");
  CheckUnit(State.MassUnit, "a mass", "kg", mass + " gives");
  CheckUnit(State.LengthUnit, "a length", "m", density + " gives");
  CheckUnit(State.TimeUnit, "a time", "s", epsilon + ", " + mass + " and " + density + " give");
  CheckUnit(State.PressureUnit, "a pressure", "Pa", epsilon + " and " + density + " give");
  CheckCondensedPressureUnit(epsilon + ", " + sigma + " and " + density + " give");
}

// Below the least of any atom's (helium: 2.6 Angstrom, 10.2 K; hydrogen:
// 1.008 u), so most likely typed in another unit (nm or m; J, eV or kJ/mol;
// kg or g).
constexpr double LeastAtomicSigma = 1.0;
constexpr double LeastAtomicEpsilon = 5.0;
constexpr double LeastAtomicMass = 1.0;
// A number density in cm**(-3) of a condensed phase is some 1e22; one this
// small is a mass density, one this large a number density per m**3.
constexpr double MostMassDensity = 1e6;
constexpr double LeastDensityPerCubicMetre = 1e25;

// Which answer most likely left the condensed phases, and in which unit.
std::string DensityUnitHint(double density_typed, double sigma) {
  if (sigma < LeastAtomicSigma)
    return "sigma " + FormatFreeReal(sigma) + " is asked in Angstrom (argon: 3.405), not in nm or m";
  const std::string asked = "the density is asked in atoms per cm**3 (argon crystal: 2.12e22)";
  if (density_typed < MostMassDensity) return asked + ", not in g/cm**3";
  if (density_typed > LeastDensityPerCubicMetre) return asked + ", not per m**3";
  return asked + " and sigma in Angstrom (argon: 3.405)";
}

// Legal but far from any condensed phase, such as a density typed in g/cm**3;
// true where it warned.
bool WarnOnImplausibleDensity(double density_typed, double sigma) {
  const double reduced_density = State.Density * ((sigma * sigma) * sigma);
  if (reduced_density >= LeastCondensedDensity && reduced_density <= MostCondensedDensity) return false;
  WriteNote("warning: the reduced density rho sigma^3 is " + MessageReal(reduced_density) +
            ", outside the condensed phases (" + MessageReal(LeastCondensedDensity) +
            " to " + MessageReal(MostCondensedDensity) + "); " + DensityUnitHint(density_typed, sigma));
  return true;
}

void WarnIfBelowAnyAtom(double value, double least, std::string_view name, std::string_view unit,
                        std::string_view asked) {
  if (value >= least) return;
  WriteNote("warning: " + std::string(name) + " " + FormatFreeReal(value) + " " + std::string(unit) + " is below " +
            MessageReal(least) + " " + std::string(unit) + ", less than any atom's; " + std::string(name) +
            " is asked in " + std::string(asked));
}

// Below this the pairs beyond the cut-off are still in the neighbour shells
// of a condensed phase, where the tail correction's g(r) = 1 is far off.
constexpr double ShortestPlausibleCutoffInSigma = 2.0;

// The nearest-neighbour distance of the lattice, in supercell edges.
double NearestNeighbourDistance() {
  const double cell = 1.0 / State.NumCellsPerEdge;
  if (State.PlacementMethod == "SC  ") return cell;
  if (State.PlacementMethod == "BCC ") return cell * (std::sqrt(3.0) / 2.0);
  return cell / std::sqrt(2.0);
}

// A box of few cells cuts the potential within the first neighbour shells,
// and the tail correction then carries much of the energy and pressure.
void WarnOnShortCutoff() {
  const double cutoff_in_sigma = 0.5 / State.Sigma;  // half the box, sigma in supercell edges
  if (cutoff_in_sigma >= ShortestPlausibleCutoffInSigma) return;
  const std::string pairs = NearestNeighbourDistance() >= 0.5
                                ? "no neighbour of the lattice lies within it, so the lattice's energy and pressure "
                                  "are the tail correction's alone"
                                : "the tail correction, which takes g(r) = 1 beyond it, is a poor estimate there";
  WriteNote("warning: the cut-off, half the box edge, is " + MessageReal(cutoff_in_sigma) + " sigma, below " +
            MessageReal(ShortestPlausibleCutoffInSigma) + " sigma: " + pairs + "; more unit cells per edge give a "
            "longer cut-off");
}

void WarnOnImplausibleParameters(double density_typed, double sigma) {
  // Outside the condensed phases the density's warning names the cause.
  if (!WarnOnImplausibleDensity(density_typed, sigma)) WarnOnShortCutoff();
  WarnIfBelowAnyAtom(State.Epsilon, LeastAtomicEpsilon, "epsilon", "K",
                     "Kelvin, as epsilon / k_B (argon: 119.8), not in J, eV or kJ/mol");
  WarnIfBelowAnyAtom(State.ParticleMass, LeastAtomicMass, "the mass", "u",
                     "atomic mass units, or g/mol (argon: 39.948), not in kg or g");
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
  const std::string beside_cells = ValueBesideLastAnswer();

  WriteLine("What is the initial lattice shape?");
  WriteLine(" FCC BCC SC");
  State.PlacementMethod = ReadText(4, "the lattice shape (FCC, BCC or SC)");

  WriteLine("What is the density in the system ( in terms of cm**(-3) ?");
  const double density_typed = ReadReal("a real number for the density in cm**(-3)");
  State.Density = density_typed;

  State.AtomsPerCell = AtomsPerCellOf(State.PlacementMethod);
  CheckShape(beside_cells);
  RequireCrystalFits(State.NumCellsPerEdge, static_cast<int>(State.AtomsPerCell));
  CheckPositive(density_typed, "the density", "cm**(-3)", "argon: 2.12e22 atoms per cm**3");

  State.Density = State.Density * DensityPerCubicCentimetre;
  const int cells = State.NumCellsPerEdge;
  State.SupercellEdge = std::pow(static_cast<double>(cells * cells * cells) * State.AtomsPerCell / State.Density,
                                 1.0 / 3.0);
  CheckSupercell(density_typed);

  WriteLine("What is sigma for the LJ potential?");
  State.Sigma = ReadReal("a real number for sigma in Angstrom");
  RequireSigmaFitsTables(State.Sigma, State.SupercellEdge);
  WriteLine("What is the value of epsilon in LJ potential (in Kelvin) ?");
  State.Epsilon = ReadReal("a real number for epsilon in Kelvin");
  CheckPositive(State.Epsilon, "epsilon", "K", "argon: 119.8");
  WriteLine("What is the mass of the particle? (Atomic Units)");
  State.ParticleMass = ReadReal("a real number for the mass in atomic mass units");
  CheckPositive(State.ParticleMass, "the mass", "u", "argon: 39.948");

  const double sigma_typed = State.Sigma;
  State.Sigma = State.Sigma / State.SupercellEdge;
  DeriveUnitSystem();
  CheckUnits(density_typed, sigma_typed);
  WarnOnImplausibleParameters(density_typed, sigma_typed);
  State.NumAtoms = cells * cells * cells * static_cast<int>(State.AtomsPerCell);
  PlaceAtoms();
}
