// The run clock and the MD.out blocks.
#include <gtest/gtest.h>

#include "app/report_file.h"
#include "app/run_clock.h"

namespace {

// The long name is followed by a short one, so letters of "September" left behind "May" would
// show. Numbers outside 1 to 12 must leave the string as it was.
TEST(MonthName, CopiesBlankPaddedNamesAndIgnoresOtherNumbers) {
  std::string name = "unchanged   ";
  MonthName(9, name);
  EXPECT_EQ(name, "September   ");
  MonthName(5, name);
  EXPECT_EQ(name, "May         ");
  for (const int outside : {0, 13, -1}) {
    MonthName(outside, name);
    EXPECT_EQ(name, "May         ");
  }
}

// Readings as {year, month, day, UTC offset in minutes, hour, minute, second, ms}.
TEST(TotalRunTime, IsTheTimeBetweenTheTwoReadings) {
  // Local times can be compared only after their UTC offsets are taken off. In the last case both
  // clocks show 2:30, but these are 0:30 and 1:30 UTC, an hour apart. The leap-day case spans two
  // days because 29 February lies between the readings.
  const struct {
    const char* what;
    ClockReading start, end;
    double seconds;
  } cases[] = {
      {"within an hour's span", {1998, 11, 10, 60, 9, 5, 7, 42}, {1998, 11, 10, 60, 10, 7, 12, 84}, 3725.042},
      {"across midnight", {2026, 3, 10, 60, 23, 59, 59, 900}, {2026, 3, 11, 60, 0, 0, 1, 100}, 1.2},
      {"across a month's end", {2026, 1, 31, 60, 23, 30, 0, 0}, {2026, 2, 1, 60, 0, 30, 0, 0}, 3600.0},
      {"across a leap day", {2028, 2, 28, 0, 12, 0, 0, 0}, {2028, 3, 1, 0, 12, 0, 0, 0}, 2 * 86400.0},
      {"across a year's end", {2026, 12, 31, 0, 23, 0, 0, 0}, {2027, 1, 1, 0, 1, 0, 0, 0}, 7200.0},
      // Summer time begins at 2:00 CET (offset 60): 3:30 CEST (offset 120) is an hour later.
      {"into summer time", {2026, 3, 29, 60, 1, 30, 0, 0}, {2026, 3, 29, 120, 3, 30, 0, 0}, 3600.0},
      {"out of summer time", {2026, 10, 25, 120, 2, 30, 0, 0}, {2026, 10, 25, 60, 2, 30, 0, 0}, 3600.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TotalRunTime(c.start, c.end), c.seconds) << c.what;
}

// Joins the start and finish texts and compares the whole report, so each blank and line break
// counts. Numbers are padded with blanks, not zeros: 9:05 prints as " 9: 5", and 7 s 42 ms as "7.
// 42", which stands for 7.042 s.
TEST(ReportFile, ExampleReportOfAnHourLongRun) {
  const ClockReading start = {1998, 11, 10, 60, 9, 5, 7, 42};
  const ClockReading end = {1998, 11, 10, 60, 10, 7, 12, 84};
  // The clock lines and the blank lines after them share this indent of 27 blanks.
  const std::string b27(27, ' ');
  const std::string expected = "Molecular Dynamics Program  \n"
                               "    (Argon Lattice)         \n"
                               "      Quarnelstad           \n"
                               "    November 10, 1998       \n" +
                               std::string(28, ' ') + "\n" +
                               " MD Started: November     10, 1998\n" + b27 + "hh:mm   ss.mms\n" + b27 +
                               " 9: 5    7. 42\n" + b27 + "\n" + b27 + "\n" +
                               " MD Finished: November     10, 1998\n" + b27 + "hh:mm   ss.mms\n" + b27 +
                               "10: 7   12. 84\n" + b27 + "\n" + " Total Run Time :      3725.042 seconds\n";
  EXPECT_EQ(ReportStartText(start) + ReportFinishText(end, TotalRunTime(start, end)), expected);
}

TEST(ReportFile, SmallMillisecondsAreBlankFilled) {
  const ClockReading reading = {2026, 1, 2, 0, 3, 4, 5, 5};
  // Milliseconds take three places, so 5 ms prints as two blanks and a 5. The newline in the
  // searched text makes sure that nothing follows.
  EXPECT_NE(ReportStartText(reading).find(" 3: 4    5.  5\n"), std::string::npos);
}

}  // namespace
