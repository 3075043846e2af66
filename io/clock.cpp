// The wall clock read once: the local calendar date and time of day, with the
// milliseconds of the same instant.
#include "io/clock.h"

#include <chrono>
#include <ctime>

ClockReading ReadClock() {
  using namespace std::chrono;
  const auto since_epoch = system_clock::now().time_since_epoch();
  const auto whole_seconds = floor<seconds>(since_epoch);
  const auto milliseconds_part = duration_cast<milliseconds>(since_epoch - whole_seconds);
  const std::time_t stamp = static_cast<std::time_t>(whole_seconds.count());
  std::tm local{};
  ::localtime_r(&stamp, &local);
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          static_cast<int>(local.tm_gmtoff / 60),
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(milliseconds_part.count())};
}
