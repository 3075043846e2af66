// Fixed-width number fields laid out as the classic edit descriptors do.
//
// The digits come from the C library's %f and %e conversions, which round the
// exact binary value correctly (a tie between two decimals goes to the even
// one); this layer only arranges sign, leading zero, point and exponent and
// turns a field that cannot hold the text into asterisks.
#include "io/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

std::string Asterisks(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*'); }

std::string RightAligned(std::string_view text, int width) {
  if (width < 0 || text.size() > static_cast<std::size_t>(width)) return Asterisks(width);
  std::string field(static_cast<std::size_t>(width) - text.size(), ' ');
  field += text;
  return field;
}

// One printf conversion of a non-negative finite value, at any length (a
// large value in %f has hundreds of digits).
std::string Printed(const char* conversion, int precision, double magnitude) {
  const int length = std::snprintf(nullptr, 0, conversion, precision, magnitude);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, conversion, precision, magnitude);
  return text;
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

// The text fits when it does, or with its optional leading "0" dropped
// ("-0.12" becomes "-.12"); otherwise the field is asterisks.
std::string Fitted(const std::string& sign, std::string_view body, bool leading_zero_optional, int width) {
  std::string text = sign;
  text += body;
  if (leading_zero_optional && text.size() > static_cast<std::size_t>(width)) {
    text = sign;
    text += body.substr(1);
  }
  return RightAligned(text, width);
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
  // %e gives d.ddde±x; a rounding carry (9.9999996 -> 1.00000e+01) already
  // moved into the exponent there.
  const std::string text = Printed("%.*e", count - 1, magnitude);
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

std::string FormatFixed(double value, int width, int decimals) {
  if (width <= 0 || decimals < 0) return Asterisks(width);
  if (!std::isfinite(value)) return NonFinite(value, width);
  // '#' keeps the point when there are no decimals ("2." in F4.0).
  const std::string digits = Printed("%#.*f", decimals, std::fabs(value));
  // Negative zero and negative values that round to zero keep their sign.
  const std::string sign = std::signbit(value) ? "-" : "";
  // The zero before the point may go only when a digit follows it.
  const bool leading_zero_optional = decimals > 0 && digits.starts_with("0.");
  return Fitted(sign, digits, leading_zero_optional, width);
}

std::string FormatExponent(double value, int width, int decimals) {
  if (width <= 0 || decimals < 1) return Asterisks(width);
  if (!std::isfinite(value)) return NonFinite(value, width);
  const Scientific scientific = SignificantDigits(std::fabs(value), decimals);
  if (std::abs(scientific.exponent) > 999) return Asterisks(width);
  const std::string sign = std::signbit(value) ? "-" : "";
  const std::string body = "0." + scientific.digits + ExponentPart(scientific.exponent);
  return Fitted(sign, body, true, width);
}

std::string FormatFreeReal(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatFreeInteger(long long value) { return std::to_string(value); }
