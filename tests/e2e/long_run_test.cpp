// Long sampled runs of the argon crystal: 50 000 constant-volume steps and
// 20 000 constant-pressure steps, 200 measurements each with g(r), S(k) and
// positions, end without a diagnostic, with every sample written, a box of
// sane size, and memory that does not grow with the number of measurements.
// (The sanitizer build's leak checker runs at the end of every run.)
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr int Measurements = 200;
constexpr double ArgonEdge = 17.20664;  // Angstrom, of the 3-cell crystal at 2.12e22 cm^-3

// One bar. At this density the crystal is under tension (about -2000 bar at
// 120 K): at 1 bar the box swings, undamped, about a volume some 7 % smaller
// (which notes say), while a pressure near the starting tension lets it
// expand until the run stops.
const std::string ModestPressure = "1e5";

// Standard error without the notes on the moving box of a constant-pressure
// run (its swing, and its tables' reference volume), which are no diagnostic.
std::string WithoutMovingBoxNotes(const std::string& standard_error) {
  std::string kept;
  for (const std::string& line : SplitLines(standard_error))
    if (line.rfind("argonmd: note: the box's volume swung between ", 0) != 0 &&
        line.find(" the box of the constant-pressure run that sampled it averaged ") == std::string::npos)
      kept += line + '\n';
  return kept;
}

// A sampled run, then (when `analyse`) both analyses.
std::string SampledRun(const std::string& ensemble, int interval, int measurements, const std::string& pressure,
                       bool analyse) {
  std::string script = ArgonStart + "MD\n" + ensemble + "\n" + std::to_string(interval) + "\n" +
                       std::to_string(measurements) + "\n";
  if (ensemble == "CONSTP") script += pressure + "\n";
  return script + "Y\nY\nY\n" + (analyse ? "g_r\nS_k\n" : "") + "EXIT\n";
}

// The volume of the box of the last frame, from its corner markers: lines 4
// to 6 of a frame are the corners at the three edge vectors.
double LastBoxVolume(const std::string& trajectory, std::size_t frame_lines) {
  const std::vector<std::string> all = SplitLines(trajectory);
  const std::size_t start = all.size() - frame_lines;
  std::array<std::array<double, 3>, 3> edge{};
  for (std::size_t e = 0; e < 3; ++e) {
    std::istringstream corner(all.at(start + 3 + e).substr(2));
    corner >> edge[e][0] >> edge[e][1] >> edge[e][2];
  }
  const auto& [a, b, c] = edge;
  return std::fabs(a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0]));
}

struct LongRun {
  const char* Name;
  const char* Ensemble;
  int Interval;
};

void PrintTo(const LongRun& run, std::ostream* out) { *out << run.Name; }

class LongRuns : public testing::TestWithParam<LongRun> {};

TEST_P(LongRuns, FinishWithoutADiagnosticAndEverySampleWritten) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(
      work.path(), SampledRun(GetParam().Ensemble, GetParam().Interval, Measurements, ModestPressure, true),
      std::chrono::seconds(600));
  ASSERT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(WithoutMovingBoxNotes(result.Stderr), "");
  // A run prints nothing: the menu follows the last sampling question at once.
  EXPECT_NE(result.Stdout.find("Do you want to print the Atom Positions? ( Y or N )\n \n"
                               "Here you will be given the option to run an"),
            std::string::npos);

  EXPECT_TRUE(SampleFilesAreWhole(work.path()));
  EXPECT_EQ(ScanRecords(ReadWholeFile(work.path() / "g_r")).WholeRecords, std::size_t{Measurements});
  EXPECT_EQ(ScanRecords(ReadWholeFile(work.path() / "S_k")).WholeRecords, std::size_t{Measurements});
  const std::string trajectory = ReadWholeFile(work.path() / "MD.xmol");
  const FrameScan frames = ScanXmolFrames(trajectory);
  EXPECT_EQ(frames.WholeFrames, std::size_t{Measurements});
  EXPECT_EQ(trajectory.find('*'), std::string::npos) << "a coordinate left its field";
  for (const char* table : {"OUTPUT_g_r", "OUTPUT_S_k"}) {
    const std::string text = ReadWholeFile(work.path() / table);
    EXPECT_FALSE(text.empty()) << table;
    EXPECT_EQ(text.find('*'), std::string::npos) << table;
    EXPECT_EQ(text.find("nan"), std::string::npos) << table;
  }

  const double volume = LastBoxVolume(trajectory, frames.AtomsPerFrame + 2);
  const double start_volume = ArgonEdge * ArgonEdge * ArgonEdge;
  EXPECT_GT(volume, 0.7 * start_volume);
  EXPECT_LT(volume, 1.4 * start_volume);
}

INSTANTIATE_TEST_SUITE_P(
    Argon, LongRuns,
    testing::Values(LongRun{"ConstantVolume50000Steps", "CONSTV", 50000 / Measurements},
                    LongRun{"ConstantPressure20000Steps", "CONSTP", 20000 / Measurements}),
    [](const auto& test) { return std::string(test.param.Name); });

// Peak memory of a run with 20 measurements and of one with 2000 (ten steps
// apart, every sampling on, no analysis): samples go to their files, none
// stays in memory.
TEST(LongRunMemory, PeakMemoryDoesNotGrowWithTheNumberOfMeasurements) {
  if (AddressSanitizer)
    GTEST_SKIP() << "the address sanitizer's quarantine grows with every allocation; its leak checker covers this build";
  auto peak = [](int measurements) {
    ScratchDirectory work;
    const ProgramResult result =
        RunProgramIn(work.path(), SampledRun("CONSTV", 10, measurements, "", false), std::chrono::seconds(600));
    EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
    return result.MaxResidentKilobytes;
  };
  const long short_run = peak(20);
  const long long_run = peak(2000);
  // One g(r) record alone is 4 kB: keeping every sample would add 8 MB.
  EXPECT_LT(long_run - short_run, 2048) << "peak resident memory " << short_run << " kB after 20 measurements, "
                                        << long_run << " kB after 2000";
}

}  // namespace
