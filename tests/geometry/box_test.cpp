// Box algebra on boxes with known answers: volume, inverse by cofactors,
// metric coupling of moving boxes.
#include <gtest/gtest.h>

#include <limits>

#include "geometry/box.h"

namespace {

// The volume is signed: swapping two edges of the unit box gives -1, and parallel edges give 0.
// Every entry is a short binary fraction, so the products are exact and the results can be
// compared without a tolerance.
TEST(BoxVolume, DeterminantOfTheColumns) {
  const struct {
    Matrix3 h;
    double volume;
  } cases[] = {
      {IdentityMatrix, 1.0},
      {{{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}}, 24.0},
      {{{{1, 0.5, 0.25}, {0, 2, 0.75}, {0, 0, 3}}}, 6.0},  // sheared: triangular
      {{{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}, -1.0},         // left-handed edges
      {{{{1, 2, 3}, {2, 4, 6}, {0, 0, 1}}}, 0.0},          // two parallel edges
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BoxVolume(c.h), c.volume);
    // The inversion must report the same determinant even for the flat box, which has no inverse.
    EXPECT_EQ(InvertBoxMatrix(c.h).determinant, c.volume);
  }
}

// Nonzero entries are powers of two, so the reciprocals are exact. The permuted box catches a
// missing transpose of the cofactors: h[0][2] = 2 must come back as inverse[2][0] = 0.5.
TEST(BoxInverse, ByCofactors) {
  const struct {
    const char* name;
    Matrix3 h;
    Matrix3 inverse;
  } cases[] = {
      {"stretched", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{0.5, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"sheared", {{{1, 0.5, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, -0.5, 0}, {0, 1, 0}, {0, 0, 1}}}},
      {"permuted", {{{0, 0, 2}, {1, 0, 0}, {0, 4, 0}}}, {{{0, 1, 0}, {0, 0, 0.25}, {0.5, 0, 0}}}},
  };
  for (const auto& c : cases) {
    const BoxInverse box = InvertBoxMatrix(c.h);
    ASSERT_TRUE(box.invertible) << c.name;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        EXPECT_EQ(box.inverse[i][j], c.inverse[i][j]) << c.name << " (" << i << ", " << j << ")";
  }
}

// These entries are not exact in binary, so the product is held to 1e-15, a few rounding units of
// 1.
TEST(BoxInverse, OfAGeneralBoxTimesTheBoxIsTheIdentity) {
  const Matrix3 h{{{1.04, 0.03, -0.02}, {0.01, 0.97, 0.04}, {-0.03, 0.02, 1.01}}};
  const Matrix3 inverse = InvertBoxMatrix(h).inverse;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double product = 0.0;
      for (int k = 0; k < 3; ++k) product += h[i][k] * inverse[k][j];
      EXPECT_NEAR(product, i == j ? 1.0 : 0.0, 1e-15);
    }
}

TEST(BoxInverse, SingularOrNotFiniteBoxesAreNotInvertible) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // In turn: determinant 1 * 4 - 2 * 2 = 0, a product of 1e400 that overflows to infinity, and a
  // NaN entry.
  const Matrix3 boxes[] = {{{{1, 2, 0}, {2, 4, 0}, {0, 0, 1}}},
                           {{{1e200, 0, 0}, {0, 1e200, 0}, {0, 0, 1}}},
                           {{{1, 0, 0}, {0, nan, 0}, {0, 0, 1}}}};
  for (const Matrix3& h : boxes) EXPECT_FALSE(InvertBoxMatrix(h).invertible);
}

// With one moving edge, G11 = h11^2 and the coupling is 2 hdot11 / h11: 2 * 0.1 / 1 = 0.2 and 2 *
// 1 / 2 = 1.
TEST(MetricCoupling, OfAMovingBox) {
  const struct {
    const char* name;
    Matrix3 h;
    Matrix3 hdot;
    double coupling11;
  } cases[] = {
      {"unit box, hdot11 = 0.1", IdentityMatrix, {{{0.1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 0.2},
      {"h = diag(2, 1, 1), hdot11 = 1", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {{{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}}, 1.0},
  };
  for (const auto& c : cases) {
    const Matrix3 coupling = MetricCoupling(c.h, c.hdot, InvertBoxMatrix(c.h).inverse);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_EQ(coupling[i][j], i == 0 && j == 0 ? c.coupling11 : 0.0) << c.name;
  }
}

// A rigid rotation rate of the box leaves the metric unchanged: G^-1 Gdot = 0.
TEST(MetricCoupling, RotatingBoxHasNone) {
  const Matrix3 hdot{{{0, -0.3, 0}, {0.3, 0, 0}, {0, 0, 0}}};
  EXPECT_EQ(MetricCoupling(IdentityMatrix, hdot, IdentityMatrix), Matrix3{});
}

}  // namespace
