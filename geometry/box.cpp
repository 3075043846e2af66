// Box matrix algebra: determinant and inverse by cofactors, metric coupling.
#include "geometry/box.h"

#include <cmath>

namespace {

// (A B)(i, j) = A(i,1) B(1,j) + A(i,2) B(2,j) + A(i,3) B(3,j).
Matrix3 Product(const Matrix3& a, const Matrix3& b) {
  Matrix3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) c[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  return c;
}

Matrix3 Transpose(const Matrix3& a) {
  Matrix3 t{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[j][i];
  return t;
}

// Cofactor C(i, j) = (-1)^(i+j) minor(i, j), written with cyclic indices:
// C11 = h22 h33 - h23 h32, C21 = h32 h13 - h33 h12, C31 = h12 h23 - h13 h22.
Matrix3 Cofactors(const Matrix3& h) {
  Matrix3 c{};
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3;
      const int j2 = (j + 2) % 3;
      c[i][j] = h[i1][j1] * h[i2][j2] - h[i1][j2] * h[i2][j1];
    }
  }
  return c;
}

// Expansion along the first column.
double DeterminantFrom(const Matrix3& h, const Matrix3& cofactors) {
  return h[0][0] * cofactors[0][0] + h[1][0] * cofactors[1][0] + h[2][0] * cofactors[2][0];
}

}  // namespace

double BoxVolume(const Matrix3& h) { return DeterminantFrom(h, Cofactors(h)); }

BoxInverse InvertBoxMatrix(const Matrix3& h) {
  const Matrix3 c = Cofactors(h);
  BoxInverse result{DeterminantFrom(h, c), false, {}};
  result.invertible = result.determinant != 0.0 && std::isfinite(result.determinant);
  if (!result.invertible) return result;
  const double reciprocal = 1.0 / result.determinant;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) result.inverse[i][j] = c[j][i] * reciprocal;
  return result;
}

Matrix3 MetricCoupling(const Matrix3& h, const Matrix3& hdot, const Matrix3& hinv) {
  const Matrix3 metric_inverse = Product(hinv, Transpose(hinv));
  const Matrix3 a = Product(Transpose(hdot), h);
  const Matrix3 b = Product(Transpose(h), hdot);
  Matrix3 metric_rate{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) metric_rate[i][j] = a[i][j] + b[i][j];
  return Product(metric_inverse, metric_rate);
}
