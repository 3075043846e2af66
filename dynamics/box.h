// The box of a run in the state record (the algebra itself is in
// geometry/box.h). Call order: after every change of BoxMatrix, InvertBox
// and then ComputeMetricCoupling, before the next force evaluation.
#pragma once

// BoxMatrix := I, BoxVelocity := 0, BoxAcceleration := 0 (the unit cube at
// rest). BoxAccelerationOld, BoxMatrixInverse and MetricCoupling are kept.
void ResetBox();

// BoxMatrixInverse := h^-1 by cofactors. Stops the program (exit status 1)
// with the step number (CurrentStep) and the determinant when det h is 0 or
// not finite.
void InvertBox();

// MetricCoupling := G^-1 Gdot from BoxMatrix, BoxVelocity and BoxMatrixInverse.
void ComputeMetricCoupling();
