#include "e2e/program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The program's standard streams are pipes that the test drains while it
// runs, so a program that floods its output cannot block. Every descriptor
// is close-on-exec: a program started from another test thread must not hold
// this program's input open.
struct Pipe {
  int Read = -1;
  int Write = -1;
};

Pipe MakePipe() {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  return {ends[0], ends[1]};
}

void Close(int& descriptor) {
  if (descriptor >= 0) ::close(descriptor);
  descriptor = -1;
}

// Between fork and exec only async-signal-safe calls.
[[noreturn]] void StartChild(const Pipe& in, const Pipe& out, const Pipe& err, const char* stdin_file,
                             const char* stdout_file, const char* directory, char* const* argv,
                             const RunOptions& options) {
  const int input = *stdin_file != '\0' ? ::open(stdin_file, O_RDONLY) : in.Read;
  const int output = *stdout_file != '\0' ? ::open(stdout_file, O_WRONLY | O_CREAT | O_TRUNC, 0644) : out.Write;
  if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(err.Write, 2) < 0 ||
      ::chdir(directory) != 0)
    ::_exit(127);
  // The test ignores SIGPIPE; the program must meet the default again, and
  // the default SIGXFSZ too: it must itself keep them from ending it.
  ::signal(SIGPIPE, SIG_DFL);
  ::signal(SIGXFSZ, SIG_DFL);
  // A test started in the background of a shell inherits SIGINT ignored;
  // the program is tested as a user's shell starts it.
  for (const int ending : {SIGINT, SIGTERM, SIGHUP}) ::signal(ending, SIG_DFL);
  for (const int ignored : options.IgnoredSignals) ::signal(ignored, SIG_IGN);
  if (options.FileSizeLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.FileSizeLimit), static_cast<rlim_t>(options.FileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
  }
  if (options.AddressSpaceLimit > 0) {
    const rlimit limit{static_cast<rlim_t>(options.AddressSpaceLimit), static_cast<rlim_t>(options.AddressSpaceLimit)};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
  }
  if (options.User >= 0 && (::setgroups(0, nullptr) != 0 || ::setgid(static_cast<gid_t>(options.User)) != 0 ||
                            ::setuid(static_cast<uid_t>(options.User)) != 0))
    ::_exit(127);
  ::execv(argv[0], argv);
  ::_exit(127);
}

// Reads what is there; false at the end of the stream.
bool Drain(int descriptor, std::string& into) {
  char buffer[65536];
  const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
  if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
  return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

// Feeds standard input: the input first, then each step once its console
// text has appeared, then the end of the input.
class InputFeeder {
 public:
  InputFeeder(int descriptor, const std::string& input, const std::vector<InputStep>& steps)
      : descriptor_(descriptor), pending_(input), steps_(steps) {
    ::fcntl(descriptor_, F_SETFL, O_NONBLOCK);
  }
  ~InputFeeder() { Close(descriptor_); }
  InputFeeder(const InputFeeder&) = delete;
  InputFeeder& operator=(const InputFeeder&) = delete;

  bool WantsToWrite() const { return descriptor_ >= 0 && !pending_.empty(); }
  int Descriptor() const { return descriptor_; }

  void Advance(const std::string& console) {
    while (descriptor_ >= 0 && pending_.empty()) {
      if (next_ == steps_.size()) {
        Close(descriptor_);
        return;
      }
      const InputStep& step = steps_[next_];
      if (!step.WaitFor.empty() && CountOccurrences(console, step.WaitFor) < static_cast<std::size_t>(step.Occurrences))
        return;
      if (step.Before) step.Before();
      pending_ = step.Text;
      ++next_;
    }
  }

  void Write() {
    const ssize_t sent = ::write(descriptor_, pending_.data(), pending_.size());
    if (sent > 0) pending_.erase(0, static_cast<std::size_t>(sent));
    if (sent < 0 && errno != EAGAIN && errno != EINTR) Close(descriptor_);  // the program has gone
  }

  void Abandon() { Close(descriptor_); }

 private:
  int descriptor_;
  std::string pending_;
  const std::vector<InputStep>& steps_;
  std::size_t next_ = 0;
};

bool FileHasReached(const fs::path& path, std::uintmax_t size) {
  std::error_code error;
  const std::uintmax_t now = fs::file_size(path, error);
  return !error && now >= size;
}

}  // namespace

ProgramResult RunProgram(const fs::path& directory, const std::string& input, const RunOptions& options) {
  static std::once_flag ignore_broken_pipes;
  std::call_once(ignore_broken_pipes, [] { ::signal(SIGPIPE, SIG_IGN); });

  Pipe in = MakePipe();
  Pipe out = MakePipe();
  Pipe err = MakePipe();
  const std::string directory_text = directory.string();
  const std::string stdin_file = options.StdinFile.string();
  const std::string stdout_file = options.StdoutFile.string();
  // argv is built before the fork: the child may not allocate.
  std::vector<std::string> words{options.Binary};
  words.insert(words.end(), options.Arguments.begin(), options.Arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0)
    StartChild(in, out, err, stdin_file.c_str(), stdout_file.c_str(), directory_text.c_str(), argv.data(), options);
  Close(in.Read);
  Close(out.Write);
  Close(err.Write);

  ProgramResult result;
  InputFeeder feeder(in.Write, input, options.Steps);
  const fs::path kill_file = options.KillWhenFile.empty() ? fs::path() : directory / options.KillWhenFile;
  const auto deadline = Clock::now() + options.TimeLimit;
  auto shown = [&](const std::string& text) { return !text.empty() && result.Stdout.find(text) != std::string::npos; };
  // A program that outlives its time, even after the stop signal, is killed.
  auto enforce_deadline = [&] {
    if (result.TimedOut || Clock::now() <= deadline) return;
    ::kill(child, SIGKILL);
    result.TimedOut = true;
  };
  bool stdout_closed_on_purpose = false;
  while (out.Read >= 0 || err.Read >= 0) {
    feeder.Advance(result.Stdout);
    pollfd watched[3] = {{out.Read, POLLIN, 0}, {err.Read, POLLIN, 0}, {-1, POLLOUT, 0}};
    if (feeder.WantsToWrite()) watched[2].fd = feeder.Descriptor();
    // Output wakes the poll at once; the wait bounds how late a time-out or
    // the kill size is noticed.
    ::poll(watched, 3, kill_file.empty() ? 20 : 2);
    if (watched[0].revents != 0 && !Drain(out.Read, result.Stdout)) Close(out.Read);
    if (watched[1].revents != 0 && !Drain(err.Read, result.Stderr)) Close(err.Read);
    if ((watched[2].revents & POLLOUT) != 0) feeder.Write();
    if ((watched[2].revents & (POLLERR | POLLHUP)) != 0) feeder.Abandon();
    // Closed before the next step of the input is sent, so the program
    // writes again only into a pipe without a reader.
    if (!stdout_closed_on_purpose && shown(options.CloseStdoutWhenShown)) {
      Close(out.Read);
      stdout_closed_on_purpose = true;
    }
    if (!result.Killed && ((!kill_file.empty() && FileHasReached(kill_file, options.KillAtSize)) ||
                           shown(options.KillWhenShown))) {
      ::kill(child, options.StopSignal);
      result.Killed = true;
    }
    enforce_deadline();
  }
  feeder.Abandon();

  // Both streams are closed; the program has ended or closed them itself.
  int status = 0;
  rusage usage{};
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    enforce_deadline();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (WIFEXITED(status)) result.ExitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
  result.MaxResidentKilobytes = usage.ru_maxrss;
  return result;
}

ProgramResult RunProgramIn(const fs::path& directory, const std::string& input, std::chrono::seconds time_limit,
                           const std::string& binary) {
  RunOptions options;
  options.TimeLimit = time_limit;
  options.Binary = binary;
  return RunProgram(directory, input, options);
}
