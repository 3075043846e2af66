// A fixture that runs each test in a fresh empty working directory (the
// samplers and the analysis read and write fixed file names there), plus
// small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "io/console.h"
#include "state/simulation_state.h"

class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulation state is global, so values left by an earlier test would otherwise carry
    // over.
    ResetSimulationState();
    previous_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "argonmd-analysis-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards. On
    // failure the assertion leaves SetUp before the working directory changes.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    std::filesystem::current_path(directory_);
    SetConsoleStreams(input_, output_);
  }

  void TearDown() override {
    ResetConsoleStreams();
    // Leaves the scratch directory before deleting it, so the process does not stay in a directory
    // that is gone.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
  }

  // Console lines written so far.
  std::vector<std::string> ConsoleLines() const {
    std::vector<std::string> lines;
    std::istringstream text(output_.str());
    // A final newline adds no empty line, and an unfinished last line is kept: "a\nb" and "a\nb\n"
    // both give two lines.
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
  }

  std::filesystem::path directory_;

 private:
  std::filesystem::path previous_;
  std::istringstream input_;
  std::ostringstream output_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces any earlier content; the stream is flushed and closed on return, so the file can be
// read at once.
inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}
