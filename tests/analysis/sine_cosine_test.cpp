#include "analysis/sine_cosine.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Error of value in units of the last place of the exact result, judged
// against the long double functions (11 more bits than a double).
double UlpError(double value, long double exact) {
  const double rounded = static_cast<double>(std::fabs(exact));
  const double ulp = std::nextafter(rounded, std::numeric_limits<double>::infinity()) - rounded;
  return static_cast<double>(std::fabs(static_cast<long double>(value) - exact) / ulp);
}

struct MaxErrors {
  double sine = 0.0;
  double cosine = 0.0;
};

MaxErrors MaxErrorsOver(const std::vector<double>& angle) {
  std::vector<double> sine(angle.size());
  std::vector<double> cosine(angle.size());
  SineCosine(angle.data(), sine.data(), cosine.data(), angle.size());
  MaxErrors max;
  for (std::size_t p = 0; p < angle.size(); ++p) {
    max.sine = std::max(max.sine, UlpError(sine[p], std::sin(static_cast<long double>(angle[p]))));
    max.cosine = std::max(max.cosine, UlpError(cosine[p], std::cos(static_cast<long double>(angle[p]))));
  }
  return max;
}

std::vector<double> UniformAngles(double reach, std::size_t count) {
  std::mt19937_64 generator(20261221);
  std::uniform_real_distribution<double> uniform(-reach, reach);
  std::vector<double> angle(count);
  for (double& a : angle) a = uniform(generator);
  return angle;
}

// The doubles nearest to multiples of pi/2 and their neighbours, where the
// reduction cancels most: there one of the two values is tiny.
std::vector<double> AnglesAtQuadrantEdges(double reach) {
  std::vector<double> angle;
  const long double half_pi = std::acos(-1.0L) / 2;
  for (int k = -static_cast<int>(reach / 1.57); k <= static_cast<int>(reach / 1.57); ++k) {
    double a = static_cast<double>(k * half_pi);
    for (int step = 0; step < 3; ++step) a = std::nextafter(a, -reach);
    for (int step = 0; step < 7; ++step, a = std::nextafter(a, reach)) angle.push_back(a);
  }
  return angle;
}

class SineCosineAccuracy : public ::testing::Test {
 protected:
  void SetUp() override {
    if (LDBL_MANT_DIG < 64) GTEST_SKIP() << "long double is no more precise than double here: no exact values to judge by";
  }
};

// The library's functions are within about half an ulp; the S(k) sum needs
// a few at most. Measured: 0.81 ulp at most over these angles.
constexpr double MaxUlp = 1.0;

struct RangeCase {
  const char* name;
  double reach;
  std::size_t count;
};

TEST_F(SineCosineAccuracy, StaysWithinOneUlpOverEachRange) {
  // Pair angles of S(k) in boxes near the unit cube reach a few pi;
  // SineCosineReach is where the library takes over.
  for (const RangeCase& c : {RangeCase{"quarter turn", std::acos(-1.0) / 4, 200000}, RangeCase{"pair angles", 4 * std::acos(-1.0), 1000000},
                             RangeCase{"whole reach", SineCosineReach, 1000000}}) {
    const MaxErrors max = MaxErrorsOver(UniformAngles(c.reach, c.count));
    EXPECT_LE(max.sine, MaxUlp) << c.name;
    EXPECT_LE(max.cosine, MaxUlp) << c.name;
  }
}

TEST_F(SineCosineAccuracy, StaysWithinOneUlpAtMultiplesOfHalfPi) {
  const MaxErrors max = MaxErrorsOver(AnglesAtQuadrantEdges(SineCosineReach));
  EXPECT_LE(max.sine, MaxUlp);
  EXPECT_LE(max.cosine, MaxUlp);
}

TEST(SineCosine, ZeroAndTheQuadrantSignsAreExact) {
  const double pi = std::acos(-1.0);
  const std::vector<double> angle = {0.0, pi / 2, pi, 3 * pi / 2, -pi / 2};
  const std::vector<double> expected_sine = {0.0, 1.0, 0.0, -1.0, -1.0};
  const std::vector<double> expected_cosine = {1.0, 0.0, -1.0, 0.0, 0.0};
  std::vector<double> sine(angle.size());
  std::vector<double> cosine(angle.size());
  SineCosine(angle.data(), sine.data(), cosine.data(), angle.size());
  for (std::size_t p = 0; p < angle.size(); ++p) {
    EXPECT_NEAR(sine[p], expected_sine[p], 1e-15) << angle[p];
    EXPECT_NEAR(cosine[p], expected_cosine[p], 1e-15) << angle[p];
  }
  EXPECT_EQ(sine[0], 0.0);
  EXPECT_EQ(cosine[0], 1.0);
}

// Beyond the reach, and for non-finite angles, the values are the library's,
// also in the middle of a block that the fast loop handles.
TEST(SineCosine, AnglesBeyondTheReachGiveTheLibraryValues) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<double> angle = {1.0, std::nextafter(SineCosineReach, inf), -1e10, 1e300, inf, -inf,
                                     std::numeric_limits<double>::quiet_NaN(), 2.0};
  std::vector<double> sine(angle.size());
  std::vector<double> cosine(angle.size());
  SineCosine(angle.data(), sine.data(), cosine.data(), angle.size());
  for (std::size_t p = 1; p + 1 < angle.size(); ++p) {
    SCOPED_TRACE(angle[p]);
    if (std::isfinite(angle[p])) {
      EXPECT_EQ(sine[p], std::sin(angle[p]));
      EXPECT_EQ(cosine[p], std::cos(angle[p]));
    } else {
      EXPECT_TRUE(std::isnan(sine[p]));
      EXPECT_TRUE(std::isnan(cosine[p]));
    }
  }
  EXPECT_NEAR(sine.front(), std::sin(1.0), 2e-16);
  EXPECT_NEAR(cosine.back(), std::cos(2.0), 2e-16);
}

}  // namespace
