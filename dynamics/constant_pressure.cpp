// Constant-pressure run: the atoms and the box h are integrated by the same
// velocity-Verlet scheme, interleaved: positions of atoms and box, the new
// inverse and metric coupling (with the box velocity of the previous step),
// one force evaluation for both, then the velocities of atoms and box.
// W hddot = V (PressureTensor - P I) h^-T comes from the force evaluation.
#include "dynamics/constant_pressure.h"

#include "dynamics/box.h"
#include "dynamics/verlet.h"
#include "interaction/forces.h"
#include "state/simulation_state.h"

namespace {

void AdvanceBox(double dt, double dt2) {
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      State.BoxMatrix[a][b] =
          (State.BoxMatrix[a][b] + dt * State.BoxVelocity[a][b]) + State.BoxAcceleration[a][b] * dt2 * 0.5;
}

void AdvanceBoxVelocity(double dt) {
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      State.BoxVelocity[a][b] =
          State.BoxVelocity[a][b] + (State.BoxAcceleration[a][b] + State.BoxAccelerationOld[a][b]) * dt * 0.5;
}

}  // namespace

void ConstantPressureStep(double dt, bool measured) {
  const double dt2 = dt * dt;
  AdvancePositions(dt, dt2);
  AdvanceBox(dt, dt2);
  InvertBox();
  ComputeMetricCoupling();
  ComputeForces(measured ? ForceOutputs::ForMeasurement : ForceOutputs::WithPressure);
  AdvanceVelocities(dt);
  AdvanceBoxVelocity(dt);
}

void RunConstantPressure(double& mean_kinetic_energy, bool skip_sampling, bool calc_gr, bool calc_sk,
                         bool print_positions) {
  RunDynamics(ConstantPressureStep, mean_kinetic_energy, skip_sampling, calc_gr, calc_sk, print_positions);
}
