// Fixed-width number fields laid out as the classic edit descriptors do.
//
// The digits come from std::to_chars with a precision, which rounds the exact
// binary value correctly (a tie between two decimals goes to the even one),
// as the C library's %f and %e conversions do, at a fraction of their cost;
// this layer only arranges sign, leading zero, point and exponent and turns
// a field that cannot hold the text into asterisks.
#include "io/format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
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

// Infinity and NaN have no digits to lay out. As the classic runtime does,
// they print by name, shortened to "Inf" when the full name does not fit.
std::string NonFinite(double value, int width) {
  if (std::isnan(value)) return RightAligned("NaN", width);
  const std::string sign = value < 0 ? "-" : "";
  const std::string full = sign + "Infinity";
  if (full.size() <= static_cast<std::size_t>(width)) return RightAligned(full, width);
  return RightAligned(sign + "Inf", width);
}

// Appends the sign and body, right-aligned, when they fit, or with the
// body's optional leading "0" dropped ("-0.12" becomes "-.12"); otherwise
// the field is asterisks.
void AppendFitted(std::string& out, std::string_view sign, std::string_view body, bool leading_zero_optional,
                  int width) {
  const auto room = static_cast<std::size_t>(width > 0 ? width : 0);
  if (leading_zero_optional && sign.size() + body.size() > room) body.remove_prefix(1);
  if (sign.size() + body.size() > room) {
    out.append(room, '*');
    return;
  }
  out.append(room - sign.size() - body.size(), ' ');
  out += sign;
  out += body;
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
  DigitBuffer buffer;
  std::string spill;
  std::string_view body = Digits(std::fabs(value), std::chars_format::fixed, decimals, buffer, spill);
  // The point is printed even without decimals ("2." in F4.0).
  std::string with_point;
  if (decimals == 0) {
    with_point = std::string(body) + '.';
    body = with_point;
  }
  // Negative zero and negative values that round to zero keep their sign.
  const std::string_view sign = std::signbit(value) ? "-" : "";
  // The zero before the point may go only when a digit follows it.
  const bool leading_zero_optional = decimals > 0 && body.starts_with("0.");
  AppendFitted(out, sign, body, leading_zero_optional, width);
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
  const std::string_view sign = std::signbit(value) ? "-" : "";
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
