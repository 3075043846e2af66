// The run report MD.out: banner and start block, and the finish block.
#pragma once

#include <string>

#include "io/clock.h"

// Day, hour, minute, second and millisecond of a clock reading.
struct ClockStamp {
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
};

ClockStamp StampOf(const ClockReading& reading);

// 86400 dDay + 3600 dHour + 60 dMinute + dSecond + 0.001 dMillisecond.
double TotalRunTime(const ClockStamp& start, const ClockStamp& end);

// Replaces MD.out with the banner and the start block of `reading`.
void WriteReportStart(const ClockReading& reading);

// Appends the finish block of `reading` with the total run time.
void WriteReportFinish(const ClockReading& reading, double total_run_time);

// The texts of the two blocks, for tests.
std::string ReportStartText(const ClockReading& reading);
std::string ReportFinishText(const ClockReading& reading, double total_run_time);
