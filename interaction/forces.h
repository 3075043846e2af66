// Forces, potential energy and the internal pressure tensor of the current
// configuration, with the minimum-image pair geometry.
#pragma once

// Acceleration (scaled), PressureTensor and BoxAcceleration of the current
// positions; saves the previous accelerations first. Stops the program with
// the out-of-table diagnostic when a pair has no table row.
void ComputeForces();

// Potential energy per atom (tail included) and P V / N. Stops the program
// with the out-of-table diagnostic when a pair has no table row.
void ComputePotentialEnergy(double& potential_energy, double& pressure_volume);

// det BoxMatrix.
void ComputeBoxVolume(double& volume);
