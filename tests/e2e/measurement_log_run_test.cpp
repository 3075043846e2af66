// MD.thermo as runs of the program leave it: made afresh by every MD and
// QUENCH run with one line per measurement, consistent with the system's
// units; and the total energy of a constant-volume run of the argon example
// stays in a narrow band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "e2e/program_runner.h"
#include "support/argon.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

enum Column { M, TimeReduced, TimePs, Kinetic, Potential, Total, Kelvin, PressureReduced, PressureBar, Volume };
constexpr std::size_t NumColumns = 10;

// The data lines of a log, each split into its numbers.
std::vector<std::vector<double>> ReadLog(const std::string& text) {
  std::vector<std::vector<double>> rows;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::vector<double> row;
    for (std::string word; words >> word;) row.push_back(std::strtod(word.c_str(), nullptr));
    rows.push_back(row);
  }
  return rows;
}

TEST(MeasurementLogRun, EveryRunWritesItsOwnLogInTheUnitsOfTheSystem) {
  ScratchDirectory work;
  std::string first_log;
  RunOptions options;
  // After the MD run the menu shows again: keep its log, then quench.
  options.Steps = {{"Quit Program", 2, [&] { first_log = ReadWholeFile(work.path() / "MD.thermo"); },
                    "QUENCH\nCONSTV\n4\n3\nEXIT\n"}};
  const ProgramResult result = RunProgram(work.path(), ArgonStart + "MD\nCONSTV\n10\n5\nN\nN\nN\n", options);
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;

  const std::vector<std::vector<double>> md = ReadLog(first_log);
  ASSERT_EQ(md.size(), 5u) << first_log;
  for (std::size_t i = 0; i < md.size(); ++i) {
    const std::vector<double>& row = md[i];
    ASSERT_EQ(row.size(), NumColumns);
    EXPECT_EQ(row[M], static_cast<double>(i + 1));
    EXPECT_NEAR(row[TimeReduced], (i + 1) * 10 * 0.001, 1e-12);
    EXPECT_NEAR(row[TimePs] / row[TimeReduced], 10.89667, 1e-4) << "TimeUnit of the report, in ps";
    EXPECT_NEAR(row[Total], row[Kinetic] + row[Potential], 1e-8);
    EXPECT_NEAR(row[Kelvin], row[Kinetic] * 119.8 * 2 / 3, 1e-7);
    EXPECT_NEAR(row[PressureBar] / row[PressureReduced], 3.246821, 1e-5) << "PressureUnit of the report, in bar";
    EXPECT_NEAR(row[Volume], 108 / 0.0212, 1e-3) << "the unit box holds 108 atoms at 0.0212 per cubic Angstrom";
    EXPECT_GT(row[Kelvin], 30.0);
    EXPECT_LT(row[Kelvin], 200.0);
    EXPECT_LT(row[Potential], 0.0) << "a bound crystal";
  }
  EXPECT_EQ(first_log.rfind("#", 0), 0u) << "header first";

  const std::vector<std::vector<double>> quench = ReadLog(ReadWholeFile(work.path() / "MD.thermo"));
  ASSERT_EQ(quench.size(), 3u) << "the quench replaces the log of the MD run";
  EXPECT_NEAR(quench[2][TimeReduced], 3 * 4 * 0.001, 1e-12);
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.sca"), "") << "MD.sca stays empty";
}

TEST(MeasurementLogRun, TotalEnergyOfTheArgonExampleStaysInItsBand) {
  // Quench as the example does, then 200 measurements 10 steps apart.
  ScratchDirectory work;
  const ProgramResult result =
      RunProgramIn(work.path(), ArgonStart + "QUENCH\nCONSTV\n10\n20\nMD\nCONSTV\n10\n200\nN\nN\nN\nEXIT\n");
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  const std::vector<std::vector<double>> log = ReadLog(ReadWholeFile(work.path() / "MD.thermo"));
  ASSERT_EQ(log.size(), 200u);
  const auto [low, high] = std::minmax_element(log.begin(), log.end(), [](const auto& a, const auto& b) {
    return a[Total] < b[Total];
  });
  // The tabulated forces and the plain cut-off let the total energy wander
  // by about 0.013 epsilon per atom over these 2 000 steps, against a kinetic
  // energy of about 1.1 epsilon per atom; a broken integrator leaves any
  // band at once.
  EXPECT_LT((*high)[Total] - (*low)[Total], 0.02) << "from " << (*low)[Total] << " to " << (*high)[Total];
  EXPECT_LT((*high)[Total], -4.5);
  EXPECT_GT((*low)[Total], -5.5);
}

}  // namespace
