// The g(r) analysis of a long run under an address-space limit far below
// what holding its samples would take: the table is the one the definition
// gives for the samples held in memory, so the analysis streams its file.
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

constexpr int Samples = 30000;  // 120 MB of g(r) samples
constexpr int AddressSpaceKilobytes = 80000;

// The program, started by a shell that first limits its address space.
fs::path LimitedProgram(const fs::path& directory) {
  const fs::path script = directory / "limited-argonmd";
  WriteWholeFile(script, "#!/bin/sh\nulimit -v " + std::to_string(AddressSpaceKilobytes) + " || exit 99\nexec '" +
                             std::string(ARGONMD_BINARY) + "'\n");
  ::chmod(script.c_str(), 0755);
  return script;
}

// Per bin, the mean, error and correlation time fields that the definition
// gives for the g(r) samples of the directory.
std::vector<std::string> ReferenceGrStatistics(const fs::path& directory) {
  std::vector<double> rows(static_cast<std::size_t>(Samples) * 500);
  EXPECT_EQ(ReadRecords((directory / "g_r").string(), 500, rows), Samples);
  std::vector<std::string> fields;
  for (std::size_t bin = 1; bin <= 500; ++bin) {
    const SeriesStatistics s = ReferenceStatistics(SampleColumn(rows, 500, bin - 1));
    fields.push_back(FormatFixed(s.mean, 12, 6) + " " + FormatFixed(s.error, 12, 6) + " " +
                     FormatFixed(s.corr_time, 12, 6));
  }
  return fields;
}

TEST(AnalysisMemory, ThirtyThousandSamplesAnalyseUnderAnAddressSpaceLimit) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
  ScratchDirectory work;
  RunOptions options;
  options.Binary = LimitedProgram(work.path()).string();
  options.TimeLimit = std::chrono::seconds(300);
  const ProgramResult result = RunProgram(
      work.path(), ArgonStart + "MD\nCONSTV\n1\n" + std::to_string(Samples) + "\nY\nN\nN\ng_r\nEXIT\n", options);
  ASSERT_TRUE(EndedByItself(result));
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_EQ(result.Stderr, "");
  EXPECT_EQ(ScanRecords(ReadWholeFile(work.path() / "g_r")).WholeRecords, std::size_t{Samples});
  // Header, then per bin its position (12 characters), a blank and the statistics.
  const std::vector<std::string> table = SplitLines(ReadWholeFile(work.path() / "OUTPUT_g_r"));
  const std::vector<std::string> expected = ReferenceGrStatistics(work.path());
  ASSERT_EQ(table.size(), 1 + expected.size());
  for (std::size_t bin = 1; bin < table.size(); ++bin)
    EXPECT_EQ(table[bin].substr(13), expected[bin - 1]) << "bin " << bin;
}

}  // namespace
