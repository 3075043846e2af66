// Measurement log MD.thermo. Reduced values come straight from the
// measurement (energies per atom in epsilon, time in TimeUnit, pressure in
// PressureUnit, lengths in supercell edges); the laboratory values are the
// same numbers times the units of the system dialog. Every field is
// right-aligned in a fixed width wide enough that neighbouring fields never
// touch, whatever the value (printf exponent fields never exceed 17
// characters in an 18-character column).
#include "dynamics/measurement_log.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "geometry/box.h"
#include "io/fatal.h"
#include "io/files.h"
#include "io/format.h"
#include "state/simulation_state.h"

namespace {

// Widths of the measurement number (the header's "#" included) and of every other column.
constexpr int NumberWidth = 11;
constexpr int ValueWidth = 18;

// Names carry their unit, so the header is also the legend.
constexpr std::array<std::string_view, 10> ColumnNames = {
    "m",   "t_reduced", "t_ps",  "KE_per_atom_eps", "PE_per_atom_eps", "E_per_atom_eps",
    "T_K", "P_reduced", "P_bar", "V_A3"};

void AppendValue(std::string& line, double value) {
  std::array<char, 64> field{};
  std::snprintf(field.data(), field.size(), "%*.9e", ValueWidth, value);
  line += field.data();
}

void AppendName(std::string& line, std::string_view name, int width) {
  line.append(std::max(1, width - static_cast<int>(name.size())), ' ');
  line += name;
}

std::string HeaderLines() {
  std::string header = "#";
  AppendName(header, ColumnNames[0], NumberWidth - 1);
  for (std::size_t c = 1; c < ColumnNames.size(); ++c) AppendName(header, ColumnNames[c], ValueWidth);
  header += '\n';

  std::array<char, 256> units{};
  std::snprintf(units.data(), units.size(),
                "# reduced units: time %.7g s, energy (epsilon) %.7g K, pressure %.7g Pa, "
                "length (supercell edge) %.7g Angstrom\n",
                State.TimeUnit, State.Epsilon, State.PressureUnit, State.SupercellEdge);
  return header + units.data();
}

double ScalarPressure() {
  const Matrix3& p = State.PressureTensor;
  return (p[0][0] + p[1][1] + p[2][2]) / 3.0;
}

double BoxVolumeCubicAngstrom() {
  const double volume = BoxVolume(State.BoxMatrix);
  const double edge = State.SupercellEdge;
  return volume * (edge * edge * edge);
}

// Nothing that is not a finite number is written: the run stops at the
// measurement that gives one, naming the column and the time step.
void RequireFinite(const std::array<double, 9>& values, int m) {
  for (std::size_t c = 0; c < values.size(); ++c) {
    if (std::isfinite(values[c])) continue;
    const std::int64_t step = static_cast<std::int64_t>(m) * State.MeasureInterval;
    Refuse("the measurement at time step " + FormatFreeInteger(step) + " gives " + std::string(ColumnNames[c + 1]) +
           " = " + FormatFreeReal(values[c]) +
           ", not a finite number: the run has blown up; choose a smaller time step or temperature");
  }
}

}  // namespace

double KineticTemperature(double e_k) { return (2.0 / 3.0) * e_k * State.Epsilon; }

void StartMeasurementLog() { WriteTextFile(MeasurementLogFile, HeaderLines()); }

void LogMeasurement(int m, double e_k, double u) {
  // m * MeasureInterval can pass the range of an int: form it in double.
  const double time = static_cast<double>(m) * State.MeasureInterval * State.TimeStep;
  const double pressure = ScalarPressure();
  const std::array<double, 9> values = {time,
                                        time * State.TimeUnit * 1e12,
                                        e_k,
                                        u,
                                        e_k + u,
                                        KineticTemperature(e_k),
                                        pressure,
                                        pressure * State.PressureUnit / 1e5,
                                        BoxVolumeCubicAngstrom()};
  RequireFinite(values, m);

  std::array<char, 16> number{};
  std::snprintf(number.data(), number.size(), "%*d", NumberWidth, m);
  static std::string line;  // reused: a run allocates nothing per measurement
  line.assign(number.data());
  for (const double value : values) AppendValue(line, value);
  line += '\n';
  AppendToFile(MeasurementLogFile, line);
}
