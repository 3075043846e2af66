// Forces, potential energy and pressure tensor from the tabulated
// Lennard-Jones pair force and potential. Positions s are scaled (fractions
// of the edge vectors of h = BoxMatrix); a pair's separation d is taken
// with the minimum image in scaled coordinates and measured as x = h d.
//
// The sums over pairs run in one fixed order: i = 1 ... N, j = i+1 ... N,
// each atom's own kinetic term after its pairs. The dynamics is chaotic,
// so that order, and every rounding in a pair, is part of the results.
// The per-pair work is independent from pair to pair and is done by the
// pair kernels, several pairs at a time (interaction/pair_kernels.h); only
// the sums are formed here, in that order.
//
// Pairs at or beyond the cut-off contribute exact zeros (table row 0). The
// sums skip every pair whose force factor is exactly zero: an accumulator
// that starts at +0 never becomes -0 (x - x is +0 and no sum rounds to
// zero), and adding +0 or -0 to a value that is not -0 leaves it
// unchanged, so skipping changes no bit.
#include "interaction/forces.h"

#include <cmath>
#include <string>

#include "geometry/box.h"
#include "geometry/pair_geometry.h"
#include "geometry/table_row.h"
#include "interaction/pair_kernels.h"
#include "io/console.h"
#include "io/fatal.h"
#include "io/format.h"
#include "state/simulation_state.h"

namespace {

// The state a pair loop reads, with the positions split into columns and
// the padding lanes zeroed.
void LoadFrame(PairFrame& frame, const InteractionTable& table) {
  const int n = State.NumAtoms;
  frame.num_atoms = n;
  frame.h = State.BoxMatrix;
  frame.r_min = State.r_min;
  frame.r_max = State.r_max;
  frame.Delta_r = State.Delta_r;
  frame.table = &table;
  for (int c = 0; c < 3; ++c) {
    for (int atom = 0; atom < n; ++atom) frame.s[c][atom] = State.Position[atom][c];
    for (int pad = n; pad < n + PairLanePadding; ++pad) frame.s[c][pad] = 0.0;
  }
}

// A kernel found a pair of atom i without a table row: find the first one
// in pair order by the scalar rule and report it.
[[noreturn]] void StopAtFirstPairOutsideTable(int i, const PairFrame& frame) {
  const Vec3 si{frame.s[0][i], frame.s[1][i], frame.s[2][i]};
  for (int j = i + 1; j < frame.num_atoms; ++j) {
    const Vec3 sj{frame.s[0][j], frame.s[1][j], frame.s[2][j]};
    const double r = ComputePairGeometry(si, sj, frame.h).r;
    if (!LocateTableBin(r, frame.r_min, frame.r_max, frame.Delta_r).valid) StopOnPairOutsideTable(r);
  }
  FailWithMessage("internal error: the pair kernels and the table rule disagree", ExitRefused);
}

// The running sums of one force evaluation: the pressure tensor (element
// (a, b) at 3a + b) and the acceleration of the atom whose pairs are added.
struct ForceSums {
  double tensor[9];
  double atom[3];
};

// Adds the pair terms of atom i, partners in increasing order, to the sums.
// The twelve running sums are named locals so that they stay in registers.
void AddPairTerms(const ForcePairTerms& terms, ForceSums& sums) {
  double p0 = sums.tensor[0], p1 = sums.tensor[1], p2 = sums.tensor[2];
  double p3 = sums.tensor[3], p4 = sums.tensor[4], p5 = sums.tensor[5];
  double p6 = sums.tensor[6], p7 = sums.tensor[7], p8 = sums.tensor[8];
  double a0 = sums.atom[0], a1 = sums.atom[1], a2 = sums.atom[2];
  const auto& v = terms.virial;
  for (int k = 0; k < terms.num_partners; ++k) {
    const int j = terms.partners[k];
    p0 += v[0][j], p1 += v[1][j], p2 += v[2][j];
    p3 += v[3][j], p4 += v[4][j], p5 += v[5][j];
    p6 += v[6][j], p7 += v[7][j], p8 += v[8][j];
    a0 += terms.gd[0][j], a1 += terms.gd[1][j], a2 += terms.gd[2][j];
  }
  sums = {{p0, p1, p2, p3, p4, p5, p6, p7, p8}, {a0, a1, a2}};
}

// Atom i's own terms: its kinetic tensor c c^T with c = h sdot_i, and the
// coupling w = MetricCoupling sdot_i taken off its acceleration.
void AddKineticTerms(int i, ForceSums& sums) {
  const Vec3& v = State.Velocity[i];
  const Matrix3& h = State.BoxMatrix;
  const Matrix3& coupling = State.MetricCoupling;
  double w[3];
  double c[3];
  for (int a = 0; a < 3; ++a) {
    w[a] = coupling[a][0] * v[0] + coupling[a][1] * v[1] + coupling[a][2] * v[2];
    c[a] = h[a][0] * v[0] + h[a][1] * v[1] + h[a][2] * v[2];
  }
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) sums.tensor[3 * a + b] += c[a] * c[b];
  for (int a = 0; a < 3; ++a) sums.atom[a] -= w[a];
}

// PressureTensor := tensor / V; BoxAcceleration := ((PressureTensor - P I) V) h^-T (1 / W).
void FinishBox(const double (&tensor)[9], double volume) {
  const double inverse_volume = 1.0 / volume;
  Matrix3& pressure = State.PressureTensor;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) pressure[a][b] = tensor[3 * a + b] * inverse_volume;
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

// 1 - trunc(r / r_max) as a whole number where it is one.
std::string FreeWholeNumber(double value) {
  if (std::isfinite(value) && std::fabs(value) < 9.0e18) return FormatFreeInteger(static_cast<long long>(value));
  return FormatFreeReal(value);
}

// What the distance tells about the cause, for the line after the classic
// diagnostic.
std::string OutOfTableHint(double r) {
  const std::string distance = "a pair distance of " + MessageReal(r) + " supercell edges";
  if (!std::isfinite(r))
    return distance + " left the potential table: the positions overflowed; choose a smaller time step or temperature";
  if (r < State.r_min)
    return "two atoms came closer than 0.6 sigma (" + distance +
           "), where the potential table starts: the time step is probably too large; choose a smaller one";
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
  const double bin2 = 1.0 - std::trunc(r / r_max);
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

void ComputeForces() {
  ++State.NumForceEvaluations;
  const int n = State.NumAtoms;
  const double volume = BoxVolume(State.BoxMatrix);
  for (int atom = 0; atom < n; ++atom) State.AccelerationOld[atom] = State.Acceleration[atom];
  State.BoxAccelerationOld = State.BoxAcceleration;
  State.BoxAcceleration = {};

  PairFrame frame;
  LoadFrame(frame, State.ForceTable);
  alignas(64) AtomColumns acceleration{};
  ForcePairTerms terms;
  const ForceKernel kernel = ActivePairKernels().force;
  ForceSums sums{};
  for (int i = 0; i < n; ++i) {
    if (!kernel(i, frame, acceleration, terms)) StopAtFirstPairOutsideTable(i, frame);
    for (int c = 0; c < 3; ++c) sums.atom[c] = acceleration[c][i];
    AddPairTerms(terms, sums);
    AddKineticTerms(i, sums);
    for (int c = 0; c < 3; ++c) State.Acceleration[i][c] = sums.atom[c];
  }
  FinishBox(sums.tensor, volume);
}

void ComputePotentialEnergy(double& potential_energy, double& pressure_volume) {
  const int n = State.NumAtoms;
  PairFrame frame;
  LoadFrame(frame, State.PotentialTable);
  alignas(64) double potential[PairArrayLength];
  const PotentialKernel kernel = ActivePairKernels().potential;
  double u = 0.0;
  for (int i = 0; i < n; ++i) {
    if (!kernel(i, frame, potential)) StopAtFirstPairOutsideTable(i, frame);
    for (int j = i + 1; j < n; ++j) u += potential[j];
  }
  const double volume = BoxVolume(State.BoxMatrix);
  potential_energy = u * (1.0 / n) + State.TailCorrection;
  pressure_volume = volume * State.TargetPressure * (1.0 / n);
}
