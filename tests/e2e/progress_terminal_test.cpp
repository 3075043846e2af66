// The progress line as a person at a terminal meets it: the program runs
// with standard error on a pseudo-terminal, and a run that lasts more than a
// second shows the line, redraws it a few times per second at most and
// erases it; standard output and the files are byte for byte those of the
// same run with standard error on a pipe, where nothing is shown at all.
//
// The run is made to last by the test, not by its length: its trajectory is
// written to a second pseudo-terminal (a character device, written in place)
// that the test stops reading for a while once the first frame has come.
// The program's next frame then waits until the test reads on, so the run
// lasts that long on any machine.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <regex>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Longer than the second a task must last before the line shows.
constexpr auto Hold = std::chrono::milliseconds(1200);

struct Terminal {
  int Master = -1;
  int Slave = -1;
  ~Terminal() {
    if (Master >= 0) ::close(Master);
    if (Slave >= 0) ::close(Slave);
  }
};

struct TerminalRun {
  int ExitStatus = -1;
  std::string Stdout;
  std::string Terminal;    // what the program wrote to its standard error
  std::string Trajectory;  // what it wrote to MD.xmol
  double Seconds = 0.0;
};

// Reads all there is without waiting; false once nothing more can come
// (a terminal whose other side the program has closed reads EIO).
bool Drain(int descriptor, std::string& into) {
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
    else if (got < 0 && errno == EINTR) continue;
    else return got < 0 && errno == EAGAIN;
  }
}

// Standard input from a file, standard output into a file, standard error
// on one pseudo-terminal and MD.xmol, a link to another, in raw mode so that
// its bytes pass unchanged. The test reads both until the program is done,
// except for `Hold` after the first frame.
TerminalRun RunWithTerminalStderr(const fs::path& directory, const std::string& input) {
  ScratchDirectory io;
  WriteWholeFile(io.path() / "stdin", input);
  const std::string stdin_path = (io.path() / "stdin").string();
  const std::string stdout_path = (io.path() / "stdout").string();
  const std::string directory_text = directory.string();
  Terminal progress;
  Terminal trajectory;
  if (::openpty(&progress.Master, &progress.Slave, nullptr, nullptr, nullptr) != 0 ||
      ::openpty(&trajectory.Master, &trajectory.Slave, nullptr, nullptr, nullptr) != 0)
    return {};
  termios raw{};
  ::tcgetattr(trajectory.Slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(trajectory.Slave, TCSANOW, &raw);
  fs::create_symlink(::ttyname(trajectory.Slave), directory / "MD.xmol");
  for (const int master : {progress.Master, trajectory.Master}) ::fcntl(master, F_SETFL, O_NONBLOCK);

  const auto start = Clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(stdin_path.c_str(), O_RDONLY);
    const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::chdir(directory_text.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(progress.Slave, 2);
    for (const int end : {progress.Master, trajectory.Master, trajectory.Slave, progress.Slave, in, out}) ::close(end);
    ::execl(ARGONMD_BINARY, ARGONMD_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The test keeps the trajectory's slave open, so that the terminal stays
  // between the program's frames, each opened and closed on its own.
  ::close(progress.Slave);
  progress.Slave = -1;

  TerminalRun run;
  std::optional<Clock::time_point> held_since;
  int status = 0;
  bool exited = false;
  bool progress_open = true;
  while (!exited || progress_open) {
    pollfd watched[2] = {{progress.Master, POLLIN, 0}, {trajectory.Master, POLLIN, 0}};
    const bool holding = held_since && Clock::now() - *held_since < Hold;
    ::poll(watched, holding ? 1 : 2, 10);
    if (progress_open) progress_open = Drain(progress.Master, run.Terminal);
    if (!holding) {
      Drain(trajectory.Master, run.Trajectory);
      if (!held_since && !run.Trajectory.empty()) held_since = Clock::now();
    }
    if (!exited) exited = ::waitpid(child, &status, WNOHANG) == child;
  }
  Drain(trajectory.Master, run.Trajectory);
  run.Seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (WIFEXITED(status)) run.ExitStatus = WEXITSTATUS(status);
  run.Stdout = ReadWholeFile(stdout_path);
  return run;
}

// 200 steps of the argon crystal, each measured and its positions written:
// about 1 MB of frames, far more than a terminal holds unread.
const std::string HeldRun = ArgonStart + "MD\nCONSTV\n1\n200\nN\nN\nY\nEXIT\n";

TEST(ProgressTerminal, HeldRunShowsTheLineOnATerminalOnly) {
  ScratchDirectory on_terminal;
  const TerminalRun shown = RunWithTerminalStderr(on_terminal.path(), HeldRun);
  ASSERT_EQ(shown.ExitStatus, 0) << shown.Terminal;

  const std::regex line("\r[^\r\n]* [0-9]+ of 200, [0-9:]+ elapsed, [0-9:?]+ left, T [0-9.]+ K, U -[0-9.]+ eps/atom\x1b\\[K");
  const std::size_t draws = std::distance(std::sregex_iterator(shown.Terminal.begin(), shown.Terminal.end(), line),
                                          std::sregex_iterator());
  EXPECT_GE(draws, 1u) << shown.Terminal;
  EXPECT_LE(draws, static_cast<std::size_t>(shown.Seconds * 4) + 2) << "a few redraws per second at most";
  EXPECT_EQ(CountOccurrences(shown.Terminal, "\r"), draws + CountOccurrences(shown.Terminal, "\r\x1b[K"))
      << "nothing but progress lines and their erasure: " << shown.Terminal;
  EXPECT_TRUE(shown.Terminal.size() >= 4 && shown.Terminal.substr(shown.Terminal.size() - 4) == "\r\x1b[K")
      << "the line is erased at the end";

  ScratchDirectory on_pipe;
  const ProgramResult piped = RunProgramIn(on_pipe.path(), HeldRun);
  EXPECT_EQ(piped.Stderr, "") << "nothing on a pipe";
  EXPECT_EQ(shown.Stdout, piped.Stdout);
  EXPECT_TRUE(shown.Trajectory == ReadWholeFile(on_pipe.path() / "MD.xmol")) << "MD.xmol differs";
  for (const auto& entry : fs::directory_iterator(on_pipe.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "MD.out" || name == "MD.xmol") continue;  // its clock lines differ; the trajectory is above
    EXPECT_TRUE(ReadWholeFile(on_terminal.path() / name) == ReadWholeFile(entry.path())) << name << " differs";
  }
}

}  // namespace
