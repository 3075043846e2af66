/*
 * Turns clock readings into the start and finish blocks of the run report and computes the seconds
 * between two of them. Both blocks share the same date and time line helpers, and the write
 * functions only pass the finished text on. The start block must be written first, since it
 * replaces the report while the finish block is appended.
 */
#include "app/report_file.h"

#include <chrono>

#include "app/run_clock.h"
#include "io/file_names.h"
#include "io/files.h"
#include "io/format.h"

namespace {

// The report's left margin and the time legend, formed where used (no string
// built at start-up).
std::string Blanks27() { return std::string(27, ' '); }
std::string TimeLegend() { return Blanks27() + "hh:mm   ss.mms"; }

// Positions of the fields inside a ClockReading, so their order must match its layout.
enum : std::size_t { Year, Month, Day, UtcOffset, Hour, Minute, Second, Millisecond };

std::string DateLine(std::string_view label, const ClockReading& reading) {
  // Starts as blanks because MonthName leaves the name untouched for a month outside 1 to 12.
  std::string month_name(12, ' ');
  MonthName(reading[Month], month_name);
  return std::string(label) + month_name + " " + FormatInteger(reading[Day], 2) + ", " +
         FormatInteger(reading[Year], 4) + "\n";
}

std::string TimeLine(const ClockReading& reading) {
  return Blanks27() + FormatInteger(reading[Hour], 2) + ":" + FormatInteger(reading[Minute], 2) + "   " +
         FormatInteger(reading[Second], 2) + "." + FormatInteger(reading[Millisecond], 3) + "\n";
}

// The reading's date as a count of days, so that the first of a month
// follows the last of the one before.
std::chrono::sys_days CalendarDay(const ClockReading& reading) {
  using namespace std::chrono;
  return sys_days{year{reading[Year]} / month{static_cast<unsigned>(reading[Month])} /
                  day{static_cast<unsigned>(reading[Day])}};
}

}  // namespace

double TotalRunTime(const ClockReading& start, const ClockReading& end) {
  const auto field = [&](std::size_t f) { return end[f] - start[f]; };
  const int days = (CalendarDay(end) - CalendarDay(start)).count();
  // If clocks go forward an hour during a ten-minute run, Hour grows by 1, Minute by 10 and
  // UtcOffset by 60: 3600 + 60 * (10 - 60) = 600 seconds.
  const int minutes = field(Minute) - field(UtcOffset);
  // Single differences may be negative and cancel in the sum: 23:59:59.900 to 00:00:00.100 the
  // next day gives 86400 - 82800 - 3540 - 59 - 0.8 = 0.2.
  return 86400.0 * days + 3600.0 * field(Hour) + 60.0 * minutes + static_cast<double>(field(Second)) +
         0.001 * field(Millisecond);
}

std::string ReportStartText(const ClockReading& reading) {
  return "Molecular Dynamics Program  \n"
         "    (Argon Lattice)         \n"
         "      Quarnelstad           \n"
         "    November 10, 1998       \n" +
         std::string(28, ' ') + "\n" + DateLine(" MD Started: ", reading) + TimeLegend() + "\n" + TimeLine(reading) +
         Blanks27() + "\n";
}

std::string ReportFinishText(const ClockReading& reading, double total_run_time) {
  return Blanks27() + "\n" + DateLine(" MD Finished: ", reading) + TimeLegend() + "\n" + TimeLine(reading) + Blanks27() +
         "\n" + " Total Run Time :  " + FormatFixed(total_run_time, 12, 3) + " seconds\n";
}

void WriteReportStart(const ClockReading& reading) { WriteTextFile(ReportFile, ReportStartText(reading)); }

void WriteReportFinish(const ClockReading& reading, double total_run_time) {
  AppendToFile(ReportFile, ReportFinishText(reading, total_run_time));
}
