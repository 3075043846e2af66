#include "analysis/sample_analysis.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "analysis/k_shells.h"
#include "analysis/series_statistics.h"
#include "io/fatal.h"
#include "io/files.h"
#include "io/format.h"
#include "io/record_file.h"
#include "io/signals.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"
#include "support/reference_analysis.h"
#include "support/test_random.h"

namespace {

constexpr int GrValues = NumGridIntervals;

// A 108-atom system with its grid and shells; records whose value v of
// sample i is Value(i, v).
class SampleAnalysis : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    CaptureConsole();
    State.NumAtoms = 108;
    State.SupercellEdge = 17.2;
    State.r_max = 0.5;
    State.r_min = 0.12;
    State.Delta_r = (State.r_max - State.r_min) / NumGridIntervals;
    SetupKShells();
  }

  static double Value(int sample, int v) { return std::sin(0.7 * sample + 0.01 * v) + 0.001 * v; }

  static void WriteSamples(const char* file, int samples, int values) {
    for (int i = 0; i < samples; ++i) {
      std::vector<double> record(static_cast<std::size_t>(values));
      for (int v = 0; v < values; ++v) record[static_cast<std::size_t>(v)] = Value(i, v);
      AppendRecord(file, record);
    }
  }

  // The table line expected for value v over samples 0 ... n - 1.
  static std::string ExpectedLine(double position, int n, int v) {
    std::vector<double> series;
    for (int i = 0; i < n; ++i) series.push_back(Value(i, v));
    const SeriesStatistics s = SampleStatistics(series);
    return FormatFixed(position, 12, 6) + " " + FormatFixed(s.mean, 12, 6) + " " + FormatFixed(s.error, 12, 6) +
           " " + FormatFixed(s.corr_time, 12, 6);
  }

  static double BinCentre(int bin) { return (State.r_min + (bin - 0.5) * State.Delta_r) * State.SupercellEdge; }

  // The file read at once and held, then streamed pass after pass: `check`
  // runs after each, told which.
  template <class Check>
  static void WithBothReadings(Check check) {
    const std::size_t held = State.HeldSampleFileBytes;
    for (const bool streamed : {false, true}) {
      SCOPED_TRACE(streamed ? "streamed" : "read at once");
      State.HeldSampleFileBytes = streamed ? 0 : held;
      check(streamed);
    }
    State.HeldSampleFileBytes = held;
  }
};

TEST_F(SampleAnalysis, GrTableHasOneLinePerBin) {
  WriteSamples("g_r", 12, GrValues);
  int count = 12;
  AnalyzeGr(count, GrValues);
  EXPECT_EQ(count, 12);
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("OUTPUT_g_r"));
  ASSERT_EQ(lines.size(), 1u + GrValues);
  EXPECT_EQ(lines[0], "      r        g_r         Error      Corr_Time   ");
  EXPECT_EQ(lines[1], ExpectedLine(BinCentre(1), 12, 0));
  EXPECT_EQ(lines[GrValues], ExpectedLine(BinCentre(GrValues), 12, GrValues - 1));
  EXPECT_TRUE(ConsoleLines().empty());
}

TEST_F(SampleAnalysis, SkTableLeavesOutTheShellOfZeroWaveVector) {
  const int shells = State.NumKShells;
  WriteSamples("S_k", 5, shells);
  int count = 5;
  AnalyzeSk(count, shells);
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("OUTPUT_S_k"));
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(shells));
  EXPECT_EQ(lines[0], "k(Angstroms)     S_k         Error      Corr_Time   ");
  EXPECT_EQ(lines[1], ExpectedLine(State.KShellMagnitude[1] / State.SupercellEdge, 5, 1));
  EXPECT_EQ(lines.back(), ExpectedLine(State.KShellMagnitude.back() / State.SupercellEdge, 5, shells - 1));
}

TEST_F(SampleAnalysis, ReadsNoMoreRecordsThanTheCount) {
  WriteSamples("g_r", 9, GrValues);
  int count = 4;
  AnalyzeGr(count, GrValues);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(SplitLines(ReadWholeFile("OUTPUT_g_r"))[7], ExpectedLine(BinCentre(7), 4, 6));
  EXPECT_TRUE(ConsoleLines().empty());
}

// Files that hold fewer whole records than the count: the whole ones are
// analysed, the count is lowered, and one note says how many and what ends
// them.
struct ShortFileCase {
  const char* name;
  std::string tail;  // what follows three whole records
  std::string end;   // what the note says of it
};

class SampleAnalysisShortFile : public SampleAnalysis, public ::testing::WithParamInterface<ShortFileCase> {};

TEST_P(SampleAnalysisShortFile, AnalysesTheWholeRecordsAndSaysHowMany) {
  WriteSamples("g_r", 3, GrValues);
  WriteWholeFile("g_r", ReadWholeFile("g_r") + GetParam().tail);
  WithBothReadings([&](bool) {
    int count = 10;
    ::testing::internal::CaptureStderr();
    AnalyzeGr(count, GrValues);
    const std::string note = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(count, 3);
    EXPECT_EQ(SplitLines(ReadWholeFile("OUTPUT_g_r"))[2], ExpectedLine(BinCentre(2), 3, 1));
    EXPECT_EQ(note, std::string("argonmd: note: only 3 of the 10 samples expected in g_r could be read: ") +
                        GetParam().end + "; analysing those 3\n");
  });
}

std::string GrRecordBytes() {
  std::string marker("\xA0\x0F\0\0", 4);  // 4000 bytes
  return marker + std::string(4000, '\0') + marker;
}

// A record of 501 values, framed as such.
std::string LongerRecordBytes() {
  std::string marker("\xA8\x0F\0\0", 4);  // 4008 bytes
  return marker + std::string(4008, '\0') + marker;
}

// What a record of the wrong length or framing is told by.
constexpr const char* NotAGrRecord =
    ", not the 4000 bytes of a record of 500 values (a file written by another program, or damaged)";

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleAnalysisShortFile,
    ::testing::Values(ShortFileCase{"EndOfFile", "", "the file ends after record 3"},
                      ShortFileCase{"TruncatedLastRecord", GrRecordBytes().substr(0, 2000),
                                    "record 4 is cut short: only 2000 of its 4008 bytes are in the file"},
                      ShortFileCase{"WrongLengthMarker", LongerRecordBytes() + GrRecordBytes(),
                                    std::string("record 4 begins with the length marker 4008") + NotAGrRecord},
                      ShortFileCase{"WrongClosingMarker", GrRecordBytes().substr(0, 4004) + std::string("\xA1\x0F\0\0", 4),
                                    std::string("record 4 ends with the length marker 4001") + NotAGrRecord}),
    [](const auto& test) { return std::string(test.param.name); });

// Nothing to analyse: one line, the count kept, an earlier table kept.
struct NoSamplesCase {
  const char* name;
  bool file_exists;
  int records;
  int count;
};

class SampleAnalysisNoSamples : public SampleAnalysis, public ::testing::WithParamInterface<NoSamplesCase> {};

TEST_P(SampleAnalysisNoSamples, SaysSoAndChangesNothing) {
  const NoSamplesCase& c = GetParam();
  if (c.file_exists) {
    WriteWholeFile("g_r", "");
    WriteWholeFile("S_k", "");
    WriteSamples("g_r", c.records, GrValues);
    WriteSamples("S_k", c.records, State.NumKShells);
  }
  WriteWholeFile("OUTPUT_g_r", "earlier table\n");
  WriteWholeFile("OUTPUT_S_k", "earlier table\n");
  int gr_count = c.count;
  int sk_count = c.count;
  AnalyzeGr(gr_count, GrValues);
  AnalyzeSk(sk_count, State.NumKShells);
  EXPECT_EQ(gr_count, c.count);
  EXPECT_EQ(sk_count, c.count);
  EXPECT_EQ(ReadWholeFile("OUTPUT_g_r"), "earlier table\n");
  EXPECT_EQ(ReadWholeFile("OUTPUT_S_k"), "earlier table\n");
  const std::vector<std::string> console = ConsoleLines();
  ASSERT_EQ(console.size(), 2u);
  EXPECT_NE(console[0].find("no g(r) samples"), std::string::npos) << console[0];
  EXPECT_NE(console[0].find("MD"), std::string::npos) << console[0];
  EXPECT_NE(console[1].find("no S(k) samples"), std::string::npos) << console[1];
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleAnalysisNoSamples,
                         ::testing::Values(NoSamplesCase{"NoSampleFile", false, 0, 10},
                                           NoSamplesCase{"CountZero", true, 4, 0},
                                           NoSamplesCase{"EmptyFile", true, 0, 10}),
                         [](const auto& test) { return std::string(test.param.name); });

// A folder or a FIFO in place of a sample file holds no samples: each says
// so at once (the alarm ends an analysis that waits on the FIFO instead).
TEST_F(SampleAnalysis, SampleFileThatIsNoRegularFileHoldsNoSamples) {
  std::filesystem::create_directory("g_r");
  ASSERT_EQ(::mkfifo("S_k", 0644), 0);
  WriteWholeFile("OUTPUT_g_r", "earlier table\n");
  ::alarm(10);
  int gr_count = 5;
  int sk_count = 5;
  AnalyzeGr(gr_count, GrValues);
  AnalyzeSk(sk_count, State.NumKShells);
  ::alarm(0);
  EXPECT_EQ(ReadWholeFile("OUTPUT_g_r"), "earlier table\n");
  EXPECT_FALSE(std::filesystem::exists("OUTPUT_S_k"));
  const std::vector<std::string> console = ConsoleLines();
  ASSERT_EQ(console.size(), 2u);
  EXPECT_NE(console[0].find("no g(r) samples"), std::string::npos) << console[0];
  EXPECT_NE(console[1].find("no S(k) samples"), std::string::npos) << console[1];
}

// A sample file that is there but may not be read is no missing one: the
// analysis ends naming it. Permission bits do not stop the superuser.
TEST_F(SampleAnalysis, UnreadableSampleFileEndsTheProgram) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads any file";
  WriteSamples("g_r", 3, GrValues);
  std::filesystem::permissions("g_r", std::filesystem::perms::none);
  int count = 3;
  EXPECT_EXIT(AnalyzeGr(count, GrValues), ::testing::ExitedWithCode(ExitInputOutput),
              "cannot open file 'g_r': Permission denied");
}

// Sample files whose columns stop after one lag, after hundreds, or only at
// n/2: the analysis, of the file read at once or streamed, gives every table
// line that the definition, applied to the samples held in memory, gives.
struct StreamedCase {
  const char* name;
  int samples;
  // Value of a bin in a sample; `state` holds one value per bin, zero at first.
  double (*value)(int sample, int bin, TestRandom& random, std::vector<double>& state);
  int checked_every;  // bins checked against the definition
};

class SampleAnalysisStreamed : public SampleAnalysis, public ::testing::WithParamInterface<StreamedCase> {};

TEST_P(SampleAnalysisStreamed, GivesTheTableOfTheDefinition) {
  const StreamedCase& c = GetParam();
  TestRandom random(17);
  std::vector<double> state(GrValues, 0.0);
  std::vector<double> rows;
  for (int i = 0; i < c.samples; ++i) {
    std::vector<double> record(GrValues);
    for (int v = 0; v < GrValues; ++v) record[static_cast<std::size_t>(v)] = c.value(i, v, random, state);
    AppendRecord("g_r", record);
    rows.insert(rows.end(), record.begin(), record.end());
  }
  std::vector<std::string> expected(GrValues + 1);
  for (int bin = 1; bin <= GrValues; bin += c.checked_every) {
    const SeriesStatistics s = ReferenceStatistics(SampleColumn(rows, GrValues, static_cast<std::size_t>(bin - 1)));
    expected[static_cast<std::size_t>(bin)] = FormatFixed(BinCentre(bin), 12, 6) + " " + FormatFixed(s.mean, 12, 6) +
                                              " " + FormatFixed(s.error, 12, 6) + " " + FormatFixed(s.corr_time, 12, 6);
  }
  WithBothReadings([&](bool) {
    int count = c.samples;
    AnalyzeGr(count, GrValues);
    const std::vector<std::string> lines = SplitLines(ReadWholeFile("OUTPUT_g_r"));
    ASSERT_EQ(lines.size(), 1u + GrValues);
    for (int bin = 1; bin <= GrValues; bin += c.checked_every)
      EXPECT_EQ(lines[static_cast<std::size_t>(bin)], expected[static_cast<std::size_t>(bin)]) << "bin " << bin;
  });
}

// Per bin an AR(1) series of its own phi (up to 0.995), some bins empty.
double MixedCorrelations(int, int bin, TestRandom& random, std::vector<double>& previous) {
  if (bin % 7 == 0) return 0.0;
  const double phi = 0.995 * (bin % 25) / 24.0;
  double& x = previous[static_cast<std::size_t>(bin)];
  x = phi * x + random.Normal();
  return 1.0 + 0.01 * x;
}

// Trends with a small ripple: every bin stays correlated for hundreds of
// lags (a linear trend's lag sums turn negative near lag 0.37 n).
double Trends(int sample, int bin, TestRandom&, std::vector<double>&) {
  return (1.0 + 0.01 * bin) * sample + 0.5 * std::sin(0.7 * sample + bin);
}

// A short run, whose lags up to n/2 come in one batch from a file and in
// two in memory (the first of 8 lags), half its bins correlated
// beyond the first.
double ShortRun(int, int bin, TestRandom& random, std::vector<double>& previous) {
  double& x = previous[static_cast<std::size_t>(bin)];
  x = 0.9 * (bin % 2) * x + random.Normal();
  return 1.0 + 0.01 * x;
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleAnalysisStreamed,
                         ::testing::Values(StreamedCase{"MixedCorrelations", 3000, MixedCorrelations, 1},
                                           StreamedCase{"CorrelatedToHalfTheRun", 1400, Trends, 37},
                                           StreamedCase{"ShortRun", 50, ShortRun, 1}),
                         [](const auto& test) { return std::string(test.param.name); });

// A record holding a value that is not a finite number: the analysis says
// which, ends with status 2 and leaves the earlier table alone.
struct NonFiniteCase {
  const char* name;
  bool sk;
  int record;  // 1-based
  double value;
  const char* message;
};

class SampleAnalysisNonFinite : public SampleAnalysis, public ::testing::WithParamInterface<NonFiniteCase> {};

TEST_P(SampleAnalysisNonFinite, IsRefusedAndWritesNoTable) {
  const NonFiniteCase& c = GetParam();
  const char* file = c.sk ? "S_k" : "g_r";
  const int values = c.sk ? State.NumKShells : GrValues;
  for (int i = 1; i <= 20; ++i) {
    std::vector<double> record(static_cast<std::size_t>(values), 1.0);
    if (i == c.record) record[static_cast<std::size_t>(values) / 2] = c.value;
    AppendRecord(file, record);
  }
  const std::string table = c.sk ? "OUTPUT_S_k" : "OUTPUT_g_r";
  WriteWholeFile(table, "earlier table\n");
  WithBothReadings([&](bool) {
    int count = 20;
    EXPECT_EXIT(c.sk ? AnalyzeSk(count, values) : AnalyzeGr(count, values),
                ::testing::ExitedWithCode(ExitInputOutput), std::string("^argonmd: ") + c.message + "\n$");
    EXPECT_EQ(ReadWholeFile(table), "earlier table\n");
  });
}

// An interrupt, a termination request or a hang-up that has arrived when an
// analysis runs ends it by that signal, with the one line that says so,
// before it writes: the earlier table stays.
TEST_F(SampleAnalysis, EndingSignalStopsTheAnalysisAndKeepsTheEarlierTable) {
  WriteSamples("g_r", 20, GrValues);
  WriteWholeFile("OUTPUT_g_r", "earlier table\n");
  WithBothReadings([&](bool) {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
      int count = 20;
      const auto analyse_after_signal = [&count, signal_number] {
        InstallSignalHandlers();
        std::raise(signal_number);
        AnalyzeGr(count, GrValues);
      };
      EXPECT_EXIT(analyse_after_signal(), ::testing::KilledBySignal(signal_number), "^argonmd: stopped by SIG");
      EXPECT_EQ(ReadWholeFile("OUTPUT_g_r"), "earlier table\n");
    }
  });
}

// Finite values too large for the statistics (their sum, or the sum of
// their squared deviations, beyond the largest double) would give a table
// of infinities: refused like values that are not numbers, naming the value.
TEST_F(SampleAnalysis, FiniteValuesTooLargeToAnalyseAreRefused) {
  struct Case {
    const char* name;
    double (*value)(int record);  // value 8 of each record
  };
  const Case cases[] = {
      {"SumOverflows", [](int) { return 1.5e308; }},
      {"SpreadOverflows", [](int record) { return record % 2 == 0 ? 1e200 : -1e200; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteWholeFile("g_r", "");
    for (int i = 0; i < 4; ++i) {
      std::vector<double> record(GrValues, 1.0 + i);
      record[7] = c.value(i);
      AppendRecord("g_r", record);
    }
    WriteWholeFile("OUTPUT_g_r", "earlier table\n");
    WithBothReadings([&](bool) {
      int count = 4;
      EXPECT_EXIT(AnalyzeGr(count, GrValues), ::testing::ExitedWithCode(ExitInputOutput),
                  "^argonmd: g_r value 8 of the records is too large to analyse \\(its sum or spread is beyond the "
                  "range of a double\\); no table was written\n$");
      EXPECT_EQ(ReadWholeFile("OUTPUT_g_r"), "earlier table\n");
    });
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SampleAnalysisNonFinite,
    ::testing::Values(NonFiniteCase{"NaN", false, 17, std::numeric_limits<double>::quiet_NaN(),
                                    "g_r record 17 holds a value that is not a number"},
                      NonFiniteCase{"Infinity", false, 1, std::numeric_limits<double>::infinity(),
                                    "g_r record 1 holds a value that is not a number"},
                      NonFiniteCase{"NegativeInfinityInTheLastRecord", true, 20, -std::numeric_limits<double>::infinity(),
                                    "S_k record 20 holds a value that is not a number"}),
    [](const auto& test) { return std::string(test.param.name); });

// Records of another length are no samples of this system: a file of
// them holds no whole sample, which ends the program naming the first record.
TEST_F(SampleAnalysis, RecordsOfAnotherShellCountAreRefused) {
  WriteSamples("S_k", 3, State.NumKShells + 1);
  WriteWholeFile("OUTPUT_S_k", "earlier table\n");
  const std::string shells = std::to_string(State.NumKShells);
  int count = 3;
  EXPECT_EXIT(AnalyzeSk(count, State.NumKShells), ::testing::ExitedWithCode(ExitInputOutput),
              "^argonmd: S_k holds no whole sample: record 1 begins with the length marker " +
                  std::to_string(8 * (State.NumKShells + 1)) + ", not the " + std::to_string(8 * State.NumKShells) +
                  " bytes of a record of " + shells + " values \\(a file written by another program, or damaged\\); "
                  "no table was written\n$");
  EXPECT_EQ(ReadWholeFile("OUTPUT_S_k"), "earlier table\n");
}

}  // namespace
