// Whole-file writes: open, write, close in one call. Every step is checked,
// the close included, because some file systems report a full disk only
// there. A write that fails is cut back to the file's length before it, so
// a file keeps only whole records.
#include "io/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "io/fatal.h"
#include "io/file_names.h"
#include "io/signals.h"
#include "state/simulation_state.h"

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

// The folder of `path` is there (a removed working folder keeps no links).
bool FolderOfExists(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  struct stat info {};
  return ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && info.st_nlink > 0;
}

// A file that grows record by record, missing when a record comes, was
// removed after the program started it: a new file from here on would lack
// its beginning without a word.
[[noreturn]] void FailOnRemovedFile(const std::string& path) {
  FailWithMessage("cannot append to file '" + path +
                      "': it was removed after the program started it, and what it held is lost",
                  ExitInputOutput);
}

// Opens for writing without ever waiting. A FIFO would block the open until
// a reader came, and the reader would see the end after the first record
// anyway, as every record opens and closes the file: it is refused.
int OpenForWriting(const std::string& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0666);
  if (descriptor < 0) {
    const int error_number = errno;
    if (error_number == ENXIO && IsFifo(path)) RefuseFifo(path);
    if (error_number == ENOENT && (flags & O_CREAT) == 0 && FolderOfExists(path)) FailOnRemovedFile(path);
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

// A file this program started is appended to only while it is there (see
// FailOnRemovedFile); any other is created when missing.
int WriteFlags(const std::string& path, WriteMode mode) {
  if (mode == WriteMode::Replace) return O_CREAT | O_TRUNC;
  return StartedByThisProgram(path) ? O_APPEND : O_APPEND | O_CREAT;
}

void WriteWhole(const std::string& path, std::string_view content, WriteMode mode) {
  StopIfInterrupted();  // between records, never inside one
  const int descriptor = OpenForWriting(path, WriteFlags(path, mode));
  if (mode == WriteMode::Replace) State.Files.Started.insert(path);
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

// A name and what the system says of it: its status, or why there is none.
struct ResolvedName {
  std::string path;
  bool exists = false;
  int error = 0;  // when it does not exist
  struct stat info {};
};

// lstat, or stat when `follow`.
ResolvedName StatusOf(std::string path, bool follow) {
  ResolvedName name{std::move(path)};
  name.exists = (follow ? ::stat(name.path.c_str(), &name.info) : ::lstat(name.path.c_str(), &name.info)) == 0;
  name.error = name.exists ? 0 : errno;
  return name;
}

// The text of a link, or nothing when it cannot be read.
std::optional<std::string> ReadLink(const std::string& path, std::size_t size_hint) {
  std::string text(std::max<std::size_t>(size_hint, 64) + 1, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) return std::nullopt;
    if (static_cast<std::size_t>(length) < text.size()) {
      text.resize(static_cast<std::size_t>(length));
      return text;
    }
    text.resize(2 * text.size());  // it grew since it was looked at
  }
}

// The file a name finally stands for, following symbolic links, so that a
// replacement lands where the link points and the link stays. The look that
// finds no link is what a stat of the name would give, and is kept; a link
// that cannot be read or a loop gives the name reached so far, looked at
// through any links left.
ResolvedName Resolve(const std::string& path) {
  fs::path target = path;
  for (int hop = 0; hop < 40; ++hop) {
    ResolvedName name = StatusOf(target.string(), false);
    if (!name.exists || !S_ISLNK(name.info.st_mode)) return name;
    const std::optional<std::string> next = ReadLink(name.path, static_cast<std::size_t>(name.info.st_size));
    if (!next) break;
    const fs::path step = *next;
    target = step.is_absolute() ? step : target.parent_path() / step;
  }
  return StatusOf(target.string(), true);
}

// A temporary is named NAME.partial-PID (see RemoveLeftoverTemporaries).
constexpr std::string_view TemporaryMarker = ".partial-";

// A name beside the target, in its folder (a rename cannot cross file
// systems), that no other process writes: the process number is in it. The
// program never forks without an exec, so the number is the same all run.
std::string TemporaryBeside(const std::string& target) {
  static const std::string suffix = std::string(TemporaryMarker) + std::to_string(::getpid());
  return target + suffix;
}

// The mode a file created with 0666 gets. The program never changes its
// umask, so it is read once; reading it means setting it, hence twice.
mode_t CreatedFileMode() {
  static const mode_t mode = [] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

// Creates the temporary. One left by a killed program that had this process
// number is removed first, which only such a leftover costs.
int CreateTemporary(const std::string& temporary) {
  const auto create = [&] { return ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); };
  const int descriptor = create();
  if (descriptor >= 0 || errno != EEXIST) return descriptor;
  ::unlink(temporary.c_str());
  return create();
}

}  // namespace

void CreateEmptyFile(const std::string& path) { WriteWhole(path, {}, WriteMode::Replace); }

void WriteTextFile(const std::string& path, std::string_view content) { WriteWhole(path, content, WriteMode::Replace); }

void AppendToFile(const std::string& path, std::string_view content) { WriteWhole(path, content, WriteMode::Append); }

void ReplaceFile(const std::string& path, std::string_view content) {
  StopIfInterrupted();
  const ResolvedName target = Resolve(path);
  const bool exists = target.exists;
  const mode_t mode = target.info.st_mode;
  // A device, a FIFO, a directory or a name that cannot be looked at: the
  // in-place write refuses or reports it, or writes the device.
  if ((exists && !S_ISREG(mode)) || (!exists && target.error != ENOENT))
    return WriteWhole(path, content, WriteMode::Replace);
  const std::string temporary = TemporaryBeside(target.path);
  const int descriptor = CreateTemporary(temporary);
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
  if (exists && (mode & 07777) != CreatedFileMode() && ::fchmod(descriptor, mode & 07777) != 0) {
    // The new file keeps the default permissions.
  }
  if (!WriteAll(descriptor, content)) {
    const int error_number = errno;
    ::close(descriptor);
    fail("write", error_number);
  }
  if (::close(descriptor) != 0) fail("close", errno);
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) fail("replace", errno);
  State.Files.Started.insert(path);
}

bool StartedByThisProgram(const std::string& path) { return State.Files.Started.contains(path); }

std::uintmax_t StartedFilesBytes() {
  std::uintmax_t total = 0;
  for (const std::string& path : State.Files.Started) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) total += static_cast<std::uintmax_t>(info.st_size);
  }
  return total;
}

std::optional<std::uintmax_t> WorkingFolderFreeBytes() {
  struct statvfs disk {};
  // A file system that reports no size at all (some network and virtual
  // ones) says nothing of its free space either.
  if (::statvfs(".", &disk) != 0 || disk.f_blocks == 0) return std::nullopt;
  return static_cast<std::uintmax_t>(disk.f_bavail) * static_cast<std::uintmax_t>(disk.f_frsize);
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LockWorkingFolder() {
  std::error_code error;
  const std::string folder = fs::current_path(error).string();
  // The lock sits on the folder itself, not on a file in it: there is no
  // extra file, and no rename can replace what is locked. The descriptor
  // stays open, and the lock held, until the process ends.
  const int opened = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be read, or a file system without locks: the run
  // goes on unguarded, as it always could.
  if (opened < 0) return false;
  // Kept above the standard streams: with standard input closed the lock
  // would otherwise sit where the answers are read from.
  const int descriptor = opened > STDERR_FILENO ? opened : ::fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (descriptor != opened) ::close(opened);
  if (descriptor < 0) return false;
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK)
    FailWithMessage("another argonmd is running in the folder '" + folder +
                        "'; two runs in one folder would mix their files",
                    ExitInputOutput);
  ::close(descriptor);
  return false;
}

namespace {

// Whether a process of that number runs: a program working in another
// folder writes its temporary beside the target a link of its folder names,
// which may be in this one.
bool ProcessRuns(std::string_view digits) {
  int number = 0;
  const auto [end, fault] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (fault != std::errc{} || end != digits.data() + digits.size() || number <= 0) return false;
  return ::kill(number, 0) == 0 || errno == EPERM;
}

// The file whose temporary `name` is ("NAME.partial-" and the number of a
// process that no longer runs), or empty.
std::string_view LeftoverOf(std::string_view name) {
  const std::size_t at = name.rfind(TemporaryMarker);
  if (at == std::string_view::npos) return {};
  const std::string_view digits = name.substr(at + TemporaryMarker.size());
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return {};
  const std::string_view file = name.substr(0, at);
  const bool replaced = std::find(FilesReplacedWhole.begin(), FilesReplacedWhole.end(), file) != FilesReplacedWhole.end();
  return replaced && !ProcessRuns(digits) ? file : std::string_view{};
}

}  // namespace

void RemoveLeftoverTemporaries() {
  std::error_code error;
  for (fs::directory_iterator entry(".", error), end; !error && entry != end; entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    const std::string_view file = LeftoverOf(name);
    if (file.empty() || entry->is_symlink(error) || !entry->is_regular_file(error)) continue;
    if (::unlink(name.c_str()) == 0)
      WriteNote("note: removed " + name + ", the temporary that an earlier argonmd left when it was ended while it wrote " +
                std::string(file));
  }
}
