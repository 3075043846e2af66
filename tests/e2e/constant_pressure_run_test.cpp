// Constant-pressure runs from the menu: the trajectory's corner markers
// follow the moving box, the next run starts from the unit cube again, and
// a box that swings far from its start is noted with a density that starts
// it nearer its equilibrium.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/argon.h"
#include "support/scratch.h"

namespace {

const std::string Edge = "17.20663582";

// The corner lines ("O ...") of every frame, frame by frame.
std::vector<std::vector<std::string>> CornerLines(const std::string& trajectory) {
  std::vector<std::vector<std::string>> frames;
  std::istringstream lines(trajectory);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "XMOL DATA") frames.emplace_back();
    else if (line.rfind("O ", 0) == 0 && !frames.empty()) frames.back().push_back(line);
  }
  return frames;
}

TEST(ConstantPressureRun, CornerMarkersFollowTheBox) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "MD\nCONSTP\n20\n3\n1e5\nN\nN\nY\nEXIT\n");
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_NE(result.Stdout.find("What is the Pressure in Pascals at which the Simulation \nis to maintain itself?\n"),
            std::string::npos);
  const auto frames = CornerLines(ReadWholeFile(work.path() / "MD.xmol"));
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& corners : frames) ASSERT_EQ(corners.size(), 8u);
  EXPECT_EQ(frames[0][0], "O   0.00000000   0.00000000   0.00000000");
  EXPECT_NE(frames[0][7], "O  " + Edge + "  " + Edge + "  " + Edge) << "the box did not move";
  EXPECT_NE(frames[0][7], frames[2][7]) << "the corners stayed put between measurements";
}

TEST(ConstantPressureRun, QuenchIsRescaledAndTheNextRunStartsFromTheUnitCube) {
  ScratchDirectory work;
  const ProgramResult result =
      RunProgramIn(work.path(), ArgonStart + "QUENCH\nCONSTP\n20\n2\n1e5\nMD\nCONSTV\n1\n1\nN\nN\nY\nEXIT\n");
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_NE(result.Stdout.find("Corrected System KE = "), std::string::npos);
  const auto frames = CornerLines(ReadWholeFile(work.path() / "MD.xmol"));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0][1], "O  " + Edge + "   0.00000000   0.00000000");
  EXPECT_EQ(frames[0][7], "O  " + Edge + "  " + Edge + "  " + Edge);
}

// The argon crystal at 60 K and 1 bar from a density answer: its box,
// started at rest from the reference volume, swings undamped about the
// crystal's equilibrium volume, as far as the start lies from it. The MD
// run's three answers, then what follows it.
std::string SixtyKelvinAtOneBar(const std::string& density, const std::string& then = "N\nN\nN\nEXIT\n") {
  return "3\nFCC\n" + density + "\n3.405\n119.8\n39.948\n0.001\n60\nQUENCH\nCONSTP\n10\n20\n1e5\n" +
         "MD\nCONSTP\n10\n100\n1e5\n" + then;
}

// The swing the note gives, in per cent either way of the mean, and the
// density it names; 0 and "" without the note. One note at most, as one MD
// run follows the quench (which is not noted).
struct SwingNote {
  int percent = 0;
  std::string density;
};

SwingNote SwingNoteOf(const std::string& standard_error) {
  if (standard_error.empty()) return {};
  const std::regex note(
      "argonmd: note: the box's volume swung between [0-9]+ and [0-9]+ Angstrom\\^3 in this run, ([0-9]+) % either "
      "way of its mean of [0-9]+: a constant-pressure run starts from the reference box at rest and nothing damps "
      "the box, .* a density answer nearer the run's mean density, ([0-9.e+]+) cm\\^-3, starts the box nearer "
      "its equilibrium\n");
  std::smatch found;
  if (!std::regex_match(standard_error, found, note)) {
    ADD_FAILURE() << "not one note of a swing: " << standard_error;
    return {};
  }
  return {std::stoi(found[1]), found[2]};
}

TEST(ConstantPressureRun, AFarSwingOfTheBoxIsNotedWithADensityThatStartsItNearerItsEquilibrium) {
  ScratchDirectory work;
  const ProgramResult from_far = RunProgramIn(work.path(), SixtyKelvinAtOneBar("2.12e22"));
  ASSERT_EQ(from_far.ExitStatus, 0) << from_far.Stderr;
  // The crystal at 60 K is some 15 % denser than the answer: the box swings
  // by about as much either way.
  const SwingNote far = SwingNoteOf(from_far.Stderr);
  EXPECT_GT(far.percent, 10);
  ASSERT_FALSE(far.density.empty());
  EXPECT_GT(std::stod(far.density), 2.3e22);
  EXPECT_LT(std::stod(far.density), 2.7e22);

  ScratchDirectory again;
  const ProgramResult from_near = RunProgramIn(again.path(), SixtyKelvinAtOneBar(far.density));
  ASSERT_EQ(from_near.ExitStatus, 0) << from_near.Stderr;
  EXPECT_LT(SwingNoteOf(from_near.Stderr).percent, far.percent / 2) << "the density the note named, " << far.density
                                                                   << ", did not start the box nearer";
}

TEST(ConstantPressureRun, ABoxStartedNearItsEquilibriumIsNotNoted) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), SixtyKelvinAtOneBar("2.5e22"));
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_EQ(result.Stderr, "");
}

// The mean of MD.thermo's V_A3 over the rows of its last run.
double LastRunMeanVolume(const std::string& log) {
  const std::vector<LogRow> rows = ReadMeasurementLog(log).Rows;
  std::vector<LogRow> last;
  std::copy_if(rows.begin(), rows.end(), std::back_inserter(last),
               [&](const LogRow& row) { return row.at("run") == rows.back().at("run"); });
  return Mean(Column(last, "V_A3"));
}

// The tables keep the reference box's volume and wave vectors: after a run
// whose box averaged a volume of its own, each names the ratio, which is
// the mean volume of the log over the reference box's.
TEST(ConstantPressureRun, TablesOfSamplesFromAMovedBoxNameItsMeanVolume) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), SixtyKelvinAtOneBar("2.12e22", "Y\nY\nN\ng_r\nS_k\nEXIT\n"));
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  const double edge = std::stod(Edge);
  const double expected = LastRunMeanVolume(ReadWholeFile(work.path() / "MD.thermo")) / (edge * edge * edge);
  ASSERT_LT(expected, 0.95) << "the crystal at 60 K is denser than the answer";
  std::smatch gr;
  ASSERT_TRUE(std::regex_search(result.Stderr, gr,
                                std::regex("argonmd: note: OUTPUT_g_r is normalised with the reference box's volume, "
                                           "and the box of the constant-pressure run that sampled it averaged "
                                           "([0-9.]+) times the reference volume: its g\\(r\\) is about ([0-9.]+) "
                                           "times the g\\(r\\) at the run's mean density, which it gives "
                                           "multiplied by \\1\n")))
      << result.Stderr;
  EXPECT_NEAR(std::stod(gr[1]), expected, 1e-3);
  EXPECT_NEAR(std::stod(gr[2]), 1.0 / expected, 1e-3);
  // Reciprocal lengths scale as the cube root of the volume.
  std::smatch sk;
  ASSERT_TRUE(std::regex_search(result.Stderr, sk,
                                std::regex("argonmd: note: OUTPUT_S_k gives S at the reference box's wave vectors, "
                                           ".* a crystal's peaks, which move with the box, lie near k times ([0-9.]+) "
                                           "and fall between the shells\n")))
      << result.Stderr;
  EXPECT_NEAR(std::stod(sk[1]), std::cbrt(1.0 / expected), 1e-3);

  ScratchDirectory fixed;
  const ProgramResult constant_volume =
      RunProgramIn(fixed.path(), ArgonStart + "MD\nCONSTV\n10\n5\nY\nY\nN\ng_r\nS_k\nEXIT\n");
  ASSERT_EQ(constant_volume.ExitStatus, 0);
  EXPECT_EQ(constant_volume.Stderr, "") << "a constant-volume run's tables have the volume they are normalised with";
}

}  // namespace
