// The run clock and the MD.out blocks.
#include <gtest/gtest.h>

#include "app/report_file.h"
#include "app/run_clock.h"

namespace {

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

TEST(TotalRunTime, SumsFieldDifferences) {
  EXPECT_DOUBLE_EQ(TotalRunTime({10, 9, 5, 7, 42}, {10, 10, 7, 12, 84}), 3725.042);
  // Across midnight within a month: the day difference makes up for -24 h.
  EXPECT_DOUBLE_EQ(TotalRunTime({10, 23, 59, 59, 900}, {11, 0, 0, 1, 100}), 1.2);
}

TEST(ReportFile, ExampleReportOfAnHourLongRun) {
  const ClockReading start = {1998, 11, 10, 60, 9, 5, 7, 42};
  const ClockReading end = {1998, 11, 10, 60, 10, 7, 12, 84};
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
  EXPECT_EQ(ReportStartText(start) + ReportFinishText(end, TotalRunTime(StampOf(start), StampOf(end))), expected);
}

TEST(ReportFile, SmallMillisecondsAreBlankFilled) {
  const ClockReading reading = {2026, 1, 2, 0, 3, 4, 5, 5};
  EXPECT_NE(ReportStartText(reading).find(" 3: 4    5.  5\n"), std::string::npos);
}

}  // namespace
