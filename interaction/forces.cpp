// Forces, potential energy and pressure tensor from the tabulated
// Lennard-Jones pair force and potential. Positions s are scaled (fractions
// of the edge vectors of h = BoxMatrix); a pair's separation d is taken
// with the minimum image in scaled coordinates and measured as x = h d.
//
// The sums over pairs run in one fixed order: i = 1 ... N, j = i+1 ... N,
// each atom's own kinetic term after its pairs. The dynamics is chaotic,
// so that order, and every rounding in a pair, is part of the results.
// The pair kernels (interaction/pair_kernels.h) do the per-pair work,
// several pairs at a time, and form the sums atom by atom in that order;
// here the frame is set up and the sums become accelerations, pressure
// tensor, box acceleration and energies.
//
// Pairs at or beyond the cut-off contribute exact zeros (table row 0), and
// the kernels leave them out. An accumulator that starts at +0 never
// becomes -0 (x - x is +0 and no sum rounds to zero), and adding +0 or -0
// to a value that is not -0 leaves it unchanged, so leaving them out
// changes no bit.
#include "interaction/forces.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/box.h"
#include "geometry/pair_geometry.h"
#include "geometry/table_row.h"
#include "interaction/pair_kernels.h"
#include "interaction/potential_tables.h"
#include "io/console.h"
#include "io/fatal.h"
#include "io/format.h"
#include "state/simulation_state.h"
#include "state/units.h"

namespace {

// V(r_max) = 4 [(sigma / r_max)^12 - (sigma / r_max)^6].
double PotentialAtCutOff() {
  const SigmaPowers s = PowersOfSigma(State.Sigma);
  const double r2 = State.r_max * State.r_max;
  const double r6 = r2 * r2 * r2;
  return 4.0 * (s.s12 / (r6 * r6) - s.s6 / r6);
}

// Whether every pair's x . x stays below `bound` when every atom is inside
// the box. After the minimum image each |d_c| is at most 1/2, and |h d|^2,
// convex in d, is largest at a corner of that cube, d = (+-1/2, +-1/2, 1/2)
// up to its sign. Each |x_a| of a corner is widened by 1e-14 sum_b |h_ab|,
// far more than this sum or a pair's x = h d can be off by rounding, and
// the square by 1e-9 of itself.
bool NoPairReaches(double bound) {
  const Matrix3& h = State.BoxMatrix;
  for (const auto& row : h)
    for (const double entry : row)
      if (!std::isfinite(entry)) return false;
  double most = 0.0;
  for (const double d0 : {-0.5, 0.5})
    for (const double d1 : {-0.5, 0.5}) {
      double q = 0.0;
      for (int a = 0; a < 3; ++a) {
        const double x = std::fabs(h[a][0] * d0 + h[a][1] * d1 + h[a][2] * 0.5);
        const double slack = (std::fabs(h[a][0]) + std::fabs(h[a][1]) + std::fabs(h[a][2])) * 1e-14;
        q += (x + slack) * (x + slack);
      }
      most = std::max(most, q);
    }
  return most * (1.0 + 1e-9) < bound;
}

// The state a pair evaluation reads, the positions as padded rows and
// columns. A pair with x . x at or above the first double not below r_max^2
// has r >= r_max; one below (2 r_max)^2 (1 - 1e-12) has r / r_max below 2
// after every rounding.
void LoadFrame(PairFrame& frame, const InteractionTable* force_table, const InteractionTable* potential_table,
               bool with_virial) {
  const bool inside = LoadFrameOfState(frame);
  int exponent = 0;
  const bool power_of_two = std::frexp(State.r_max, &exponent) == 0.5;
  frame.exact_inverse_r_max = power_of_two ? 1.0 / State.r_max : 0.0;
  frame.zero_from = std::nextafter(State.r_max * State.r_max, HUGE_VAL);
  frame.check_from = (2.0 * State.r_max) * (2.0 * State.r_max) * (1.0 - 1e-12);
  frame.force_table = force_table;
  frame.potential_table = potential_table;
  frame.with_virial = with_virial;
  frame.potential_shift = potential_table != nullptr ? PotentialAtCutOff() : 0.0;
  frame.inside = inside && NoPairReaches(frame.check_from);
}

// Room in the scratch arrays for a block of atoms' pairs and the widest vector.
void SizeScratch(KeptPairs& scratch) {
  constexpr std::size_t room = PairBlockRoom;
  scratch.first.resize(PairBlockAtoms + 1);
  if (scratch.q.size() >= room) return;
  scratch.j.resize(room);
  scratch.q.resize(room);
  scratch.row.resize(room);
  scratch.delta.resize(room);
  scratch.g.resize(room);
  scratch.u.resize(room);
  scratch.x.resize(4 * room);
}

// The first pair in pair order without a table row, by the scalar rule.
[[noreturn]] void StopAtFirstPairOutsideTable() {
  const int n = State.NumAtoms;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double r = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).r;
      if (!LocateTableBin(r, State.r_min, State.r_max, State.Delta_r).valid) StopOnPairOutsideTable(r);
    }
  FailWithMessage("internal error: the pair kernels and the table rule disagree", ExitRefused);
}

// The sums over the pairs of the current configuration that the frame asks for.
void SumPairs(PairFrame& frame, PairSums& sums) {
  KeptPairs& scratch = State.Pairs;
  SizeScratch(scratch);
  if (!ActivePairKernels().sums(frame, scratch, sums)) StopAtFirstPairOutsideTable();
}

// Atom i's coupling term w = MetricCoupling sdot_i, taken off its acceleration.
void SubtractCoupling(int i, double (&a)[3]) {
  const Vec3& v = State.Velocity[i];
  const Matrix3& coupling = State.MetricCoupling;
  for (int c = 0; c < 3; ++c) a[c] -= coupling[c][0] * v[0] + coupling[c][1] * v[1] + coupling[c][2] * v[2];
}

// Every atom's kinetic tensor c c^T with c = h sdot_i.
void FormKineticTensors(TensorColumns* tensors) {
  const Matrix3& h = State.BoxMatrix;
  for (int i = 0; i < State.NumAtoms; ++i) {
    const Vec3& v = State.Velocity[i];
    double c[3];
    for (int a = 0; a < 3; ++a) c[a] = h[a][0] * v[0] + h[a][1] * v[1] + h[a][2] * v[2];
    for (int b = 0; b < 3; ++b) {
      for (int a = 0; a < 3; ++a) tensors[i].column[b][a] = c[a] * c[b];
      tensors[i].column[b][3] = 0.0;
    }
  }
}

// The accelerations: each atom's sum of pair terms less its coupling term.
void StoreAccelerations(const PairSums& sums) {
  for (int i = 0; i < State.NumAtoms; ++i) {
    double a[3] = {sums.partner[i][0], sums.partner[i][1], sums.partner[i][2]};
    SubtractCoupling(i, a);
    State.Acceleration[i] = {a[0], a[1], a[2]};
  }
}

// PressureTensor := tensor / V; BoxAcceleration := ((PressureTensor - P I) V) h^-T (1 / W).
void FinishBox(const TensorColumns& tensor, double volume) {
  const double inverse_volume = 1.0 / volume;
  Matrix3& pressure = State.PressureTensor;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) pressure[a][b] = tensor.column[b][a] * inverse_volume;
  Matrix3 t{};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) t[a][b] = (pressure[a][b] - State.TargetPressure * IdentityMatrix[a][b]) * volume;
  const Matrix3& hinv = State.BoxMatrixInverse;
  const double inverse_mass = 1.0 / State.BoxMass;
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k) {
      const double r = t[a][0] * hinv[k][0] + t[a][1] * hinv[k][1] + t[a][2] * hinv[k][2];
      State.BoxAcceleration[a][k] = r * inverse_mass;
    }
}

// The tabulated potential summed in pair order, per atom, with the tail correction.
double PotentialEnergyPerAtom(const PairSums& sums) {
  return sums.potential * (1.0 / State.NumAtoms) + State.TailCorrection;
}

// The pair potential shifted to zero at the cut-off, V(r) - V(r_c) for the
// kept pairs inside it (row 0 is at or beyond the cut-off), in pair order,
// per atom, no tail: with it the energy no longer jumps when a pair crosses
// the cut-off, so kinetic plus shifted potential energy is what a
// constant-volume run conserves.
double ShiftedPotentialPerAtom(const PairSums& sums) { return sums.shifted_potential / State.NumAtoms; }

// 1 - trunc(r / r_max) as a whole number where it is one.
std::string FreeWholeNumber(double value) {
  if (std::isfinite(value) && std::fabs(value) < 9.0e18) return FormatFreeInteger(static_cast<long long>(value));
  return FormatFreeReal(value);
}

bool SqueezingRun() { return State.ConstantPressureRun && State.TargetPressure > 0.0; }

std::string PressureOfTheRun() {
  return "the pressure of " + MessageReal(State.TargetPressure * State.PressureUnit) + " Pa (" +
         MessageReal(State.TargetPressure * SigmaCubed()) + " epsilon/sigma^3)";
}

// A flexible box under a high pressure shrinks until atoms meet, whatever
// the time step.
std::string CloseApproachCause() {
  if (!SqueezingRun()) return "the time step is probably too large; choose a smaller one";
  return "the time step is probably too large, or " + PressureOfTheRun() +
         " squeezed the box until atoms met; choose a smaller time step or pressure";
}

// A pressure far beyond any condensed phase's shrinks the box past zero
// within a step: the box that comes out is inverted (det h below 0) and
// stretched, where a box that grew or sheared keeps a positive volume.
bool BoxTurnedInsideOut() { return SqueezingRun() && !(BoxVolume(State.BoxMatrix) > 0.0); }

// What the distance tells about the cause, for the line after the classic
// diagnostic.
std::string OutOfTableHint(double r) {
  const std::string distance = "a pair distance of " + MessageReal(r) + " supercell edges";
  if (!std::isfinite(r))
    return distance + " left the potential table: the positions overflowed; choose a smaller time step or temperature";
  // Before a run's first step no time step moved the atoms: the box the run
  // starts in (the reference box) packs them too closely.
  if (r < State.r_min && State.CurrentStep == 0)
    return "two atoms are closer than 0.6 sigma (" + distance +
           "), where the potential table starts, before the run's first time step: the density and sigma pack the "
           "atoms too closely; choose a lower density or a smaller sigma";
  if (r < State.r_min)
    return "two atoms came closer than 0.6 sigma (" + distance + "), where the potential table starts: " +
           CloseApproachCause();
  if (r >= 2.0 * State.r_max && BoxTurnedInsideOut())
    return distance + " is beyond twice the cut-off in a box turned inside out (its volume " +
           MessageReal(BoxVolume(State.BoxMatrix)) + " times the reference): " + PressureOfTheRun() +
           " squeezed the box past zero within a step; choose a smaller pressure";
  if (r >= 2.0 * State.r_max)
    return distance + " is beyond twice the cut-off: the box grew or deformed until a pair left the tabulated "
           "range, as in a constant-pressure run of a liquid or gas, which has no shear resistance; constant "
           "pressure suits crystals, run a liquid or gas at constant volume";
  return distance + " fell past the end of the potential table; choose a smaller time step";
}

}  // namespace

void StopOnPairOutsideTable(double r) {
  const double r_min = State.r_min;
  const double r_max = State.r_max;
  const double Delta_r = State.Delta_r;
  const double bin2 = 1.0 - TruncateToWhole(r / r_max);
  const double m = TableRowNumber(r, r - r_min, r_max, Delta_r);
  if (m > NumGridIntervals) {
    WriteLine("ERROR BIN # IS LARGER THAN 500");
  } else {
    WriteLine("ERROR, BIN # NEGATIVE IN POTENTIAL ROUTINE");
    WriteLine("r      = " + FormatFreeReal(r));
    WriteLine("rmin   = " + FormatFreeReal(r_min));
    WriteLine("rmax   = " + FormatFreeReal(r_max));
    WriteLine("r / r_max = " + FormatFreeReal(r / r_max));
    WriteLine("1-BIN2    = " + FreeWholeNumber(bin2));
    WriteLine("BIN2 = " + FreeWholeNumber(bin2));
    WriteLine("Deltar = " + FormatFreeReal(Delta_r));
    WriteLine("( r - r_min ) / Delta_r= " + FormatFreeReal((r - r_min) / Delta_r));
  }
  Refuse(OutOfTableHint(r));
}

void ComputeForces(ForceOutputs outputs) {
  ++State.NumForceEvaluations;
  const bool measured = outputs == ForceOutputs::ForMeasurement;
  const bool with_pressure = outputs == ForceOutputs::WithPressure || measured;
  const int n = State.NumAtoms;
  for (int atom = 0; atom < n; ++atom) State.AccelerationOld[atom] = State.Acceleration[atom];
  PairFrame frame;
  LoadFrame(frame, &State.ForceTable, measured ? &State.PotentialTable : nullptr, with_pressure);
  TensorColumns kinetic[MaxAtoms];
  if (with_pressure) FormKineticTensors(kinetic);
  frame.kinetic = kinetic;
  PairSums sums;
  std::fill(&sums.partner[0][0], &sums.partner[n][0], 0.0);
  sums.tensor = TensorColumns{};
  sums.potential = 0.0;
  sums.shifted_potential = 0.0;
  SumPairs(frame, sums);
  if (measured) {
    State.PotentialEnergyOfForces = PotentialEnergyPerAtom(sums);
    State.ShiftedPotentialOfForces = ShiftedPotentialPerAtom(sums);
  }
  StoreAccelerations(sums);
  if (!with_pressure) return;
  State.BoxAccelerationOld = State.BoxAcceleration;
  State.BoxAcceleration = {};
  FinishBox(sums.tensor, BoxVolume(State.BoxMatrix));
}

void ComputePotentialEnergy(double& potential_energy, double& pressure_volume) {
  const int n = State.NumAtoms;
  PairFrame frame;
  LoadFrame(frame, nullptr, &State.PotentialTable, false);
  frame.kinetic = nullptr;
  PairSums sums;
  sums.potential = 0.0;
  sums.shifted_potential = 0.0;
  SumPairs(frame, sums);
  potential_energy = PotentialEnergyPerAtom(sums);
  const double volume = BoxVolume(State.BoxMatrix);
  pressure_volume = volume * State.TargetPressure * (1.0 / n);
}
