// Comparison of the tabulated potential and force factor with the exact
// Lennard-Jones formulas on 1000 points r_t = r_min + t h, h = half a table
// interval (odd points are interval centres, even points interval ends).
// Each test writes two tables (distance in Angstrom, value) and prints the
// right-end rectangle sums h * sum of both samples, in reduced units.
// Before: the tables are built. The simulation state is left unchanged.
#include "interaction/test_modes.h"

#include <string>
#include <string_view>

#include "interaction/potential_tables.h"
#include "io/console.h"
#include "io/file_names.h"
#include "io/files.h"
#include "io/format.h"
#include "state/simulation_state.h"

namespace {

constexpr int NumTestPoints = 1000;

// The exact formulas with integer powers of r (r^3, then squared twice),
// not the q = r^2 powers of the table builders.
struct ExactLennardJones {
  SigmaPowers s;

  double Potential(double r) const {
    const double r6 = SixthPower(r);
    return 4.0 * (s.s12 / (r6 * r6) - s.s6 / r6);
  }
  double ForceFactor(double r) const {
    const double r6 = SixthPower(r);
    return (2.0 * s.s12 / (r6 * r6) - s.s6 / r6) * (24.0 / (r * r));
  }
  static double SixthPower(double r) {
    const double r3 = (r * r) * r;
    return r3 * r3;
  }
};

// What one test compares: a table, its exact function and how it is shown.
struct Comparison {
  const InteractionTable& table;
  double (ExactLennardJones::*exact)(double) const;
  double file_scale;  // Epsilon for energies in Kelvin, 1 for force factors
  const char* program_file;
  const char* exact_file;
  const char* program_text;
  const char* exact_text;
};

double TestStep() { return (State.r_max - State.r_min) * 0.001; }

std::string TableLine(double r, double value) {
  return FormatFixed(r * State.SupercellEdge, 12, 8) + " " + FormatFixed(value, 15, 8) + "\n";
}

void WriteIntegralLine(std::string_view text, double integral) {
  WriteLine(std::string(text) + FormatFixed(State.r_min, 4, 2) + "," + FormatFixed(State.r_max, 5, 2) +
            "}= " + FormatFixed(integral, 17, 8));
}

// Writes `file` with the lines (r, file_scale * value(r, x)) at the offsets
// x = t h, r = r_min + x (the same bits as t h + r_min), t = 1 ... NumTestPoints;
// returns the plain sum of the values.
template <typename Value>
double WriteSamples(const char* file, double file_scale, double h, const Value& value) {
  std::string content;
  double sum = 0.0;
  for (int t = 1; t <= NumTestPoints; ++t) {
    const double x = t * h;
    const double r = State.r_min + x;
    const double sample = value(r, x);
    content += TableLine(r, file_scale * sample);
    sum = sum + sample;
  }
  ReplaceFile(file, content);
  return sum;
}

// The table is interpolated from the offset x, the exact formula from r.
double SampleTable(const Comparison& test, double h) {
  return WriteSamples(test.program_file, test.file_scale, h,
                      [&](double r, double x) { return InterpolateTableAtOffset(test.table, r, x); });
}

double SampleExact(const Comparison& test, double h) {
  const ExactLennardJones lj{PowersOfSigma(State.Sigma)};
  return WriteSamples(test.exact_file, test.file_scale, h, [&](double r, double) { return (lj.*test.exact)(r); });
}

void RunComparison(const Comparison& test) {
  const double h = TestStep();
  const double program_sum = SampleTable(test, h);
  const double exact_sum = SampleExact(test, h);
  WriteIntegralLine(test.program_text, h * program_sum);
  WriteIntegralLine(test.exact_text, h * exact_sum);
}

}  // namespace

void TestPotential() {
  RunComparison({State.PotentialTable, &ExactLennardJones::Potential, State.Epsilon, ProgramPotentialFile, ExactPotentialFile,
                 "Integral of Parameterized V(r) r={", "Integral of Imperical     V(r) r={"});
}

void TestForce() {
  RunComparison({State.ForceTable, &ExactLennardJones::ForceFactor, 1.0, ProgramForceFile, ExactForceFile,
                 "Integral of Parameterized F(r) r={", "Integral of Imperical     F(r) r={"});
}
