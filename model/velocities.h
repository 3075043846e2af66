// Thermal start and temperature rescaling.
#pragma once

// Generator steps that the thermal start of num_atoms atoms takes: three
// normal deviates per atom cost two Box-Muller pairs.
constexpr int ThermalStartDraws(int num_atoms) { return 4 * num_atoms; }

// Gaussian velocities with the spread sqrt(Temperature / Epsilon) per component.
void DrawVelocities();

// Folds every position component once with the periodic wrap rule.
void WrapPositions();

// Scales all velocities so that the kinetic energy equals 1.5 N T (Kelvin)
// and prints the before/after report. kinetic_energy = 0 measures the
// kinetic energy from the velocities; any other value is the total kinetic
// energy (reduced) to scale from, and also zeroes BoxVelocity.
void RescaleVelocities(const double& kinetic_energy);
