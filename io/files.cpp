// Whole-file writes: open, write, close in one call. Every step is checked,
// the close included, because some file systems report a full disk only
// there. A write that fails is cut back to the file's length before it, so
// a file keeps only whole records.
#include "io/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "io/fatal.h"
#include "io/signals.h"

namespace {

namespace fs = std::filesystem;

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

[[noreturn]] void RefuseFifo(const std::string& path) {
  FailWithMessage("cannot open file '" + path + "': it is a FIFO", ExitInputOutput);
}

bool IsFifo(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

// Opens for writing without ever waiting. A FIFO would block the open until
// a reader came, and the reader would see the end after the first record
// anyway, as every record opens and closes the file: it is refused.
int OpenForWriting(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) {
    const int error_number = errno;
    if (error_number == ENXIO && IsFifo(path)) RefuseFifo(path);
    FailOnFile("open", path, error_number);
  }
  struct stat info {};
  if (::fstat(descriptor, &info) == 0 && S_ISFIFO(info.st_mode)) {
    ::close(descriptor);
    RefuseFifo(path);
  }
  // A device (a terminal, say) is written with waiting, as before.
  ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  return descriptor;
}

void WriteWhole(const std::string& path, std::string_view content, WriteMode mode) {
  StopIfInterrupted();  // between records, never inside one
  const int descriptor = OpenForWriting(path, O_CREAT | (mode == WriteMode::Append ? O_APPEND : O_TRUNC));
  // What a failed write is cut back to: the old end of an appended file, the
  // empty start of a rewritten one. Either way no cut-off record remains.
  const off_t old_length = RegularFileLength(descriptor);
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

// The file a name finally stands for, following symbolic links, so that a
// replacement lands where the link points and the link stays. A link that
// cannot be read or a loop gives the name reached so far.
std::string LinkTarget(const std::string& path) {
  fs::path target = path;
  for (int hop = 0; hop < 40; ++hop) {
    std::error_code error;
    if (!fs::is_symlink(target, error)) break;
    const fs::path next = fs::read_symlink(target, error);
    if (error) break;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.string();
}

// A name beside the target, in its folder (a rename cannot cross file
// systems), that no other process writes: the process number is in it.
std::string TemporaryBeside(const std::string& target) {
  return target + ".partial-" + std::to_string(::getpid());
}

}  // namespace

void CreateEmptyFile(const std::string& path) { WriteWhole(path, {}, WriteMode::Replace); }

void WriteTextFile(const std::string& path, std::string_view content) { WriteWhole(path, content, WriteMode::Replace); }

void AppendToFile(const std::string& path, std::string_view content) { WriteWhole(path, content, WriteMode::Append); }

void ReplaceFile(const std::string& path, std::string_view content) {
  StopIfInterrupted();
  const std::string target = LinkTarget(path);
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  // A device, a FIFO, a directory or a name that cannot be looked at: the
  // in-place write refuses or reports it, or writes the device.
  if ((exists && !S_ISREG(info.st_mode)) || (!exists && errno != ENOENT))
    return WriteWhole(path, content, WriteMode::Replace);
  const std::string temporary = TemporaryBeside(target);
  ::unlink(temporary.c_str());  // left by a killed program that had this process number
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) {
    // A folder that may not be written, holding a file that may: the file
    // is written in place, as it always could be.
    if (exists && (errno == EACCES || errno == EPERM)) return WriteWhole(path, content, WriteMode::Replace);
    FailOnFile("create", path, errno);
  }
  auto fail = [&](const char* action, int error_number) {
    ::unlink(temporary.c_str());
    FailOnFile(action, path, error_number);
  };
  if (exists && ::fchmod(descriptor, info.st_mode & 07777) != 0) {
    // The new file keeps the default permissions.
  }
  if (!WriteAll(descriptor, content)) {
    const int error_number = errno;
    ::close(descriptor);
    fail("write", error_number);
  }
  if (::close(descriptor) != 0) fail("close", errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) fail("replace", errno);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void LockWorkingFolder() {
  std::error_code error;
  const std::string folder = fs::current_path(error).string();
  // The lock sits on the folder itself, not on a file in it: there is no
  // extra file, and no rename can replace what is locked. The descriptor
  // stays open, and the lock held, until the process ends.
  const int opened = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be read, or a file system without locks: the run
  // goes on unguarded, as it always could.
  if (opened < 0) return;
  // Kept above the standard streams: with standard input closed the lock
  // would otherwise sit where the answers are read from.
  const int descriptor = opened > STDERR_FILENO ? opened : ::fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (descriptor != opened) ::close(opened);
  if (descriptor < 0) return;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK)
    FailWithMessage("another argonmd is running in the folder '" + folder +
                        "'; two runs in one folder would mix their files",
                    ExitInputOutput);
  ::close(descriptor);
}
