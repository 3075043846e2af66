// Velocity-Verlet run with the box matrix as a dynamical variable.
#pragma once

void RunConstantPressure(double& mean_kinetic_energy, bool skip_sampling, bool calc_gr, bool calc_sk,
                         bool print_positions);
