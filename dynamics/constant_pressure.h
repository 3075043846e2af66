// Velocity-Verlet run with the box matrix as a dynamical variable of mass
// BoxMass, driven by PressureTensor - TargetPressure (all nine elements free).
#pragma once

// One time step: atom positions, box, its inverse and metric coupling,
// forces, atom velocities, box velocity (dt = TimeStep).
// The pressure tensor drives the box, so every step forms it; where
// measured, the potential energy for the measurement too.
void ConstantPressureStep(double dt, bool measured = true);

// As RunConstantVolume, with the box advanced in every time step.
void RunConstantPressure(double& mean_kinetic_energy, bool skip_sampling, bool calc_gr, bool calc_sk,
                         bool print_positions);
