// The run report MD.out: banner and start block, and the finish block.
#pragma once

#include <string>

#include "io/clock.h"

// 86400 dDay + 3600 dHour + 60 dMinute + dSecond + 0.001 dMillisecond in
// seconds, the days counted on the calendar (across a month's or a year's
// end) and the minutes in UTC (across a change of the local time's offset).
double TotalRunTime(const ClockReading& start, const ClockReading& end);

// Replaces MD.out with the banner and the start block of `reading`.
void WriteReportStart(const ClockReading& reading);

// Appends the finish block of `reading` with the total run time.
void WriteReportFinish(const ClockReading& reading, double total_run_time);

// The texts of the two blocks, for tests.
std::string ReportStartText(const ClockReading& reading);
std::string ReportFinishText(const ClockReading& reading, double total_run_time);
