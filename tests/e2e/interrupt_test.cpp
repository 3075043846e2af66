// A long sampled run killed (SIGKILL) in its middle: the sample files and the
// trajectory hold whole records and frames, with at most one cut-off record
// or frame at the end, and the sample reader takes the whole records and
// stops at the cut-off one without reading past it.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <vector>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "io/record_file.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

struct KillPoint {
  const char* Name;
  const char* Ensemble;
  const char* Pressure;  // the answer for CONSTP, empty for CONSTV
  const char* File;      // killed once this file has reached ...
  std::uintmax_t Size;   // ... this many bytes
};

void PrintTo(const KillPoint& point, std::ostream* out) { *out << point.Name; }

// A run far longer than the test waits: 100 000 measurements, every step.
std::string LongSampledRun(const KillPoint& point) {
  return ArgonStart + "MD\n" + point.Ensemble + "\n1\n100000\n" + point.Pressure + "Y\nY\nY\nEXIT\n";
}

// What the interrupted file holds, checked with the program's own reader: the
// whole records are read, and a reader given one row more stops at the end
// and leaves that row alone.
void ExpectReaderTakesTheWholeRecords(const fs::path& file) {
  const RecordScan scan = ScanRecords(ReadWholeFile(file));
  ASSERT_GT(scan.WholeRecords, 1u) << file.filename() << " holds too few records to test the reader";
  const int values = static_cast<int>(scan.PayloadBytes / 8);
  std::vector<double> rows((scan.WholeRecords + 1) * values, -1.0);
  EXPECT_EQ(ReadRecords(file.string(), values, rows), static_cast<int>(scan.WholeRecords));
  EXPECT_TRUE(std::all_of(rows.end() - values, rows.end(), [](double v) { return v == 0.0; }))
      << "the row after the last whole record was touched";

  // Cut in the middle of the last whole record: one record less.
  const fs::path cut = file.string() + ".cut";
  const std::size_t record = scan.PayloadBytes + 8;
  const std::string bytes = ReadWholeFile(file);
  WriteWholeFile(cut, bytes.substr(0, (scan.WholeRecords - 1) * record + record / 2));
  std::vector<double> cut_rows((scan.WholeRecords + 1) * values, -1.0);
  EXPECT_EQ(ReadRecords(cut.string(), values, cut_rows), static_cast<int>(scan.WholeRecords - 1));
  EXPECT_TRUE(std::equal(rows.begin(), rows.begin() + (scan.WholeRecords - 1) * values, cut_rows.begin()));
  EXPECT_TRUE(std::all_of(cut_rows.begin() + (scan.WholeRecords - 1) * values,
                          cut_rows.begin() + scan.WholeRecords * values, [](double v) { return v == 0.0; }))
      << "the cut-off record was read";
  EXPECT_TRUE(std::all_of(cut_rows.end() - values, cut_rows.end(), [](double v) { return v == -1.0; }))
      << "the reader went past the cut-off record";
}

class InterruptedRun : public testing::TestWithParam<KillPoint> {};

TEST_P(InterruptedRun, LeavesWholeRecordsAndFrames) {
  ScratchDirectory work;
  RunOptions options;
  options.KillWhenFile = GetParam().File;
  options.KillAtSize = GetParam().Size;
  const ProgramResult result = RunProgram(work.path(), LongSampledRun(GetParam()), options);
  ASSERT_TRUE(result.Killed) << "the run ended before it was killed: status " << result.ExitStatus << "\n"
                             << result.Stderr;
  EXPECT_EQ(result.Signal, SIGKILL);
  EXPECT_TRUE(NoSanitizerReport(result.Stderr));

  EXPECT_TRUE(SampleFilesAreWhole(work.path(), true));
  const RecordScan gr = ScanRecords(ReadWholeFile(work.path() / "g_r"));
  const RecordScan sk = ScanRecords(ReadWholeFile(work.path() / "S_k"));
  const FrameScan frames = ScanXmolFrames(ReadWholeFile(work.path() / "MD.xmol"));
  // All three are written at each measurement, so they differ by one at most.
  const auto [fewest, most] = std::minmax({gr.WholeRecords, sk.WholeRecords, frames.WholeFrames});
  EXPECT_LE(most - fewest, 1u) << "g_r " << gr.WholeRecords << ", S_k " << sk.WholeRecords << ", MD.xmol "
                               << frames.WholeFrames;
  EXPECT_EQ(frames.AtomsPerFrame, 108u + 8u);

  const std::string report = ReadWholeFile(work.path() / "MD.out");
  EXPECT_TRUE(ReportHasStartBlock(report));
  EXPECT_EQ(report.find(" MD Finished: "), std::string::npos);

  ExpectReaderTakesTheWholeRecords(work.path() / "g_r");
  ExpectReaderTakesTheWholeRecords(work.path() / "S_k");

  // A new start in the same directory knows of no samples of its own: the
  // analyses say so and leave the files of the killed run alone.
  const std::string samples = ReadWholeFile(work.path() / "g_r");
  const ProgramResult again = RunProgramIn(work.path(), ArgonStart + "g_r\nS_k\nEXIT\n");
  EXPECT_EQ(again.ExitStatus, 0) << again.Stderr;
  EXPECT_NE(again.Stdout.find("There are no g(r) samples"), std::string::npos);
  EXPECT_NE(again.Stdout.find("There are no S(k) samples"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(work.path() / "g_r"), samples);
  EXPECT_FALSE(fs::exists(work.path() / "OUTPUT_g_r"));
}

INSTANTIATE_TEST_SUITE_P(
    KillPoints, InterruptedRun,
    testing::Values(KillPoint{"ConstantVolumeAfterTenGrRecords", "CONSTV", "", "g_r", 10 * GrRecordBytes},
                    KillPoint{"ConstantVolumeInsideTheTrajectory", "CONSTV", "", "MD.xmol", 25 * 4773 + 1234},
                    KillPoint{"ConstantPressureAfterTwentyGrRecords", "CONSTP", "3.2e5\n", "g_r", 20 * GrRecordBytes}),
    [](const auto& test) { return std::string(test.param.Name); });

}  // namespace
