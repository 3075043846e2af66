// Runs the built program on scripted input in a working directory, as a
// user's script would, and collects what it left behind.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

struct ProgramResult {
  int ExitStatus = -1;  // exit status, or -1 when ended by a signal
  int Signal = 0;       // the signal that ended it, 0 when it exited
  bool TimedOut = false;
  std::string Stdout;
  std::string Stderr;
};

// Runs `binary` with `input` on standard input inside `directory`.
ProgramResult RunProgramIn(const std::filesystem::path& directory, const std::string& input,
                           std::chrono::seconds time_limit = std::chrono::seconds(120),
                           const std::string& binary = ARGONMD_BINARY);

// A fresh, empty temporary directory, removed when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadWholeFile(const std::filesystem::path& path);
void WriteWholeFile(const std::filesystem::path& path, const std::string& content);
