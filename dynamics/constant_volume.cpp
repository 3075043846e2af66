// Constant-volume run: velocity Verlet for the atoms in the unit cube that
// the set-up makes and no step changes.
#include "dynamics/constant_volume.h"

#include "dynamics/verlet.h"
#include "interaction/forces.h"

void ConstantVolumeStep(double dt, bool measured) {
  const double dt2 = dt * dt;
  AdvancePositions(dt, dt2);  // drift with the current accelerations, then wrap
  // Accelerations of the new positions; the fixed box needs no pressure
  // tensor, only a measurement reads it.
  ComputeForces(measured ? ForceOutputs::ForMeasurement : ForceOutputs::Accelerations);
  AdvanceVelocities(dt);  // kick with the mean of old and new accelerations
}

void RunConstantVolume(double& mean_kinetic_energy, bool skip_sampling, bool calc_gr, bool calc_sk,
                       bool print_positions) {
  RunDynamics(ConstantVolumeStep, mean_kinetic_energy, skip_sampling, calc_gr, calc_sk, print_positions);
}
