// Scratch directories and whole files for the tests and benchmarks: a fresh
// temporary directory removed with all it holds, one that is the working
// directory while it lives (the program reads and writes fixed file names
// there), and files read and written as whole byte strings.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A fresh, empty temporary directory, removed when the object goes, also
// when a test has taken away its permissions. Throws std::runtime_error
// when none can be made.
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

// A scratch directory that is the working directory while the object
// lives; the previous working directory comes back before it is removed.
class ScratchWorkingDirectory {
 public:
  ScratchWorkingDirectory();
  ~ScratchWorkingDirectory();
  ScratchWorkingDirectory(const ScratchWorkingDirectory&) = delete;
  ScratchWorkingDirectory& operator=(const ScratchWorkingDirectory&) = delete;
  const std::filesystem::path& path() const { return directory_.path(); }

 private:
  std::filesystem::path previous_;
  ScratchDirectory directory_;
};

// The bytes of a file; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);
// Replaces the file with `bytes`.
void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes);
// Size of a file in bytes, -1 when it does not exist.
long long FileSize(const std::filesystem::path& path);
// The lines of a text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
// How often `what` stands in `text`, without overlaps.
std::size_t CountOccurrences(const std::string& text, const std::string& what);
