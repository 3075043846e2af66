// The edit-descriptor fields Fw.d and Ew.d written out from the C library's
// %f and %e conversions, which round the exact binary value correctly: the
// reference that io/format must match character for character (tests and
// benchmarks). Fw.d is %#.*f with the "0" before the point dropped when
// only that makes it fit; Ew.d moves the point of %.*e one digit left; a
// field too narrow is asterisks; Infinity and NaN print by name.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace reference_format {

inline std::string RightAligned(std::string text, int width) {
  const auto room = static_cast<std::size_t>(width > 0 ? width : 0);
  if (text.size() > room) return std::string(room, '*');
  return std::string(room - text.size(), ' ') + text;
}

inline std::string Printf(const char* conversion, int precision, double value) {
  std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, conversion, precision, value)), '\0');
  std::snprintf(text.data(), text.size() + 1, conversion, precision, value);
  return text;
}

inline std::string NonFinite(double value, int width) {
  if (std::isnan(value)) return RightAligned("NaN", width);
  const std::string name = std::string(value < 0 ? "-" : "") + "Infinity";
  if (static_cast<int>(name.size()) <= width) return RightAligned(name, width);
  return RightAligned(std::string(value < 0 ? "-" : "") + "Inf", width);
}

// "-0.12" as "-.12" when the field is one too narrow for it.
inline std::string WithoutLeadingZero(std::string text, int width) {
  const std::size_t zero = text[0] == '-' ? 1 : 0;
  if (static_cast<int>(text.size()) > width && text.compare(zero, 2, "0.") == 0) text.erase(zero, 1);
  return text;
}

}  // namespace reference_format

inline std::string ReferenceFormatFixed(double value, int width, int decimals) {
  using namespace reference_format;
  if (width <= 0 || decimals < 0) return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
  if (!std::isfinite(value)) return NonFinite(value, width);
  std::string text = Printf("%#.*f", decimals, value);
  if (decimals > 0) text = WithoutLeadingZero(text, width);
  return RightAligned(text, width);
}

inline std::string ReferenceFormatExponent(double value, int width, int decimals) {
  using namespace reference_format;
  if (width <= 0 || decimals < 1) return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
  if (!std::isfinite(value)) return NonFinite(value, width);
  // -d.ddde±xx: the digits without the point, the exponent one higher.
  const std::string printed = Printf("%.*e", decimals - 1, std::fabs(value));
  const std::size_t e = printed.find('e');
  std::string digits = printed.substr(0, 1) + (e > 2 ? printed.substr(2, e - 2) : "");
  const int exponent = value == 0.0 ? 0 : std::atoi(printed.c_str() + e + 1) + 1;
  if (std::abs(exponent) > 999) return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*');
  char exponent_text[8];
  if (std::abs(exponent) <= 99)
    std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  else
    std::snprintf(exponent_text, sizeof exponent_text, "%+d", exponent);
  const std::string text = std::string(std::signbit(value) ? "-" : "") + "0." + digits + exponent_text;
  return RightAligned(WithoutLeadingZero(text, width), width);
}
