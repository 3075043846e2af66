// Velocity-Verlet run in the fixed unit box.
#pragma once

// NumMeasurements times MeasureInterval steps, a measurement after each
// interval; sets MeanKineticEnergy (N times the mean kinetic energy per atom).
void RunConstantVolume(double& mean_kinetic_energy, bool skip_sampling, bool calc_gr, bool calc_sk,
                       bool print_positions);
