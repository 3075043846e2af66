// Box matrix algebra: h has the box edge vectors as columns.
#pragma once

// BoxMatrix := I, BoxVelocity := 0, BoxAcceleration := 0.
void ResetBox();

// BoxMatrixInverse := h^-1 by cofactors. Stops the program when det h is 0
// or not finite.
void InvertBox();

// MetricCoupling := (h^-1 h^-T)(hdot^T h + h^T hdot).
void ComputeMetricCoupling();
