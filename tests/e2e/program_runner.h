// Runs the built program on scripted input in a working directory, as a
// user's script would, and collects what it left behind.
#pragma once

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct ProgramResult {
  int ExitStatus = -1;  // exit status, or -1 when ended by a signal
  int Signal = 0;       // the signal that ended it, 0 when it exited
  bool TimedOut = false;
  bool Killed = false;  // sent RunOptions::StopSignal on purpose (KillWhenFile, KillWhenShown)
  long MaxResidentKilobytes = 0;
  std::string Stdout;
  std::string Stderr;
};

// Part of the input held back until the console shows `WaitFor` for the
// `Occurrences`-th time; then `Before` runs (to change the working directory
// behind the program's back) and `Text` is sent.
struct InputStep {
  std::string WaitFor;
  int Occurrences = 1;
  std::function<void()> Before;
  std::string Text;
};

struct RunOptions {
  std::chrono::milliseconds TimeLimit = std::chrono::seconds(120);
  std::string Binary = ARGONMD_BINARY;
  std::vector<InputStep> Steps;  // sent after the input; standard input closes after the last
  // StopSignal as soon as this file (relative to the working directory) has
  // reached KillAtSize bytes; empty for none.
  std::filesystem::path KillWhenFile;
  std::uintmax_t KillAtSize = 0;
  // StopSignal as soon as the console shows this text; empty for none.
  std::string KillWhenShown;
  int StopSignal = SIGKILL;
  // Signals the program starts with ignored, as under nohup; the others
  // start with their default action.
  std::vector<int> IgnoredSignals;
  // The test stops reading standard output, closing its end of the pipe, as
  // soon as the console shows this text (`head -1` does so); empty for never.
  std::string CloseStdoutWhenShown;
  // Largest file the program may write (RLIMIT_FSIZE, writes beyond fail as
  // on a full disk); 0 for no limit.
  std::uintmax_t FileSizeLimit = 0;
  // Command-line arguments after the program name; none by default.
  std::vector<std::string> Arguments;
  // Standard output goes to this file (say, /dev/full) instead of Stdout.
  std::filesystem::path StdoutFile;
  // Standard input comes from this file (say, /dev/zero or a directory)
  // instead of the input and the steps.
  std::filesystem::path StdinFile;
  // Largest address space of the program in bytes (RLIMIT_AS, as `ulimit
  // -v`); 0 for no limit. The address sanitizer cannot start under one.
  std::uintmax_t AddressSpaceLimit = 0;
  // Run the program as this user and group (the test must be root); -1 to
  // keep the test's own.
  int User = -1;
};

// Runs the program with `input` on standard input inside `directory`.
ProgramResult RunProgram(const std::filesystem::path& directory, const std::string& input,
                         const RunOptions& options);

// Runs `binary` with `input` on standard input inside `directory`.
ProgramResult RunProgramIn(const std::filesystem::path& directory, const std::string& input,
                           std::chrono::seconds time_limit = std::chrono::seconds(120),
                           const std::string& binary = ARGONMD_BINARY);
