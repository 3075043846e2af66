// The g(r) analysis of a long run under an address-space limit far below
// what holding its samples would take: the table is the one the definition
// gives for the samples held in memory, so the analysis streams its file,
// both a file too long to be read at once and one short enough that finds
// no memory to be held in.
// (The address sanitizer cannot start under such a limit: default build only.)
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "io/format.h"
#include "io/record_file.h"
#include "support/reference_analysis.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

struct LimitCase {
  const char* name;
  int samples;  // of 4008 bytes each
  int address_space_kilobytes;
};

// The program, started by a shell that first limits its address space.
fs::path LimitedProgram(const fs::path& directory, int kilobytes) {
  const fs::path script = directory / "limited-argonmd";
  WriteWholeFile(script, "#!/bin/sh\nulimit -v " + std::to_string(kilobytes) + " || exit 99\nexec '" +
                             std::string(ARGONMD_BINARY) + "'\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

// Per bin, the mean, error and correlation time fields that the definition
// gives for the g(r) samples of the directory.
std::vector<std::string> ReferenceGrStatistics(const fs::path& directory, int samples) {
  std::vector<double> rows(static_cast<std::size_t>(samples) * 500);
  EXPECT_EQ(ReadRecords((directory / "g_r").string(), 500, rows), samples);
  std::vector<std::string> fields;
  for (std::size_t bin = 1; bin <= 500; ++bin) {
    const SeriesStatistics s = ReferenceStatistics(SampleColumn(rows, 500, bin - 1));
    fields.push_back(FormatFixed(s.mean, 12, 6) + " " + FormatFixed(s.error, 12, 6) + " " +
                     FormatFixed(s.corr_time, 12, 6));
  }
  return fields;
}

class AnalysisMemory : public ::testing::TestWithParam<LimitCase> {};

TEST_P(AnalysisMemory, SamplesAnalyseUnderAnAddressSpaceLimit) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
  const LimitCase& c = GetParam();
  ScratchDirectory work;
  RunOptions options;
  options.Binary = LimitedProgram(work.path(), c.address_space_kilobytes).string();
  options.TimeLimit = std::chrono::seconds(300);
  const ProgramResult result = RunProgram(
      work.path(), ArgonStart + "MD\nCONSTV\n1\n" + std::to_string(c.samples) + "\nY\nN\nN\ng_r\nEXIT\n", options);
  ASSERT_TRUE(EndedByItself(result));
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(ScanRecords(ReadWholeFile(work.path() / "g_r")).WholeRecords, static_cast<std::size_t>(c.samples));
  // Header, then per bin its position (12 characters), a blank and the statistics.
  const std::vector<std::string> table = SplitLines(ReadWholeFile(work.path() / "OUTPUT_g_r"));
  const std::vector<std::string> expected = ReferenceGrStatistics(work.path(), c.samples);
  ASSERT_EQ(table.size(), 1 + expected.size());
  for (std::size_t bin = 1; bin < table.size(); ++bin)
    EXPECT_EQ(table[bin].substr(13), expected[bin - 1]) << "bin " << bin;
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalysisMemory,
                         ::testing::Values(LimitCase{"TooLongToBeReadAtOnce", 30000, 80000},  // 120 MB in 80
                                           LimitCase{"NoMemoryToBeHeldIn", 3900, 16000}),     // 15.6 MB in 16
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
