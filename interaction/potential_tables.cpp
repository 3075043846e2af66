// Tabulated Lennard-Jones potential and force factor in reduced units
// (lengths in supercell edges, energies in epsilon). Each of the 500 rows
// holds a quadratic about its interval centre c: value f(c), central
// difference over the interval and half the second difference, so that
// f(c + delta) ~ f(c) + f'(c) delta + f''(c)/2 delta^2. Row 0 is zero and
// serves distances at or beyond the cut-off.
// Before: Sigma (reduced, accepted by RequireSigmaFitsTables) and NumAtoms
// are set. After: the grid, both tables and the tail correction are fixed
// for the rest of the program.
#include "interaction/potential_tables.h"

#include <limits>
#include <string>

#include "geometry/table_row.h"
#include "io/fatal.h"
#include "io/format.h"
#include "state/constants.h"

namespace {

// The cut-off: half the edge of the reference (unit) box.
constexpr double CutOff = 0.5;
// The grid starts where the repulsion is already steep: 0.6 sigma.
constexpr double GridStartInSigma = 0.6;

// r^6 and r^12 from q = r^2.
struct InversePowers {
  double q;
  double q3;
  double q6;
};

InversePowers PowersOfDistance(double r) {
  const double q = r * r;
  const double q3 = (q * q) * q;
  return {q, q3, q3 * q3};
}

double ExactPotential(const SigmaPowers& s, double r) {
  const InversePowers p = PowersOfDistance(r);
  return 4.0 * (s.s12 / p.q6 - s.s6 / p.q3);
}

double ExactForceFactor(const SigmaPowers& s, double r) {
  const InversePowers p = PowersOfDistance(r);
  return (2.0 * s.s12 / p.q6 - s.s6 / p.q3) * (24.0 / p.q);
}

// Fills rows 1 ... 500 from f at each interval's ends and centre.
template <typename Function>
void FillTable(InteractionTable& table, double r_min, double Delta_r, Function f) {
  table[0] = {0.0, 0.0, 0.0};
  for (int row = 1; row <= NumGridIntervals; ++row) {
    const double i = row;
    const double f_lo = f(r_min + (i - 1.0) * Delta_r);
    const double f_c = f(r_min + (i - 0.5) * Delta_r);
    const double f_hi = f(r_min + i * Delta_r);
    table[row] = {f_c, (f_hi - f_lo) / Delta_r,
                  2.0 * (f_hi - 2.0 * f_c + f_lo) / (Delta_r * Delta_r)};
  }
}

// Energy per atom of the pairs beyond the cut-off in the unit box
// (density = N): 8 pi rho [s^12 / (9 rc^9) - s^6 / (3 rc^3)].
double TailCorrectionPerAtom(const SigmaPowers& s, double r_max, int num_atoms) {
  const double r3 = (r_max * r_max) * r_max;
  const double r9 = r3 * r3 * r3;
  const double density = num_atoms;
  return EightPiTruncated * density * (s.s12 / (9.0 * r9) - s.s6 / (3.0 * r3));
}

}  // namespace

// The grid needs 0 < r_min < r_max (else Delta_r is not positive or the first
// interval reaches r = 0 where the formulas divide by zero), and r_min^12 as
// a normal double: the tables divide by it.
void RequireSigmaFitsTables(double sigma, double edge) {
  const std::string typed = "sigma is " + FormatFreeReal(sigma) + " Angstrom";
  if (!(sigma > 0.0)) Refuse(typed + ": it must be positive (argon: 3.405)");
  const double r_min = GridStartInSigma * (sigma / edge);
  if (!(r_min < CutOff))
    Refuse(typed + ": 0.6 sigma must be below the cut-off, half the supercell edge (" +
           MessageReal(CutOff * edge) + " Angstrom); choose a smaller sigma, or more cells or a lower density");
  if (!(PowersOfDistance(r_min).q6 >= std::numeric_limits<double>::min()))
    Refuse(typed + ": (0.6 sigma / supercell edge)^12 is below the range of a double, so the potential table "
           "cannot be formed; give sigma in Angstrom (argon: 3.405)");
}

SigmaPowers PowersOfSigma(double sigma) {
  const double s6 = sigma * sigma * sigma * sigma * sigma * sigma;
  return {s6, s6 * s6};
}

void BuildPotentialTable() {
  const SigmaPowers s = PowersOfSigma(State.Sigma);
  State.r_max = CutOff;
  State.r_min = GridStartInSigma * State.Sigma;
  State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
  FillTable(State.PotentialTable, State.r_min, State.Delta_r,
            [&s](double r) { return ExactPotential(s, r); });
  State.TailCorrection = TailCorrectionPerAtom(s, State.r_max, State.NumAtoms);
}

void BuildForceTable() {
  const SigmaPowers s = PowersOfSigma(State.Sigma);
  // The same width up to rounding, formed the way the force grid always was.
  State.Delta_r = (State.r_max - State.r_min) * 0.002;
  FillTable(State.ForceTable, State.r_min, State.Delta_r,
            [&s](double r) { return ExactForceFactor(s, r); });
}

double InterpolateTableAtOffset(const InteractionTable& table, double r, double x) {
  const TableBin bin = LocateTableBinAtOffset(r, x, State.r_max, State.Delta_r);
  if (!bin.valid) return 0.0;
  return EvaluateTableRow(table[bin.m], bin.delta);
}

double InterpolateTable(const InteractionTable& table, double r) {
  return InterpolateTableAtOffset(table, r, r - State.r_min);
}
