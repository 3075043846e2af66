// GoogleTest fixtures. SimulationTest: every test starts and ends with the
// reset simulation state and may script the console. ScratchTest: the same,
// in a fresh empty working directory that is removed afterwards (runs,
// samplers and analyses read and write fixed file names there).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "scratch.h"

class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Until the test ends the console reads `input` and writes into an empty
  // buffer; a later call starts both afresh.
  void CaptureConsole(const std::string& input = "");
  // What the console has written since CaptureConsole.
  std::string ConsoleOutput() const { return output_.str(); }
  std::vector<std::string> ConsoleLines() const { return SplitLines(output_.str()); }

  // The argon crystal (ArgonSystem) as the dialog defines it, with both
  // interaction tables; the console starts afresh afterwards.
  void DefineArgonSystem();

 private:
  std::istringstream input_;
  std::ostringstream output_;
};

class ScratchTest : public SimulationTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The scratch directory, the working directory during the test.
  const std::filesystem::path& ScratchPath() const { return scratch_->path(); }

 private:
  std::optional<ScratchWorkingDirectory> scratch_;
};
