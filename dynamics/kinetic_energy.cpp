// Kinetic energy per atom: half the mean squared Cartesian speed, where the
// Cartesian velocity of atom i is c = h * sdot_i in the current box. The
// squares are added one component at a time and the sum is scaled by the
// reciprocal of N formed first, the rounding the run averages depend on.
// The quantities that only the log reads (internal temperature, pressure
// tail) have no rounding to keep and are written as their formulas.
#include "dynamics/kinetic_energy.h"

#include <numbers>

#include "state/simulation_state.h"
#include "state/units.h"

namespace {

Vec3 CartesianVelocity(int i) {
  const Matrix3& h = State.BoxMatrix;
  const Vec3& v = State.Velocity[i];
  return {h[0][0] * v[0] + h[0][1] * v[1] + h[0][2] * v[2], h[1][0] * v[0] + h[1][1] * v[1] + h[1][2] * v[2],
          h[2][0] * v[0] + h[2][1] * v[1] + h[2][2] * v[2]};
}

}  // namespace

double KineticEnergy() {
  double sum = 0.0;
  for (int i = 0; i < State.NumAtoms; ++i) {
    const Vec3 c = CartesianVelocity(i);
    sum = sum + c[0] * c[0];
    sum = sum + c[1] * c[1];
    sum = sum + c[2] * c[2];
  }
  return sum * (1.0 / State.NumAtoms) * 0.5;
}

double KineticTemperature(double e_k) { return KelvinOf((2.0 / 3.0) * e_k); }

double InternalTemperature() {
  const int n = State.NumAtoms;
  if (n < 2) return 0.0;  // one atom has no motion about the centre of mass
  Vec3 mean{};
  for (int i = 0; i < n; ++i) {
    const Vec3 c = CartesianVelocity(i);
    for (int a = 0; a < 3; ++a) mean[a] += c[a];
  }
  for (double& component : mean) component /= n;
  double twice_kinetic = 0.0;
  for (int i = 0; i < n; ++i) {
    const Vec3 c = CartesianVelocity(i);
    for (int a = 0; a < 3; ++a) twice_kinetic += (c[a] - mean[a]) * (c[a] - mean[a]);
  }
  return KelvinOf(twice_kinetic / (3.0 * n - 3.0));
}

double ScalarPressure() {
  const Matrix3& p = State.PressureTensor;
  return (p[0][0] + p[1][1] + p[2][2]) / 3.0;
}

double TailPressure(double volume) {
  const double density = State.NumAtoms / volume;
  const double sigma3 = SigmaCubed();
  const double ratio = State.Sigma / State.r_max;
  const double ratio3 = ratio * ratio * ratio;
  return (16.0 / 3.0) * std::numbers::pi * density * density * sigma3 *
         ((2.0 / 3.0) * ratio3 * ratio3 * ratio3 - ratio3);
}
