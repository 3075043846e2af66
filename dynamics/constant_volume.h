// Velocity-Verlet run in the fixed unit box (constant N, V, E).
#pragma once

// One time step: positions, forces, velocities (dt = TimeStep). The
// pressure tensor and the potential energy of the new positions only where
// measured is true (they then hold those of the step before the latest
// measurement); BoxAcceleration and BoxAccelerationOld, which this run
// never reads, follow the pressure tensor.
void ConstantVolumeStep(double dt, bool measured = true);

// NumMeasurements times MeasureInterval time steps, a measurement after
// each interval (samples only if skip_sampling is false and the flag is
// set). Sets MeanKineticEnergy (N times the mean kinetic energy per atom,
// 0 without measurements), in the state and in mean_kinetic_energy.
void RunConstantVolume(double& mean_kinetic_energy, bool skip_sampling, bool calc_gr, bool calc_sk,
                       bool print_positions);
