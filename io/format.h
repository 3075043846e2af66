// Fixed-width number fields in the manner of the classic edit descriptors.
// Every field is right-aligned in `width` characters; a value that does not
// fit prints as `width` asterisks. Digits are the exact binary value rounded
// once at the last printed digit (ties to even). Negative values, negative
// zero included, carry a "-"; positive values have no sign. Infinity and NaN
// print by name ("Infinity", or "Inf" when that is all that fits, "NaN").
#pragma once

#include <string>

// Iw: an integer in `width` characters.
std::string FormatInteger(long long value, int width);

// Fw.d with `decimals` >= 0 decimals (the point is always printed: 2 in F4.0
// is "  2."). A magnitude below 1 keeps its leading 0 only when the field has
// room for it (-0.12 in F4.2 is "-.12", in F5.2 "-0.12").
std::string FormatFixed(double value, int width, int decimals);
// The same field appended to `out` (a table or frame built line by line).
void AppendFixed(std::string& out, double value, int width, int decimals);

// Ew.d: 0.dddddd E+ee with `decimals` >= 1 significant digits (E12.6 of
// 1.654041e-21 is "0.165404E-20"; negative "-.165404E-20" as the leading 0
// does not fit). An exponent of three digits takes the place of the E:
// 1.654041e-209 is "0.165404-208".
std::string FormatExponent(double value, int width, int decimals);

// Free-form output: a real with full double precision (shortest text that
// reads back to the same value), an integer as a plain whole number.
std::string FormatFreeReal(double value);
std::string FormatFreeInteger(long long value);
