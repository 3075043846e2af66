// Box matrix algebra. h has the three box edge vectors as its columns
// (reduced lengths); a Cartesian vector is h times a scaled one. Every
// product is formed as written, the three terms of a sum left to right:
// the constant-pressure dynamics is chaotic and amplifies every last bit.
#pragma once

#include "state/simulation_state.h"

// det h, the box volume: the first column of h against its cofactors.
double BoxVolume(const Matrix3& h);

struct BoxInverse {
  double determinant;  // det h, formed as BoxVolume forms it
  bool invertible;     // det h is finite and not 0
  Matrix3 inverse;     // h^-1 by cofactors; meaningful only where invertible
};

BoxInverse InvertBoxMatrix(const Matrix3& h);

// The coupling G^-1 Gdot = (h^-1 h^-T)(hdot^T h + h^T hdot), G = h^T h, that
// enters the scaled equations of motion of a moving box.
Matrix3 MetricCoupling(const Matrix3& h, const Matrix3& hdot, const Matrix3& hinv);
