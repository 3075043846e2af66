// Constant-pressure runs from the menu: the trajectory's corner markers
// follow the moving box, and the next run starts from the unit cube again.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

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

}  // namespace
