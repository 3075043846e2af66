// The progress line as a person at a terminal meets it: the program runs
// with standard error on a pseudo-terminal, and a run that lasts a few
// seconds shows the line, redraws it a few times per second at most and
// erases it; standard output and the files are byte for byte those of the
// same run with standard error on a pipe, where nothing is shown at all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>

#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

struct TerminalRun {
  int ExitStatus = -1;
  std::string Stdout;
  std::string Terminal;  // what the program wrote to its standard error
  double Seconds = 0.0;
};

// Standard input from a file, standard output into a file, standard error
// on the terminal side of a pseudo-terminal that the test reads until the
// program has closed it.
TerminalRun RunWithTerminalStderr(const fs::path& directory, const std::string& input) {
  ScratchDirectory io;
  WriteWholeFile(io.path() / "stdin", input);
  const std::string stdin_path = (io.path() / "stdin").string();
  const std::string stdout_path = (io.path() / "stdout").string();
  const std::string directory_text = directory.string();
  int reader = -1;
  int terminal = -1;
  if (::openpty(&reader, &terminal, nullptr, nullptr, nullptr) != 0) return {};

  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    const int in = ::open(stdin_path.c_str(), O_RDONLY);
    const int out = ::open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || ::chdir(directory_text.c_str()) != 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(terminal, 2);
    ::close(reader);
    ::execl(ARGONMD_BINARY, ARGONMD_BINARY, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(terminal);

  TerminalRun run;
  char buffer[4096];
  while (true) {
    const ssize_t got = ::read(reader, buffer, sizeof buffer);
    if (got > 0) run.Terminal.append(buffer, static_cast<std::size_t>(got));
    else if (got < 0 && errno == EINTR) continue;
    else break;  // EIO once the program has closed the terminal
  }
  ::close(reader);
  int status = 0;
  ::waitpid(child, &status, 0);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (WIFEXITED(status)) run.ExitStatus = WEXITSTATUS(status);
  run.Stdout = ReadWholeFile(stdout_path);
  return run;
}

// 100 000 time steps of the argon crystal, a few seconds, and the analysis.
const std::string LongRun =
    "3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n0.001\n120\nMD\nCONSTV\n100\n1000\nY\nN\nN\ng_r\nEXIT\n";

TEST(ProgressTerminal, LongRunShowsTheLineOnATerminalOnly) {
  ScratchDirectory on_terminal;
  const TerminalRun shown = RunWithTerminalStderr(on_terminal.path(), LongRun);
  ASSERT_EQ(shown.ExitStatus, 0) << shown.Terminal;
  ASSERT_GT(shown.Seconds, 1.5) << "the run no longer lasts long enough to show progress: lengthen it";

  const std::regex line("\r[^\r\n]* [0-9]+ of 1000, [0-9:]+ elapsed, [0-9:?]+ left, T [0-9.]+ K, U -[0-9.]+ eps/atom\x1b\\[K");
  const std::size_t draws = std::distance(std::sregex_iterator(shown.Terminal.begin(), shown.Terminal.end(), line),
                                          std::sregex_iterator());
  EXPECT_GE(draws, 1u) << shown.Terminal;
  EXPECT_LE(draws, static_cast<std::size_t>(shown.Seconds * 4) + 2) << "a few redraws per second at most";
  EXPECT_EQ(CountOccurrences(shown.Terminal, "\r"), draws + CountOccurrences(shown.Terminal, "\r\x1b[K"))
      << "nothing but progress lines and their erasure: " << shown.Terminal;
  EXPECT_TRUE(shown.Terminal.size() >= 4 && shown.Terminal.substr(shown.Terminal.size() - 4) == "\r\x1b[K")
      << "the line is erased at the end";

  ScratchDirectory on_pipe;
  const ProgramResult piped = RunProgramIn(on_pipe.path(), LongRun);
  EXPECT_EQ(piped.Stderr, "") << "nothing on a pipe";
  EXPECT_EQ(shown.Stdout, piped.Stdout);
  for (const auto& entry : fs::directory_iterator(on_pipe.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "MD.out") continue;  // its clock lines differ
    EXPECT_TRUE(ReadWholeFile(on_terminal.path() / name) == ReadWholeFile(entry.path())) << name << " differs";
  }
}

}  // namespace
