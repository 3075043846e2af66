// Box matrix algebra. h = BoxMatrix has the three box edge vectors as its
// columns (reduced lengths); a Cartesian vector is h times a scaled one.
// Call order: after every change of h, InvertBox and then
// ComputeMetricCoupling, before the next force evaluation.
#pragma once

// BoxMatrix := I, BoxVelocity := 0, BoxAcceleration := 0 (the unit cube at
// rest). BoxAccelerationOld, BoxMatrixInverse and MetricCoupling are kept.
void ResetBox();

// BoxMatrixInverse := h^-1 by cofactors. Stops the program (exit status 1)
// with the step number and the determinant when det h is 0 or not finite.
void InvertBox();

// MetricCoupling := G^-1 Gdot = (h^-1 h^-T)(hdot^T h + h^T hdot), from
// BoxMatrix, BoxVelocity and BoxMatrixInverse.
void ComputeMetricCoupling();
