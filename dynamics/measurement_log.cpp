// Measurement log MD.thermo. Reduced values come straight from the
// measurement (energies per atom in epsilon, time in TimeUnit, pressure in
// PressureUnit, lengths in supercell edges); the laboratory values are the
// same numbers in the units of state/units.h. Every field is right-aligned
// in a fixed width wide enough that neighbouring fields never touch,
// whatever the value (printf exponent fields never exceed 17 characters in
// an 18-character column, an int never 10 digits and a sign in 11).
#include "dynamics/measurement_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "dynamics/kinetic_energy.h"
#include "geometry/box.h"
#include "io/fatal.h"
#include "io/files.h"
#include "io/format.h"
#include "state/simulation_state.h"
#include "state/units.h"
#include "state/version.h"

namespace {

// Widths of the whole-number columns (the header's "#" included in the
// first), of every other column, and of the one whose name is longer.
constexpr int NumberWidth = 11;
constexpr int ValueWidth = 18;
constexpr int WideValueWidth = 26;

struct ColumnName {
  std::string_view name;
  int width;
};

// Names carry their unit, so the header is also the legend. The first ten
// are the columns the log has always had, in their order.
constexpr std::array<ColumnName, 21> Columns = {{{"m", NumberWidth},
                                                 {"t_reduced", ValueWidth},
                                                 {"t_ps", ValueWidth},
                                                 {"KE_per_atom_eps", ValueWidth},
                                                 {"PE_per_atom_eps", ValueWidth},
                                                 {"E_per_atom_eps", ValueWidth},
                                                 {"T_K", ValueWidth},
                                                 {"P_reduced", ValueWidth},
                                                 {"P_bar", ValueWidth},
                                                 {"V_A3", ValueWidth},
                                                 {"run", NumberWidth},
                                                 {"quench", NumberWidth},
                                                 {"constp", NumberWidth},
                                                 {"T_internal_K", ValueWidth},
                                                 {"E_conserved_per_atom_eps", WideValueWidth},
                                                 {"P_tail_bar", ValueWidth},
                                                 {"P_lj", ValueWidth},
                                                 {"rho_lj", ValueWidth},
                                                 {"a_A", ValueWidth},
                                                 {"b_A", ValueWidth},
                                                 {"c_A", ValueWidth}}};

// The columns after m, the nine classic values, run, quench and constp.
constexpr std::size_t FirstAddedValue = 13;
static_assert(Columns[FirstAddedValue].name == "T_internal_K");

void AppendValue(std::string& line, double value, int width = ValueWidth) {
  std::array<char, 64> field{};
  std::snprintf(field.data(), field.size(), "%*.9e", width, value);
  line += field.data();
}

void AppendNumber(std::string& line, long long value) {
  std::array<char, 32> field{};
  std::snprintf(field.data(), field.size(), "%*lld", NumberWidth, value);
  line += field.data();
}

void AppendName(std::string& line, std::string_view name, int width) {
  line.append(std::max(1, width - static_cast<int>(name.size())), ' ');
  line += name;
}

// A setting's value to seven significant digits.
std::string Digits(double value) {
  std::array<char, 64> text{};
  std::snprintf(text.data(), text.size(), "%.7g", value);
  return text.data();
}

// " key=value".
void AppendSetting(std::string& line, std::string_view key, std::string_view value) {
  line += ' ';
  line += key;
  line += '=';
  line += value;
}

std::string_view YesNo(bool answer) { return answer ? "Y" : "N"; }

std::string ColumnNamesLine() {
  std::string line = "#";
  AppendName(line, Columns[0].name, Columns[0].width - 1);
  for (std::size_t c = 1; c < Columns.size(); ++c) AppendName(line, Columns[c].name, Columns[c].width);
  return line + '\n';
}

std::string SystemLine() {
  const std::string& shape = State.PlacementMethod;
  std::string line = "# system";
  AppendSetting(line, "lattice", std::string_view(shape).substr(0, shape.find(' ')));
  AppendSetting(line, "cells", std::to_string(State.NumCellsPerEdge));
  AppendSetting(line, "N", std::to_string(State.NumAtoms));
  AppendSetting(line, "density_cm3", Digits(PerCubicCentimetreOf(State.Density)));
  AppendSetting(line, "sigma_A", Digits(AngstromOf(State.Sigma)));
  AppendSetting(line, "epsilon_K", Digits(State.Epsilon));
  AppendSetting(line, "mass_u", Digits(State.ParticleMass));
  AppendSetting(line, "dt_reduced", Digits(State.TimeStep));
  AppendSetting(line, "dt_fs", Digits(FemtosecondsOf(State.TimeStep)));
  AppendSetting(line, "T_K", Digits(State.Temperature));
  AppendSetting(line, "seed", std::to_string(State.Seed));
  return line + '\n';
}

std::string UnitLines() {
  std::string line = "# units";
  AppendSetting(line, "time_s", Digits(State.TimeUnit));
  AppendSetting(line, "energy_K", Digits(State.Epsilon));
  AppendSetting(line, "pressure_Pa", Digits(State.PressureUnit));
  AppendSetting(line, "length_A", Digits(State.SupercellEdge));
  std::array<char, 256> words{};
  std::snprintf(words.data(), words.size(),
                "# reduced units: time %.7g s, energy (epsilon) %.7g K, pressure %.7g Pa, "
                "length (supercell edge) %.7g Angstrom\n",
                State.TimeUnit, State.Epsilon, State.PressureUnit, State.SupercellEdge);
  return line + '\n' + words.data();
}

// Length of edge vector `column` of the box (a column of BoxMatrix), reduced.
double EdgeLength(int column) {
  const Matrix3& h = State.BoxMatrix;
  return std::hypot(h[0][column], h[1][column], h[2][column]);
}

// Nothing that is not a finite number is written: the run stops at the
// measurement that gives one, naming the column and the time step. values
// are the columns from `first_column` on.
void RequireFinite(std::span<const double> values, std::size_t first_column, int m) {
  for (std::size_t c = 0; c < values.size(); ++c) {
    if (std::isfinite(values[c])) continue;
    const std::int64_t step = static_cast<std::int64_t>(m) * State.MeasureInterval;
    Refuse("the measurement at time step " + FormatFreeInteger(step) + " gives " +
           std::string(Columns[first_column + c].name) + " = " + FormatFreeReal(values[c]) +
           ", not a finite number: the run has blown up; choose a smaller time step or temperature");
  }
}

}  // namespace

void StartMeasurementLog() {
  std::string header = ColumnNamesLine();
  header += "# program argonmd";
  AppendSetting(header, "version", ProgramVersion);
  header += '\n';
  header += SystemLine();
  header += UnitLines();
  WriteTextFile(MeasurementLogFile, header);
}

void StartRunLog(const RunDescription& run) {
  ++State.RunNumber;
  State.QuenchRun = run.Quench;
  State.ConstantPressureRun = run.ConstantPressure;
  std::string line = "# run " + std::to_string(State.RunNumber);
  AppendSetting(line, "kind", run.Quench ? "QUENCH" : "MD");
  AppendSetting(line, "ensemble", run.ConstantPressure ? "CONSTP" : "CONSTV");
  AppendSetting(line, "interval", std::to_string(State.MeasureInterval));
  AppendSetting(line, "measurements", std::to_string(State.NumMeasurements));
  if (run.ConstantPressure) AppendSetting(line, "pressure_Pa", Digits(State.TargetPressure * State.PressureUnit));
  else AppendSetting(line, "pressure_Pa", "-");
  AppendSetting(line, "g_r", YesNo(run.SampleGr));
  AppendSetting(line, "S_k", YesNo(run.SampleSk));
  AppendSetting(line, "positions", YesNo(run.WritePositions));
  AppendToFile(MeasurementLogFile, line + '\n');
}

void LogMeasurement(int m, double e_k, double u) {
  const double time = MeasurementTime(m);
  const double pressure = ScalarPressure();
  const double volume = BoxVolume(State.BoxMatrix);
  const std::array<double, 9> classic = {time,         PicosecondsOf(time), e_k, u, e_k + u, KineticTemperature(e_k),
                                         pressure,     BarOf(pressure),     CubicAngstromOf(volume)};
  RequireFinite(classic, 1, m);
  const double tail_pressure = pressure + TailPressure(volume);
  const double sigma3 = SigmaCubed();
  const std::array<double, 8> added = {InternalTemperature(),
                                       e_k + State.ShiftedPotentialOfForces,
                                       BarOf(tail_pressure),
                                       tail_pressure * sigma3,
                                       State.NumAtoms / volume * sigma3,
                                       AngstromOf(EdgeLength(0)),
                                       AngstromOf(EdgeLength(1)),
                                       AngstromOf(EdgeLength(2))};
  RequireFinite(added, FirstAddedValue, m);

  std::string line;
  AppendNumber(line, m);
  for (const double value : classic) AppendValue(line, value);
  AppendNumber(line, State.RunNumber);
  AppendNumber(line, State.QuenchRun ? 1 : 0);
  AppendNumber(line, State.ConstantPressureRun ? 1 : 0);
  for (std::size_t c = 0; c < added.size(); ++c) AppendValue(line, added[c], Columns[FirstAddedValue + c].width);
  line += '\n';
  AppendToFile(MeasurementLogFile, line);
}
