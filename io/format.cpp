#include "io/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Asterisks(int width) { return std::string(static_cast<std::size_t>(width > 0 ? width : 0), '*'); }

std::string RightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) > width) return Asterisks(width);
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// Infinity and NaN have no digits to lay out; they print by name, as the
// classic runtime does, or as asterisks when the name does not fit.
std::string NonFinite(double value, int width) {
  if (std::isnan(value)) return RightAligned("NaN", width);
  return RightAligned(value < 0 ? "-Infinity" : "Infinity", width);
}

}  // namespace

std::string FormatInteger(long long value, int width) {
  return RightAligned(std::to_string(value), width);
}

std::string FormatFixed(double value, int width, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value, width);
  // Digits of the magnitude, correctly rounded by the C library.
  char buffer[400];
  const int length = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  if (length < 0 || length >= static_cast<int>(sizeof buffer)) return Asterisks(width);
  std::string digits(buffer, static_cast<std::size_t>(length));
  const std::string sign = std::signbit(value) ? "-" : "";
  std::string text = sign + digits;
  if (static_cast<int>(text.size()) > width && digits.size() > 1 && digits[0] == '0' && digits[1] == '.')
    text = sign + digits.substr(1);  // the leading zero is optional
  return RightAligned(text, width);
}

std::string FormatExponent(double value, int width, int decimals) {
  if (!std::isfinite(value)) return NonFinite(value, width);
  const std::string sign = std::signbit(value) ? "-" : "";
  const double magnitude = std::fabs(value);
  std::string mantissa(static_cast<std::size_t>(decimals), '0');
  int exponent = 0;
  if (magnitude != 0.0 && decimals > 0) {
    // d.ddd e±x from the C library, correctly rounded; then shifted to 0.dddd.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", decimals - 1, magnitude);
    const std::string text(buffer);
    const std::size_t e = text.find('e');
    mantissa = text.substr(0, 1) + (decimals > 1 ? text.substr(2, e - 2) : "");
    exponent = std::atoi(text.c_str() + e + 1) + 1;
  }
  const int exponent_magnitude = std::abs(exponent);
  if (exponent_magnitude > 999) return Asterisks(width);
  const char exponent_sign = exponent < 0 ? '-' : '+';
  char exponent_text[8];
  if (exponent_magnitude <= 99)
    std::snprintf(exponent_text, sizeof exponent_text, "E%c%02d", exponent_sign, exponent_magnitude);
  else
    std::snprintf(exponent_text, sizeof exponent_text, "%c%03d", exponent_sign, exponent_magnitude);
  std::string text = sign + "0." + mantissa + exponent_text;
  if (static_cast<int>(text.size()) > width) text = sign + "." + mantissa + exponent_text;
  return RightAligned(text, width);
}

std::string FormatFreeReal(double value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value < 0 ? "-Infinity" : "Infinity");
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatFreeInteger(long long value) { return std::to_string(value); }
