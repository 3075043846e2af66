// The reference argon run (3 FCC cells, constant volume, 10 samples): the
// analysis of its sample files reproduces its result tables byte for byte,
// and the samplers, fed the positions of its trajectory, its sample records.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

#include "analysis/k_shells.h"
#include "analysis/pair_distribution.h"
#include "analysis/sample_analysis.h"
#include "analysis/structure_factor.h"
#include "analysis/xmol.h"
#include "io/record_file.h"
#include "support/fixtures.h"

namespace {

const std::filesystem::path GoldenRun = std::filesystem::path(ARGONMD_GOLDEN_DIR) / "argon-md-constv-yyy";

class GoldenAnalysis : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    CaptureConsole();
    if (!std::filesystem::exists(GoldenRun / "g_r")) GTEST_SKIP() << "no reference run at " << GoldenRun;
    for (const char* file : {"g_r", "S_k"}) std::filesystem::copy_file(GoldenRun / file, ScratchPath() / file);
    DefineArgonSystem();
    SetupKShells();
  }
};

TEST_F(GoldenAnalysis, GrTableMatchesTheReferenceRun) {
  int count = 10;
  AnalyzeGr(count, NumGridIntervals);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(ReadWholeFile("OUTPUT_g_r"), ReadWholeFile(GoldenRun / "OUTPUT_g_r"));
}

TEST_F(GoldenAnalysis, SkTableMatchesTheReferenceRun) {
  ASSERT_EQ(State.NumKShells, 51);
  int count = 10;
  AnalyzeSk(count, State.NumKShells);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(ReadWholeFile("OUTPUT_S_k"), ReadWholeFile(GoldenRun / "OUTPUT_S_k"));
}

// Scaled positions of every frame of the trajectory (unit box: s = x / L),
// as far as its 8 decimals in Angstrom allow.
std::vector<std::vector<Vec3>> TrajectoryPositions() {
  std::istringstream text(ReadWholeFile(GoldenRun / "MD.xmol"));
  std::vector<std::vector<Vec3>> frames;
  for (int count = 0; text >> count;) {
    std::string line;
    std::getline(text, line);
    std::getline(text, line);  // XMOL DATA
    std::vector<Vec3> atoms;
    for (int a = 0; a < count; ++a) {
      std::string label;
      Vec3 x{};
      text >> label >> x[0] >> x[1] >> x[2];
      if (label == "C") atoms.push_back({x[0] / State.SupercellEdge, x[1] / State.SupercellEdge, x[2] / State.SupercellEdge});
    }
    frames.push_back(atoms);
  }
  return frames;
}

// Runs `sample` on each frame and compares with the records of `file`.
template <typename Sample>
void CompareWithRecords(const char* file, int values, double tolerance, Sample sample) {
  const std::vector<std::vector<Vec3>> frames = TrajectoryPositions();
  ASSERT_EQ(frames.size(), 10u);
  std::vector<double> records(frames.size() * static_cast<std::size_t>(values));
  ASSERT_EQ(ReadRecords(file, values, records), 10);
  State.BoxMatrix = IdentityMatrix;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    ASSERT_EQ(frames[f].size(), 108u);
    std::copy(frames[f].begin(), frames[f].end(), State.Position.begin());
    const std::vector<double> values_of_frame = sample();
    for (int v = 0; v < values; ++v)
      ASSERT_NEAR(values_of_frame[static_cast<std::size_t>(v)], records[f * values + static_cast<std::size_t>(v)], tolerance)
          << "frame " << f << " value " << v;
  }
}

TEST_F(GoldenAnalysis, GrOfTheTrajectoryMatchesTheSampleFile) {
  CompareWithRecords("g_r", NumGridIntervals, 1e-12, [] {
    const GrHistogram histogram = ComputeGrHistogram();
    return std::vector<double>(histogram.begin() + 1, histogram.end());
  });
}

TEST_F(GoldenAnalysis, SkOfTheTrajectoryMatchesTheSampleFile) {
  // The trajectory rounds positions to 1e-8 Angstrom.
  CompareWithRecords("S_k", State.NumKShells, 1e-7, [] {
    ComputeSkPerShell();
    return State.SkPerShell;
  });
}

TEST_F(GoldenAnalysis, TrajectoryFramesAreWrittenAsTheReferenceRunWroteThem) {
  State.BoxMatrix = IdentityMatrix;
  for (const std::vector<Vec3>& frame : TrajectoryPositions()) {
    std::copy(frame.begin(), frame.end(), State.Position.begin());
    WriteXmolFrame();
  }
  EXPECT_EQ(ReadWholeFile("MD.xmol"), ReadWholeFile(GoldenRun / "MD.xmol"));
}

}  // namespace
