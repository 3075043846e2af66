// The potential and force test tables and integral lines, against the
// reference run of the worked argon crystal and against hand-checked figures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "interaction/potential_tables.h"
#include "interaction/test_modes.h"
#include "state/simulation_state.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;

// The tables compared here must exist: a missing one is a fault, not an empty table.
std::string ReadFile(const fs::path& path) {
  EXPECT_TRUE(fs::is_regular_file(path)) << "cannot read " << path;
  return ReadWholeFile(path);
}

// Runs each test in a fresh directory with the console captured.
class TestModesTest : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    CaptureConsole();
  }

  static void DefineRoundedCrystal() {
    State.Sigma = 0.19726;
    State.NumAtoms = 108;
    State.SupercellEdge = 17.26;
    State.Epsilon = 119.8;
    BuildTables();
  }
  static void BuildTables() {
    BuildPotentialTable();
    BuildForceTable();
  }
};

const fs::path GoldenRun = fs::path(ARGONMD_GOLDEN_DIR) / "vtest-ftest";

// The integral lines of one test as the reference run printed them.
std::vector<std::string> GoldenIntegralLines(const std::string& function) {
  std::vector<std::string> found;
  for (const std::string& line : SplitLines(ReadFile(GoldenRun / "stdout"))) {
    if (line.starts_with("Integral of") && line.find(function + "(r)") != std::string::npos) found.push_back(line);
  }
  return found;
}

TEST_F(TestModesTest, PotentialMatchesReferenceRun) {
  DefineArgonSystem();
  TestPotential();
  EXPECT_EQ(ReadFile("ProgramV_r"), ReadFile(GoldenRun / "ProgramV_r"));
  EXPECT_EQ(ReadFile("ExactV_r"), ReadFile(GoldenRun / "ExactV_r"));
  std::vector<std::string> golden = GoldenIntegralLines("V");
  ASSERT_EQ(golden.size(), 4u);
  golden.resize(2);
  EXPECT_EQ(ConsoleLines(), golden);
}

TEST_F(TestModesTest, ForceMatchesReferenceRun) {
  DefineArgonSystem();
  TestForce();
  EXPECT_EQ(ReadFile("ProgramF_r"), ReadFile(GoldenRun / "ProgramF_r"));
  EXPECT_EQ(ReadFile("ExactF_r"), ReadFile(GoldenRun / "ExactF_r"));
  EXPECT_EQ(ConsoleLines(), GoldenIntegralLines("F"));
}

TEST_F(TestModesTest, PotentialFiguresOfRoundedCrystal) {
  DefineRoundedCrystal();
  TestPotential();
  EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{
                                "Integral of Parameterized V(r) r={0.12, 0.50}=       17.41163829",
                                "Integral of Imperical     V(r) r={0.12, 0.50}=       17.41163256"}));
  const std::vector<std::string> program = SplitLines(ReadFile("ProgramV_r"));
  const std::vector<std::string> exact = SplitLines(ReadFile("ExactV_r"));
  ASSERT_EQ(program.size(), 1000u);
  ASSERT_EQ(exact.size(), 1000u);
  // The first point is the centre of interval 1: table and formula agree.
  EXPECT_EQ(program.front().substr(0, 12), "  2.04941174");
  EXPECT_NEAR(std::stod(program.front().substr(13)), 201724.63055619, 1e-7);
  EXPECT_NEAR(std::stod(exact.front().substr(13)), 201724.63055619, 1e-7);
  // The last point is the cut-off, where the table is zero.
  EXPECT_EQ(program.back(), "  8.63000000      0.00000000");
  EXPECT_EQ(exact.back().substr(0, 12), "  8.63000000");
  EXPECT_NEAR(std::stod(exact.back().substr(13)), -1.80007374, 1e-8);
  for (std::size_t t = 0; t < 1000; t += 2) {
    EXPECT_NEAR(std::stod(program[t].substr(13)), std::stod(exact[t].substr(13)),
                1e-9 * std::fabs(std::stod(exact[t].substr(13))) + 1e-8)
        << "point " << t + 1;
  }
}

TEST_F(TestModesTest, ForceFiguresOfRoundedCrystal) {
  DefineRoundedCrystal();
  TestForce();
  EXPECT_EQ(ConsoleLines(), (std::vector<std::string>{
                                "Integral of Parameterized F(r) r={0.12, 0.50}=    13419.52119964",
                                "Integral of Imperical     F(r) r={0.12, 0.50}=    13419.52106253"}));
  // Force factors near r_min (about 1.47e6) overflow the 15-character field.
  for (const char* file : {"ProgramF_r", "ExactF_r"}) {
    EXPECT_EQ(SplitLines(ReadFile(file)).front(), "  2.04941174 ***************") << file;
  }
}

TEST_F(TestModesTest, RepeatedTestRewritesTheSameFilesAndKeepsTheState) {
  DefineArgonSystem();
  const InteractionTable potential = State.PotentialTable;
  const double r_min = State.r_min;
  const double Delta_r = State.Delta_r;
  TestPotential();
  const std::string first = ReadFile("ProgramV_r");
  TestPotential();
  EXPECT_EQ(ReadFile("ProgramV_r"), first);
  EXPECT_EQ(ReadFile("ProgramV_r").size(), 1000u * 29u);
  EXPECT_EQ(State.PotentialTable, potential);
  EXPECT_EQ(State.r_min, r_min);
  EXPECT_EQ(State.Delta_r, Delta_r);
}

}  // namespace
