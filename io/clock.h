// The wall clock: local date and time of day.
#pragma once

#include <array>

// Year, month (1-12), day (1-31), offset from UTC in minutes, hour, minute,
// second, millisecond (0-999).
using ClockReading = std::array<int, 8>;

ClockReading ReadClock();
