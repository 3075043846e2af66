/*
 * Derives SI units from mass, epsilon and edge; time and pressure come last because they combine
 * the other three.
 */
#include "state/units.h"

#include <cmath>

void DeriveUnitSystem() {
  State.MassUnit = State.ParticleMass * AtomicMassUnit;
  State.EnergyUnit = State.Epsilon * BoltzmannConstant;
  State.LengthUnit = State.SupercellEdge * Angstrom;
  State.TimeUnit = State.LengthUnit * std::sqrt(State.MassUnit / State.EnergyUnit);
  State.PressureUnit = State.EnergyUnit / (State.LengthUnit * State.LengthUnit * State.LengthUnit);
}
