// Reference runs: the program on a scripted input must leave the same
// console output, exit status and files, byte for byte. MD.out is left out
// of the references (its clock lines differ); its layout is checked here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <regex>

#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

const fs::path GoldenRoot = fs::path(ARGONMD_GOLDEN_DIR);

void ExpectReportLayout(const std::string& report) {
  const std::regex layout(
      "Molecular Dynamics Program  \n    \\(Argon Lattice\\)         \n      Quarnelstad           \n"
      "    November 10, 1998       \n {28}\n"
      " MD Started: [A-Z][a-z]+ +[ 0-9]{2}, [0-9]{4}\n {27}hh:mm   ss\\.mms\n {27}[ 0-9]{2}:[ 0-9]{2}   [ 0-9]{2}\\.[ 0-9]{3}\n {27}\n"
      " {27}\n MD Finished: [A-Z][a-z]+ +[ 0-9]{2}, [0-9]{4}\n {27}hh:mm   ss\\.mms\n {27}[ 0-9]{2}:[ 0-9]{2}   [ 0-9]{2}\\.[ 0-9]{3}\n {27}\n"
      " Total Run Time :  [ 0-9]{8}\\.[0-9]{3} seconds\n");
  EXPECT_TRUE(std::regex_match(report, layout)) << report;
}

// S(k) is formed by a fast factorised sum whose last bits differ from the
// literal pair sum of the references; it does not feed back into the
// dynamics. Its records must have the same framing and agree to 1e-12.
constexpr double StructureFactorTolerance = 1e-12;

void ExpectSameRecordsWithin(const std::string& actual, const std::string& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  std::size_t at = 0;
  while (at + 4 <= expected.size()) {
    std::uint32_t length = 0;
    std::memcpy(&length, expected.data() + at, 4);
    ASSERT_EQ(actual.compare(at, 4, expected, at, 4), 0) << "record marker at byte " << at;
    ASSERT_LE(at + 8 + length, expected.size());
    for (std::size_t value = at + 4; value < at + 4 + length; value += 8) {
      double a = 0.0;
      double e = 0.0;
      std::memcpy(&a, actual.data() + value, 8);
      std::memcpy(&e, expected.data() + value, 8);
      ASSERT_NEAR(a, e, tolerance) << "value at byte " << value;
    }
    ASSERT_EQ(actual.compare(at + 4 + length, 4, expected, at + 4 + length, 4), 0);
    at += 8 + length;
  }
  EXPECT_EQ(at, expected.size());
}

class GoldenRun : public testing::TestWithParam<std::string> {};

TEST_P(GoldenRun, ReproducesConsoleAndFilesByteForByte) {
  const fs::path golden = GoldenRoot / GetParam();
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ReadWholeFile(golden / "input"));

  EXPECT_EQ(std::to_string(result.ExitStatus) + "\n", ReadWholeFile(golden / "status"));
  EXPECT_EQ(result.Stdout, ReadWholeFile(golden / "stdout"));
  EXPECT_EQ(result.Stderr, "");
  for (const auto& entry : fs::directory_iterator(golden)) {
    const std::string name = entry.path().filename().string();
    if (name == "input" || name == "status" || name == "stdout") continue;
    ASSERT_TRUE(fs::exists(work.path() / name)) << name << " was not written";
    if (name == "S_k")
      ExpectSameRecordsWithin(ReadWholeFile(work.path() / name), ReadWholeFile(entry.path()), StructureFactorTolerance);
    else
      EXPECT_TRUE(ReadWholeFile(work.path() / name) == ReadWholeFile(entry.path())) << name << " differs";
  }
  ExpectReportLayout(ReadWholeFile(work.path() / "MD.out"));
}

INSTANTIATE_TEST_SUITE_P(ReferenceRuns, GoldenRun, testing::Values("argon-md-constv-yyy", "vtest-ftest"),
                         [](const auto& test) {
                           std::string name = test.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
