// The clock reading holds a real local date and time of day.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "io/clock.h"

namespace {

TEST(ReadClock, FieldsAreInTheirRanges) {
  const ClockReading now = ReadClock();
  const auto [year, month, day, utc_offset, hour, minute, second, millisecond] = now;
  EXPECT_GE(year, 2000);
  EXPECT_LE(year, 9999);
  EXPECT_GE(month, 1);
  EXPECT_LE(month, 12);
  EXPECT_GE(day, 1);
  EXPECT_LE(day, 31);
  EXPECT_GE(utc_offset, -14 * 60);
  EXPECT_LE(utc_offset, 14 * 60);
  EXPECT_GE(hour, 0);
  EXPECT_LE(hour, 23);
  EXPECT_GE(minute, 0);
  EXPECT_LE(minute, 59);
  EXPECT_GE(second, 0);
  EXPECT_LE(second, 60);  // a leap second
  EXPECT_GE(millisecond, 0);
  EXPECT_LE(millisecond, 999);
}

// The reading lies between two readings of the system clock. Both fall in
// the same second except when a second boundary passes between them, which
// cannot happen on three tries in a row: each takes microseconds.
TEST(ReadClock, AgreesWithTheSystemCalendar) {
  using std::chrono::system_clock;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::time_t before = system_clock::to_time_t(system_clock::now());
    const ClockReading now = ReadClock();
    const std::time_t after = system_clock::to_time_t(system_clock::now());
    if (before != after) continue;
    std::tm local{};
    ::localtime_r(&before, &local);
    EXPECT_EQ(now[0], local.tm_year + 1900);
    EXPECT_EQ(now[1], local.tm_mon + 1);
    EXPECT_EQ(now[2], local.tm_mday);
    EXPECT_EQ(now[3], local.tm_gmtoff / 60);
    EXPECT_EQ(now[4], local.tm_hour);
    EXPECT_EQ(now[5], local.tm_min);
    EXPECT_EQ(now[6], local.tm_sec);
    return;
  }
  FAIL() << "every reading straddled a second boundary";
}

}  // namespace
