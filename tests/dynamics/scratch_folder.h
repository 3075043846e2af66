// A fixture that runs each test in a fresh empty working folder (runs
// create g_r and S_k there) and removes it afterwards.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "state/simulation_state.h"

class ScratchFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSimulationState();
    home_ = std::filesystem::current_path();
    std::string pattern = (std::filesystem::temp_directory_path() / "argonmd-dynamics-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::filesystem::current_path(home_);
    std::filesystem::remove_all(folder_);
    ResetSimulationState();
  }

  // Size of a file of the scratch folder, -1 when it does not exist.
  static long long FileSize(const std::string& name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(name, error);
    return error ? -1 : static_cast<long long>(size);
  }

 private:
  std::filesystem::path home_;
  std::filesystem::path folder_;
};
