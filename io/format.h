// Fixed-width number fields in the manner of the classic edit descriptors.
// Every field is right-aligned; a value that does not fit prints as `width`
// asterisks.
#pragma once

#include <string>

// Iw: an integer in `width` characters.
std::string FormatInteger(long long value, int width);

// Fw.d: fixed point with `decimals` decimals. A magnitude below 1 keeps its
// leading 0 only when the field has room for it (-0.12 in F4.2 is "-.12").
std::string FormatFixed(double value, int width, int decimals);

// Ew.d: 0.dddddd E+ee with `decimals` significant digits; an exponent of
// three digits drops the E (0.165404-209).
std::string FormatExponent(double value, int width, int decimals);

// Free-form output: a real with full double precision (shortest text that
// reads back to the same value), an integer as a plain whole number.
std::string FormatFreeReal(double value);
std::string FormatFreeInteger(long long value);
