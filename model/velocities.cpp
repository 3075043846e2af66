// Thermal start and temperature rescaling in reduced units (velocities in
// sqrt(epsilon / mass), energies in epsilon; printed energies in Kelvin).
// Velocities are scaled, and every run starts from the unit box, so their
// squares are read as kinetic energy without a box matrix. Equipartition
// counts all 3N degrees of freedom: E_eq = 1.5 N T Kelvin.
// Before: the generator is seeded, NumAtoms, Temperature and Epsilon set.
#include "model/velocities.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "io/console.h"
#include "io/format.h"
#include "model/random.h"
#include "geometry/scalar_lane.h"
#include "state/simulation_state.h"
#include "state/units.h"

namespace {

// 0.5 * sum of the squared stored velocity components of atoms 1 ... N.
double KineticEnergyOfVelocities() {
  double sum = 0.0;
  for (int i = 0; i < State.NumAtoms; ++i) {
    const Vec3& v = State.Velocity[i];
    sum = sum + (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  }
  return 0.5 * sum;
}

// Scales every entry (those beyond N are zero and stay zero) so that the
// measured kinetic energy becomes E_eq. A measured energy that is not
// positive (all velocities zero, as at 0 K) has no factor: the velocities
// are left as they are rather than turned into not-a-number.
void ScaleToEquipartition(double equipartition_kelvin, double measured_kelvin) {
  if (!(measured_kelvin > 0.0)) return;
  const double factor = std::sqrt(equipartition_kelvin / measured_kelvin);
  for (Vec3& v : State.Velocity) {
    for (double& component : v) component = component * factor;
  }
}

std::string KelvinField(double value) { return FormatFixed(value, 12, 5); }

void ReportBefore(double measured_kelvin) {
  WriteLine(" ");
  WriteLine("BEFORE SCALING:");
  WriteLine(" The System KE = " + KelvinField(measured_kelvin) + " Kelvin before scaling");
}

void ReportAfter(double equipartition_kelvin, std::string_view corrected_suffix) {
  WriteLine(" ");
  WriteLine("AFTER SCALING:");
  WriteLine("Corrected System KE = " + KelvinField(KelvinOf(KineticEnergyOfVelocities())) +
            std::string(corrected_suffix));
  WriteLine("     Equipartion KE = " + KelvinField(equipartition_kelvin) + " Kelvin");
  WriteLine(" ");
}

}  // namespace

void DrawVelocities() {
  State.Velocity = {};
  const double spread = std::sqrt(State.Temperature / State.Epsilon);
  for (int i = 0; i < State.NumAtoms; ++i) {
    std::array<double, 3> g{};
    GaussRandNum_1D(g);
    State.Velocity[i] = {spread * g[0], spread * g[1], spread * g[2]};
  }
}

void WrapPositions() {
  for (int i = 0; i < State.NumAtoms; ++i) {
    for (double& s : State.Position[i]) s = WrapCoordinate(s);
  }
}

void RescaleVelocities(const double& kinetic_energy) {
  const double equipartition = static_cast<double>(State.NumAtoms) * State.Temperature * 1.5;
  if (kinetic_energy == 0.0) {
    // Measure from the velocities themselves.
    const double measured = KelvinOf(KineticEnergyOfVelocities());
    ReportBefore(measured);
    WriteLine("Equipartion KE = " + KelvinField(equipartition) + " Kelvin");
    ScaleToEquipartition(equipartition, measured);
    ReportAfter(equipartition, " Kelvin after scaling");
    return;
  }
  // After a quench: scale from the run's mean kinetic energy and stop the box.
  const double measured = KelvinOf(kinetic_energy);
  ReportBefore(measured);
  ScaleToEquipartition(equipartition, measured);
  State.BoxVelocity = {};
  ReportAfter(equipartition, " Kelvin");
}
