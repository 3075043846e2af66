#include "io/clock.h"

#include <sys/time.h>
#include <ctime>

ClockReading ReadClock() {
  timeval now{};
  ::gettimeofday(&now, nullptr);
  const std::time_t seconds = now.tv_sec;
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return {local.tm_year + 1900,
          local.tm_mon + 1,
          local.tm_mday,
          static_cast<int>(local.tm_gmtoff / 60),
          local.tm_hour,
          local.tm_min,
          local.tm_sec,
          static_cast<int>(now.tv_usec / 1000)};
}
