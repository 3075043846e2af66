// Number fields against the classic edit-descriptor output (Iw, Fw.d, Ew.d):
// every expected string below is what a Fortran runtime prints for the same
// value and descriptor.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "io/format.h"
#include "support/reference_format.h"
#include "support/test_random.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");

struct IntegerCase {
  long long value;
  int width;
  std::string expected;
};

TEST(FormatInteger, MatchesIw) {
  const std::vector<IntegerCase> cases = {
      {42, 5, "   42"},
      {-42, 5, "  -42"},
      {0, 1, "0"},
      {0, 6, "     0"},
      {999, 3, "999"},
      {1000, 3, "***"},
      {-99, 3, "-99"},
      {-100, 3, "***"},
      {-1, 1, "*"},
      {-2147483648LL, 11, "-2147483648"},
      {-2147483648LL, 10, "**********"},
      {2147483647, 10, "2147483647"},
      {std::numeric_limits<long long>::min(), 20, "-9223372036854775808"},
      {std::numeric_limits<long long>::min(), 19, "*******************"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatInteger(c.value, c.width), c.expected) << c.value << " in I" << c.width;
}

struct RealCase {
  double value;
  int width;
  int decimals;
  std::string expected;
};

TEST(FormatFixed, MatchesFwd) {
  const std::vector<RealCase> cases = {
      {1.5, 5, 2, " 1.50"},
      {22286.251123456, 12, 5, " 22286.25112"},
      {17.20663582, 12, 8, " 17.20663582"},
      {5.73555, 8, 5, " 5.73555"},
      {1e20, 25, 2, " 100000000000000000000.00"},
      {0.1, 30, 20, "        0.10000000000000000555"},  // the exact binary value
      // Leading zero kept when there is room, dropped only to fit.
      {0.12, 4, 2, "0.12"},
      {0.12, 3, 2, ".12"},
      {0.12, 2, 2, "**"},
      {-0.12, 5, 2, "-0.12"},
      {-0.12, 4, 2, "-.12"},
      {-0.12, 3, 2, "***"},
      {-0.994, 4, 2, "-.99"},
      {0.0, 4, 2, "0.00"},
      {0.0, 3, 2, ".00"},
      {0.0, 2, 2, "**"},
      // No decimals: the point stays, and so does the only digit.
      {2.0, 4, 0, "  2."},
      {0.4, 3, 0, " 0."},
      {0.4, 2, 0, "0."},
      {0.4, 1, 0, "*"},
      {-0.4, 3, 0, "-0."},
      {-0.4, 2, 0, "**"},
      {-0.6, 3, 0, "-1."},
      // Rounding at the last digit, carries into a new digit included.
      {0.99999999, 5, 2, " 1.00"},
      {0.99999999, 4, 2, "1.00"},
      {0.99999999, 3, 2, "***"},
      {0.995, 4, 2, "0.99"},  // the double is just below 0.995
      {9.995, 5, 2, " 9.99"},
      {9.9951, 5, 2, "10.00"},
      {9.9951, 4, 2, "****"},
      {-0.9951, 5, 2, "-1.00"},
      {-0.9951, 4, 2, "****"},
      {99.999, 6, 2, "100.00"},
      {99.999, 5, 2, "*****"},
      {-99.999, 7, 2, "-100.00"},
      {-99.999, 6, 2, "******"},
      {-1234.5675, 10, 3, " -1234.568"},
      {0.0025, 6, 3, " 0.003"},  // the double is just above the tie
      {0.0000006, 12, 6, "    0.000001"},
      // Exact ties go to the even digit.
      {0.125, 5, 2, " 0.12"},
      {0.375, 5, 2, " 0.38"},
      {-0.125, 5, 2, "-0.12"},
      {2.5, 4, 0, "  2."},
      {3.5, 4, 0, "  4."},
      {0.5, 3, 0, " 0."},
      // Negative zero and negative values that round to zero keep the sign.
      {-0.0, 5, 2, "-0.00"},
      {-0.0, 4, 2, "-.00"},
      {-0.001, 5, 2, "-0.00"},
      {-0.001, 4, 2, "-.00"},
      {-5e-324, 5, 2, "-0.00"},
      {0.001, 4, 2, "0.00"},
      {0.0000004, 12, 6, "    0.000000"},
      {0.0000005, 12, 6, "    0.000000"},
      {-0.005, 5, 2, "-0.01"},
      // Overflow.
      {123.456, 6, 2, "123.46"},
      {123.456, 5, 2, "*****"},
      {-123.456, 7, 2, "-123.46"},
      {-123.456, 6, 2, "******"},
      {1e10, 8, 2, "********"},
      {1e300, 10, 2, "**********"},
      {-1.7976931348623157e308, 12, 6, "************"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.expected)
        << c.value << " in F" << c.width << "." << c.decimals;
}

TEST(FormatExponent, MatchesEwd) {
  const std::vector<RealCase> cases = {
      {1.654041e-21, 12, 6, "0.165404E-20"},
      {-1.654041e-21, 12, 6, "-.165404E-20"},
      {-1.654041e-21, 13, 6, "-0.165404E-20"},
      {1.0, 12, 6, "0.100000E+01"},
      {0.1, 12, 6, "0.100000E+00"},
      {0.5, 12, 6, "0.500000E+00"},
      {5.73555, 12, 6, "0.573555E+01"},
      {324682.0, 12, 6, "0.324682E+06"},
      {2.12e22, 12, 6, "0.212000E+23"},
      {-123.456, 12, 6, "-.123456E+03"},
      {-0.000001, 12, 6, "-.100000E-05"},
      {1.0, 15, 6, "   0.100000E+01"},
      {5.0, 12, 1, "     0.5E+01"},
      {0.125, 12, 2, "    0.12E+00"},
      // Zero and negative zero.
      {0.0, 12, 6, "0.000000E+00"},
      {-0.0, 12, 6, "-.000000E+00"},
      {-0.0, 13, 6, "-0.000000E+00"},
      // Three-digit exponents take the place of the E.
      {1.654041e-209, 12, 6, "0.165404-208"},
      {-1.654041e-209, 12, 6, "-.165404-208"},
      {-1.654041e-209, 13, 6, "-0.165404-208"},
      {1.654041e209, 12, 6, "0.165404+210"},
      {1e-100, 12, 6, "0.100000E-99"},
      {1e-99, 12, 6, "0.100000E-98"},
      {4.9406564584124654e-324, 12, 6, "0.494066-323"},
      {2.5e-310, 12, 6, "0.250000-309"},
      {1.7976931348623157e308, 12, 6, "0.179769+309"},
      // Rounding at the last digit; a carry moves the exponent.
      {9.9999996, 12, 6, "0.100000E+02"},
      {-9.9999996, 12, 6, "-.100000E+02"},
      {9.999994, 12, 6, "0.999999E+01"},
      {9.96, 12, 1, "     0.1E+02"},
      {0.00099996, 12, 3, "   0.100E-02"},
      {9.9999999e-101, 12, 6, "0.100000E-99"},   // three exponent digits become two
      {9.9999999e98, 12, 6, "0.100000+100"},     // two become three
      {123456.5, 12, 6, "0.123456E+06"},         // exact tie, to even
      {123457.5, 12, 6, "0.123458E+06"},
      {0.375, 12, 2, "    0.38E+00"},
      // Too narrow.
      {1.0, 11, 6, ".100000E+01"},
      {1.0, 10, 6, "**********"},
      {-1.0, 11, 6, "***********"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatExponent(c.value, c.width, c.decimals), c.expected)
        << c.value << " in E" << c.width << "." << c.decimals;
}

TEST(FormatNonFinite, PrintsByNameOrShortNameOrAsterisks) {
  const std::vector<RealCase> cases = {
      {Infinity, 12, 6, "    Infinity"},
      {-Infinity, 12, 6, "   -Infinity"},
      {NaN, 12, 6, "         NaN"},
      {-NaN, 12, 6, "         NaN"},
      {Infinity, 8, 1, "Infinity"},
      {-Infinity, 9, 1, "-Infinity"},
      {-Infinity, 8, 1, "    -Inf"},
      {Infinity, 7, 1, "    Inf"},
      {Infinity, 3, 1, "Inf"},
      {-Infinity, 4, 1, "-Inf"},
      {-Infinity, 3, 1, "***"},
      {NaN, 3, 1, "NaN"},
      {NaN, 2, 1, "**"},
      {Infinity, 2, 0, "**"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatFixed(c.value, c.width, c.decimals), c.expected) << c.value << " in F" << c.width;
    EXPECT_EQ(FormatExponent(c.value, c.width, c.decimals), c.expected) << c.value << " in E" << c.width;
  }
}

TEST(FormatFree, WritesRealsThatReadBackExactly) {
  for (const double value : {0.1, 1.0 / 3.0, -2.5e-300, 1.7976931348623157e308, 17.206635824411}) {
    const std::string text = FormatFreeReal(value);
    EXPECT_EQ(std::stod(text), value) << text;
  }
  EXPECT_EQ(FormatFreeReal(0.5), "0.5");
  EXPECT_EQ(FormatFreeInteger(-3), "-3");
  EXPECT_EQ(FormatFreeInteger(0), "0");
}

// A large random table against the C library's %f and %e conversions:
// values of every magnitude, any bit pattern among them, decimal ties that
// are exact in binary (x.5 at the last printed digit), values that round up
// to the next power of ten, negative zero; every width and decimal count
// the program uses and many more.
double RandomValue(TestRandom& random) {
  switch (random.Below(6)) {
    case 0: return std::bit_cast<double>(random.Next());  // subnormals, NaN and infinities too
    case 1: return (random.Uniform() - 0.5) * std::pow(10.0, static_cast<double>(random.Below(40)) - 20.0);
    case 2: {  // a multiple of 2^-k: a tie at some number of decimals
      const double scale = std::ldexp(1.0, -static_cast<int>(random.Below(30)));
      return (static_cast<double>(random.Below(2000001)) - 1000000.0) * scale;
    }
    case 3: return 1.0 - std::ldexp(random.Uniform(), -static_cast<int>(random.Below(53)));  // 0.99...
    case 4: return std::pow(10.0, static_cast<double>(random.Below(30)) - 10.0) * (random.Percent(50) ? -1.0 : 1.0);
    default: return random.Percent(50) ? -0.0 : 0.0;
  }
}

TEST(FormatAgainstCLibrary, LargeRandomTableGivesTheSameFields) {
  TestRandom random(20261221);
  for (int i = 0; i < 200000; ++i) {
    const double value = RandomValue(random);
    const int width = 1 + static_cast<int>(random.Below(40));
    const int decimals = static_cast<int>(random.Below(25));
    ASSERT_EQ(FormatFixed(value, width, decimals), ReferenceFormatFixed(value, width, decimals))
        << std::hexfloat << value << " in F" << width << "." << decimals;
    ASSERT_EQ(FormatExponent(value, width, decimals + 1), ReferenceFormatExponent(value, width, decimals + 1))
        << std::hexfloat << value << " in E" << width << "." << decimals + 1;
  }
}

// The fields of the tables and trajectories (F12.6, F12.8, F15.8 and the
// like) over the magnitudes they hold: every value below 2^53 is rounded in
// integers, so the table reaches its edges: ties at the last decimal (odd
// multiples of 2^-k), values just below and above a tie, the largest
// magnitudes that still take the exact path and the smallest beyond it.
TEST(FormatAgainstCLibrary, TableFieldsOfEveryMagnitudeGiveTheSameFields) {
  TestRandom random(1221);
  const auto value = [&random]() -> double {
    switch (random.Below(5)) {
      case 0: return (random.Uniform() - 0.5) * std::pow(10.0, static_cast<double>(random.Below(22)) - 12.0);
      case 1: {  // a tie at some number of decimals, and its neighbours
        const double tie = std::ldexp(static_cast<double>(2 * random.Below(1u << 20) + 1), -static_cast<int>(random.Below(40)));
        return random.Percent(50) ? tie : std::nextafter(tie, random.Percent(50) ? 0.0 : 1e300);
      }
      case 2: return std::ldexp(1.0, 53) - static_cast<double>(random.Below(1000)) * (random.Percent(50) ? 1.0 : -1.0);
      case 3: return std::bit_cast<double>(random.Next() & 0x7FFFFFFFFFFFFFFFu) * (random.Percent(50) ? -1.0 : 1.0);
      default: return static_cast<double>(random.Below(1u << 30)) * 1e-6;
    }
  };
  for (int i = 0; i < 300000; ++i) {
    const double v = value();
    const int decimals = static_cast<int>(random.Below(11));
    const int width = decimals + 2 + static_cast<int>(random.Below(20));
    ASSERT_EQ(FormatFixed(v, width, decimals), ReferenceFormatFixed(v, width, decimals))
        << std::hexfloat << v << " in F" << width << "." << decimals;
  }
}

// Huge magnitudes, and small ones in fields wider than any table has.
TEST(FormatAgainstCLibrary, HugeMagnitudesInFixedFields) {
  for (const double value : {1e300, -1.7976931348623157e308, 123456789012345678901234567890.0, 0.125, -2.5})
    for (const int decimals : {0, 6, 40, 400}) {
      EXPECT_EQ(FormatFixed(value, 1000, decimals), ReferenceFormatFixed(value, 1000, decimals)) << value;
      EXPECT_EQ(FormatFixed(value, 12, decimals), ReferenceFormatFixed(value, 12, decimals)) << value;
    }
}

}  // namespace
