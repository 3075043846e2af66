#include "io/files.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

#include "io/fatal.h"

namespace {

// Writes with the C library so that a full disk or a closed descriptor is
// seen at fwrite or at fclose, with errno telling why.
void WriteWhole(const std::string& path, std::string_view content, const char* mode) {
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file == nullptr) FailOnFile("open", path, errno);
  if (!content.empty() && std::fwrite(content.data(), 1, content.size(), file) != content.size()) {
    const int error_number = errno;
    std::fclose(file);
    FailOnFile("write", path, error_number);
  }
  errno = 0;
  if (std::fflush(file) != 0) {
    const int error_number = errno;
    std::fclose(file);
    FailOnFile("write", path, error_number);
  }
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
