// The box of a run: reset, inverse and metric coupling of the box in the
// state record, and the stop on a box that has collapsed or blown up.
#include "dynamics/box.h"

#include "geometry/box.h"
#include "io/fatal.h"
#include "io/format.h"
#include "state/simulation_state.h"

namespace {

[[noreturn]] void StopOnSingularBox(double determinant) {
  Refuse("the box matrix cannot be inverted at step " + FormatFreeInteger(State.CurrentStep) + ": its determinant is " +
         FormatFreeReal(determinant) +
         " (the box has collapsed or blown up); constant pressure suits crystals: choose a smaller time step, a "
         "pressure nearer the crystal's own, or a constant-volume run");
}

}  // namespace

void ResetBox() {
  State.BoxMatrix = IdentityMatrix;
  State.BoxVelocity = {};
  State.BoxAcceleration = {};
}

void InvertBox() {
  const BoxInverse box = InvertBoxMatrix(State.BoxMatrix);
  if (!box.invertible) StopOnSingularBox(box.determinant);
  State.BoxMatrixInverse = box.inverse;
}

void ComputeMetricCoupling() {
  State.MetricCoupling = MetricCoupling(State.BoxMatrix, State.BoxVelocity, State.BoxMatrixInverse);
}
