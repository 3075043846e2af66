// Fixed-width number fields laid out as the classic edit descriptors do.
//
// The digits come from std::to_chars with a precision, which rounds the exact
// binary value correctly (a tie between two decimals goes to the even one),
// as the C library's %f and %e conversions do, at a fraction of their cost;
// this layer only arranges sign, leading zero, point and exponent and turns
// a field that cannot hold the text into asterisks. The Fw.d fields of the
// tables and trajectories (magnitudes below 2^53, few decimals) are rounded
// here in integers instead, exactly as well, in a few multiplications.
#include "io/format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

std::string Asterisks(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*'); }

std::string RightAligned(std::string_view text, int width) {
  if (width < 0 || text.size() > static_cast<std::size_t>(width)) return Asterisks(width);
  std::string field(static_cast<std::size_t>(width) - text.size(), ' ');
  field += text;
  return field;
}

constexpr std::string_view Minus = "-";

// Room for the digits of every field the program prints; a magnitude of
// hundreds of digits in Fw.d, or very many decimals, spills to the heap.
using DigitBuffer = std::array<char, 64>;

// The digits of a non-negative finite value as to_chars gives them with a
// precision: "ddd.ddd" in fixed form, "d.ddde±xx" in scientific form; in
// `buffer` when they fit, otherwise in `spill`.
std::string_view Digits(double magnitude, std::chars_format format, int precision, DigitBuffer& buffer,
                        std::string& spill) {
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, format, precision);
  if (result.ec == std::errc{}) return std::string_view(buffer.data(), result.ptr);
  // At most 309 integer digits, a point, the decimals and an exponent.
  spill.assign(320 + static_cast<std::size_t>(precision), '\0');
  const auto long_result = std::to_chars(spill.data(), spill.data() + spill.size(), magnitude, format, precision);
  return std::string_view(spill.data(), long_result.ptr);
}

// The exact path: decimals up to 9, so that m 10^d stays below 2^83.
constexpr std::array<std::uint64_t, 10> PowersOfTen = {1,      10,      100,      1000,      10000,
                                                       100000, 1000000, 10000000, 100000000, 1000000000};
constexpr int ExactDecimalsMax = static_cast<int>(PowersOfTen.size()) - 1;

__extension__ typedef unsigned __int128 Wide;

// A non-negative finite magnitude times 10^decimals, rounded once to an
// integer (a tie to the even one), when the magnitude is below 2^53 and the
// result fits in 64 bits. The magnitude is m 2^-shift with integers m < 2^53
// and shift >= 0, so the product m 10^decimals is exact in 128 bits and the
// shift leaves the integer and a remainder to compare with one half.
std::optional<std::uint64_t> ScaledExactly(double magnitude, int decimals) {
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased_exponent = static_cast<int>(bits >> 52);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t m = biased_exponent == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int shift = biased_exponent == 0 ? 1074 : 1075 - biased_exponent;
  if (shift < 0) return std::nullopt;
  const Wide product = Wide{m} * PowersOfTen[static_cast<std::size_t>(decimals)];
  if (shift > 83) return 0;  // below 2^83 / 2^84: under half a unit of the last decimal
  Wide scaled = product >> shift;
  if (shift > 0) {
    const Wide remainder = product & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    // Without branches: the remainders of a table are random against one half.
    scaled += static_cast<unsigned>((remainder > half) | ((remainder == half) & ((scaled & 1) != 0)));
  }
  if ((scaled >> 64) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(scaled);
}

// "00" to "99", two digits to a division.
constexpr std::array<char, 200> DigitPairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes the last `count` decimal digits of `n` before `end` and drops them
// from `n`; returns the first digit written.
char* PutDigits(std::uint64_t& n, int count, char* end) {
  for (; count >= 2; count -= 2, n /= 100) {
    end -= 2;
    std::copy_n(DigitPairs.data() + 2 * (n % 100), 2, end);
  }
  if (count == 1) {
    *--end = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  return end;
}

// Writes the digits of `n`, at least one, before `end`; returns the first.
char* PutInteger(std::uint64_t n, char* end) {
  for (; n >= 100; n /= 100) {
    end -= 2;
    std::copy_n(DigitPairs.data() + 2 * (n % 100), 2, end);
  }
  if (n < 10) {
    *--end = static_cast<char>('0' + n);
    return end;
  }
  end -= 2;
  std::copy_n(DigitPairs.data() + 2 * n, 2, end);
  return end;
}

// "ddd.ddd" ("ddd." without decimals) of a magnitude scaled by 10^decimals,
// written at the back of `buffer`: the decimals, the point, then what is
// left of the integer.
std::string_view FixedText(std::uint64_t scaled, int decimals, DigitBuffer& buffer) {
  char* const end = buffer.data() + buffer.size();
  char* text = PutDigits(scaled, decimals, end);
  *--text = '.';
  text = PutInteger(scaled, text);
  return std::string_view(text, end);
}

// Infinity and NaN have no digits to lay out. As the classic runtime does,
// they print by name, shortened to "Inf" when the full name does not fit.
std::string NonFinite(double value, int width) {
  if (std::isnan(value)) return RightAligned("NaN", width);
  const std::string sign = value < 0 ? "-" : "";
  const std::string full = sign + "Infinity";
  if (full.size() <= static_cast<std::size_t>(width)) return RightAligned(full, width);
  return RightAligned(sign + "Inf", width);
}

// The body that a field of `room` characters holds after a sign of
// `sign_size`: the whole body when it fits, else without its optional
// leading "0" ("-0.12" becomes "-.12"); nothing when that does not fit
// either (the field is asterisks).
std::optional<std::string_view> FittedBody(std::string_view body, std::size_t sign_size, bool leading_zero_optional,
                                           std::size_t room) {
  if (leading_zero_optional && sign_size + body.size() > room) body.remove_prefix(1);
  if (sign_size + body.size() > room) return std::nullopt;
  return body;
}

// Appends the sign and body right-aligned, or asterisks (see FittedBody).
void AppendFitted(std::string& out, std::string_view sign, std::string_view body, bool leading_zero_optional,
                  int width) {
  const auto room = static_cast<std::size_t>(width > 0 ? width : 0);
  const std::optional<std::string_view> kept = FittedBody(body, sign.size(), leading_zero_optional, room);
  if (!kept) {
    out.append(room, '*');
    return;
  }
  out.append(room - sign.size() - kept->size(), ' ');
  out += sign;
  out += *kept;
}

// The exponent part of an E field: E+ee up to two digits, +eee beyond.
std::string ExponentPart(int exponent) {
  const char sign = exponent < 0 ? '-' : '+';
  const std::string digits = std::to_string(std::abs(exponent));
  if (digits.size() <= 2) return std::string{'E', sign} + std::string(2 - digits.size(), '0') + digits;
  return sign + digits;
}

struct Scientific {
  std::string digits;  // the significant digits, rounded
  int exponent = 0;    // value = 0.digits * 10^exponent
};

// `count` significant digits of a finite magnitude, rounded once.
Scientific SignificantDigits(double magnitude, int count) {
  if (magnitude == 0.0) return {std::string(static_cast<std::size_t>(count), '0'), 0};
  // d.ddde±x; a rounding carry (9.9999996 -> 1.00000e+01) already moved
  // into the exponent there.
  DigitBuffer buffer;
  std::string spill;
  const std::string_view text = Digits(magnitude, std::chars_format::scientific, count - 1, buffer, spill);
  const std::size_t e = text.find('e');
  Scientific result;
  result.digits = text.substr(0, 1);
  if (count > 1) result.digits += text.substr(2, e - 2);
  int decimal_exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), decimal_exponent);
  result.exponent = decimal_exponent + 1;
  return result;
}

}  // namespace

std::string FormatInteger(long long value, int width) { return RightAligned(std::to_string(value), width); }

void AppendFixed(std::string& out, double value, int width, int decimals) {
  if (width <= 0 || decimals < 0) {
    out += Asterisks(width);
    return;
  }
  if (!std::isfinite(value)) {
    out += NonFinite(value, width);
    return;
  }
  // Negative zero and negative values that round to zero keep their sign.
  const std::string_view sign = std::signbit(value) ? Minus : std::string_view();
  const auto room = static_cast<std::size_t>(width);
  DigitBuffer buffer;
  const std::optional<std::uint64_t> scaled =
      decimals <= ExactDecimalsMax ? ScaledExactly(std::fabs(value), decimals) : std::nullopt;
  if (scaled && room <= buffer.size()) {
    // The digits at the back of a field of blanks, the sign before them: the
    // field is appended whole, with no copy of its parts.
    buffer.fill(' ');
    const std::string_view digits = FixedText(*scaled, decimals, buffer);
    // The zero before the point may go only when a digit follows it. Integer
    // digits start with 0 only when they are that 0 (one byte is read back:
    // a wider read of the digits just stored would wait for them).
    const std::optional<std::string_view> kept =
        FittedBody(digits, sign.size(), decimals > 0 && digits.front() == '0', room);
    if (!kept) {
      out.append(room, '*');
      return;
    }
    if (!sign.empty()) buffer[buffer.size() - kept->size() - 1] = sign.front();
    out.append(buffer.data() + buffer.size() - room, room);
    return;
  }
  std::string spill;
  std::string with_point;
  std::string_view body = scaled ? FixedText(*scaled, decimals, buffer)
                                 : Digits(std::fabs(value), std::chars_format::fixed, decimals, buffer, spill);
  // The point is printed even without decimals ("2." in F4.0).
  if (!scaled && decimals == 0) {
    with_point = std::string(body) + '.';
    body = with_point;
  }
  AppendFitted(out, sign, body, decimals > 0 && body.starts_with("0."), width);
}

std::string FormatFixed(double value, int width, int decimals) {
  std::string field;
  AppendFixed(field, value, width, decimals);
  return field;
}

std::string FormatExponent(double value, int width, int decimals) {
  if (width <= 0 || decimals < 1) return Asterisks(width);
  if (!std::isfinite(value)) return NonFinite(value, width);
  const Scientific scientific = SignificantDigits(std::fabs(value), decimals);
  if (std::abs(scientific.exponent) > 999) return Asterisks(width);
  const std::string_view sign = std::signbit(value) ? Minus : std::string_view();
  const std::string body = "0." + scientific.digits + ExponentPart(scientific.exponent);
  std::string field;
  AppendFitted(field, sign, body, true, width);
  return field;
}

std::string FormatFreeReal(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatFreeInteger(long long value) { return std::to_string(value); }
