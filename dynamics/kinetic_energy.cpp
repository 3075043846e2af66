// Kinetic energy per atom: half the mean squared Cartesian speed, where the
// Cartesian velocity of atom i is c = h * sdot_i in the current box. The
// squares are added one component at a time and the sum is scaled by the
// reciprocal of N formed first, the rounding the run averages depend on.
#include "dynamics/kinetic_energy.h"

#include "state/simulation_state.h"

double KineticEnergy() {
  const Matrix3& h = State.BoxMatrix;
  double sum = 0.0;
  for (int i = 0; i < State.NumAtoms; ++i) {
    const Vec3& v = State.Velocity[i];
    const double cx = h[0][0] * v[0] + h[0][1] * v[1] + h[0][2] * v[2];
    const double cy = h[1][0] * v[0] + h[1][1] * v[1] + h[1][2] * v[2];
    const double cz = h[2][0] * v[0] + h[2][1] * v[1] + h[2][2] * v[2];
    sum = sum + cx * cx;
    sum = sum + cy * cy;
    sum = sum + cz * cz;
  }
  return sum * (1.0 / State.NumAtoms) * 0.5;
}
