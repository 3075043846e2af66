// Whole-file writes: open, write, close in one call. Every step is checked,
// the final flush and close included, because a full disk shows only there.
#include "io/files.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "io/fatal.h"

namespace {

// Closes the file, keeping the first failure's errno, and ends the program
// naming the file.
[[noreturn]] void FailAfterOpen(std::FILE* file, const char* action, const std::string& path) {
  const int error_number = errno;
  std::fclose(file);
  FailOnFile(action, path, error_number);
}

// The C library reports why through errno at every step.
void WriteWhole(const std::string& path, std::string_view content, const char* mode) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) FailOnFile("open", path, errno);
  if (!content.empty() && std::fwrite(content.data(), 1, content.size(), file) != content.size())
    FailAfterOpen(file, "write", path);
  if (std::fflush(file) != 0) FailAfterOpen(file, "write", path);
  if (std::fclose(file) != 0) FailOnFile("close", path, errno);
}

}  // namespace

void CreateEmptyFile(const std::string& path) { WriteWhole(path, {}, "wb"); }

void WriteTextFile(const std::string& path, std::string_view content) { WriteWhole(path, content, "wb"); }

void AppendToFile(const std::string& path, std::string_view content) { WriteWhole(path, content, "ab"); }

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
