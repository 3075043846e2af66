// Scratch directories and whole-file helpers (see scratch.h).
#include "scratch.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

// Makes, enters and removes temporary directories, and handles files and text as whole strings.
// ScratchWorkingDirectory records the current path before it enters its new directory. Its
// destructor body steps back first, and only then does the directory member delete the tree.
ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "argonmd-scratch-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the buffer must be writable and holds the real
  // name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch directory: mkdtemp failed");
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // An exception leaving a destructor would end the program, so failures are swallowed here.
  std::error_code ignored;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

ScratchWorkingDirectory::ScratchWorkingDirectory() : previous_(fs::current_path()) {
  fs::current_path(directory_.path());
}

ScratchWorkingDirectory::~ScratchWorkingDirectory() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::string ReadWholeFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteWholeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

long long FileSize(const fs::path& path) {
  std::error_code error;
  const auto size = fs::file_size(path, error);
  return error ? -1 : static_cast<long long>(size);
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  // A final line end adds no empty entry: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::size_t CountOccurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}
