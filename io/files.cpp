// Whole-file writes: open, write, close in one call. Every step is checked,
// the close included, because some file systems report a full disk only
// there. An append that fails is cut back to the file's old length, so a
// sample file keeps only whole records.
#include "io/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/fatal.h"

namespace {

enum class WriteMode { Replace, Append };

// Writes all bytes, going on after interrupted or partial writes; returns
// false with errno set when the system refuses.
bool WriteAll(int descriptor, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(descriptor, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The length of a regular file, or -1 for anything else (a device, a pipe).
off_t RegularFileLength(int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return info.st_size;
}

void WriteWhole(const std::string& path, std::string_view content, WriteMode mode) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == WriteMode::Append ? O_APPEND : O_TRUNC);
  const int descriptor = ::open(path.c_str(), flags, 0666);
  if (descriptor < 0) FailOnFile("open", path, errno);
  const off_t old_length = mode == WriteMode::Append ? RegularFileLength(descriptor) : -1;
  if (!WriteAll(descriptor, content)) {
    const int error_number = errno;
    if (old_length >= 0 && ::ftruncate(descriptor, old_length) != 0) {
      // The partial tail stays; the reader of the file stops before it.
    }
    ::close(descriptor);
    FailOnFile("write", path, error_number);
  }
  if (::close(descriptor) != 0) FailOnFile("close", path, errno);
}

}  // namespace

void CreateEmptyFile(const std::string& path) { WriteWhole(path, {}, WriteMode::Replace); }

void WriteTextFile(const std::string& path, std::string_view content) { WriteWhole(path, content, WriteMode::Replace); }

void AppendToFile(const std::string& path, std::string_view content) { WriteWhole(path, content, WriteMode::Append); }

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
