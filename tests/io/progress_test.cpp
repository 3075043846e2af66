// The live progress line: drawn on a terminal (a pseudo-terminal here) only
// after the first second, redrawn at most every quarter second, erased at
// the end; nothing at all on a pipe, and never a byte on standard output.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "io/progress.h"
#include "state/simulation_state.h"

namespace {

// A clock the test moves by hand.
double FakeNow = 0.0;
double FakeClock() { return FakeNow; }

// Everything readable on `descriptor` now, without waiting for more.
std::string Drain(int descriptor) {
  std::string text;
  std::vector<char> buffer(4096);
  pollfd ready{descriptor, POLLIN, 0};
  while (::poll(&ready, 1, 50) == 1 && (ready.revents & POLLIN) != 0) {
    const ssize_t got = ::read(descriptor, buffer.data(), buffer.size());
    if (got <= 0) break;
    text.append(buffer.data(), static_cast<std::size_t>(got));
  }
  return text;
}

class Progress : public ::testing::Test {
 protected:
  void TearDown() override {
    ResetSimulationState();
    for (const int descriptor : open_) ::close(descriptor);
  }

  // A pseudo-terminal `columns` wide (0: width unknown); the line goes to its
  // terminal side, the test reads the other.
  int OpenTerminal(unsigned short columns = 0) {
    int reader = -1;
    int terminal = -1;
    winsize size{};
    size.ws_col = columns;
    size.ws_row = 24;
    if (::openpty(&reader, &terminal, nullptr, nullptr, columns > 0 ? &size : nullptr) != 0) return -1;
    open_.push_back(reader);
    open_.push_back(terminal);
    UseOutput(terminal);
    return reader;
  }

  // A pipe instead of a terminal; returns its reading end.
  int OpenPipe() {
    int ends[2];
    if (::pipe(ends) != 0) return -1;
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    open_.push_back(ends[0]);
    open_.push_back(ends[1]);
    UseOutput(ends[1]);
    return ends[0];
  }

  static void UseOutput(int descriptor) {
    FakeNow = 100.0;
    SetProgressOutputForTesting(descriptor, FakeClock);
  }

  // A 10-measurement run that reports at the given times after its start.
  static void RunWithReportsAt(const std::vector<double>& times) {
    BeginProgress("MD run: measurement", 10);
    int done = 0;
    for (const double time : times) {
      FakeNow = 100.0 + time;
      UpdateProgress(++done, 119.5, -7.1);
    }
    EndProgress();
  }

  std::vector<int> open_;
};

TEST_F(Progress, TerminalSeesTheLineAfterOneSecondThenItsErasure) {
  struct Report {
    double time;  // seconds after the start
    int done;
    double kelvin;
    double potential;
    const char* drawn;
    const char* why;
  };
  const Report reports[] = {
      {0.5, 1, 119.5, -7.1, "", "nothing within the first second"},
      {1.2, 2, 119.5, -7.1,
       "\rMD run: measurement 2 of 10, 0:01 elapsed, 0:05 left, T 119.50 K, U -7.10000 eps/atom\x1b[K", "first line"},
      {1.4, 3, 118.0, -7.0, "", "redrawn at most every quarter second"},
      {1.45, 4, 118.25, -7.0,
       "\rMD run: measurement 4 of 10, 0:01 elapsed, 0:02 left, T 118.25 K, U -7.00000 eps/atom\x1b[K", "redrawn"},
  };
  const int reader = OpenTerminal();
  ASSERT_GE(reader, 0);
  BeginProgress("MD run: measurement", 10);
  for (const Report& report : reports) {
    FakeNow = 100.0 + report.time;
    UpdateProgress(report.done, report.kelvin, report.potential);
    EXPECT_EQ(Drain(reader), report.drawn) << report.why;
  }
  EndProgress();
  EXPECT_EQ(Drain(reader), "\r\x1b[K");
}

TEST_F(Progress, ShortTaskLeavesTheTerminalUntouched) {
  const int reader = OpenTerminal();
  ASSERT_GE(reader, 0);
  RunWithReportsAt({0.1, 0.3, 0.6, 0.9, 1.0});
  EXPECT_EQ(Drain(reader), "");
}

TEST_F(Progress, PipeGetsNothingHoweverLongTheTaskLasts) {
  const int reader = OpenPipe();
  ASSERT_GE(reader, 0);
  RunWithReportsAt({1.5, 2.0, 3.0, 10.0, 3600.0});
  BeginProgress("g(r) analysis: bin", 500);
  FakeNow = 5000.0;
  UpdateProgress(250);
  EndProgress();
  EXPECT_EQ(Drain(reader), "");
}

// What the line goes to is looked at anew when a test chooses another output.
TEST_F(Progress, TerminalChosenAfterAPipeSeesTheLine) {
  const int pipe_reader = OpenPipe();
  ASSERT_GE(pipe_reader, 0);
  RunWithReportsAt({1.5, 2.0});
  EXPECT_EQ(Drain(pipe_reader), "");
  const int reader = OpenTerminal();
  ASSERT_GE(reader, 0);
  RunWithReportsAt({1.5, 2.0});
  EXPECT_NE(Drain(reader), "");
}

TEST_F(Progress, StandardOutputIsNeverWritten) {
  // Standard output goes into a pipe for the length of a drawn task.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(ends[1], STDOUT_FILENO);
  const int reader = OpenTerminal();
  RunWithReportsAt({1.5, 2.0, 2.5});
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  ::close(ends[1]);
  EXPECT_EQ(Drain(ends[0]), "");
  ::close(ends[0]);
  EXPECT_NE(Drain(reader), "") << "the line itself went to the terminal";
}

TEST_F(Progress, AnalysisLineWithoutPhysicsAndHourLongTimes) {
  const int reader = OpenTerminal();
  ASSERT_GE(reader, 0);
  BeginProgress("g(r) analysis: bin", 500);
  FakeNow = 100.0 + 3725.0;  // 1:02:05
  UpdateProgress(250);
  EXPECT_EQ(Drain(reader), "\rg(r) analysis: bin 250 of 500, 1:02:05 elapsed, 1:02:05 left\x1b[K");
  FakeNow += 1.0;
  UpdateProgress(0);
  EXPECT_EQ(Drain(reader), "\rg(r) analysis: bin 0 of 500, 1:02:06 elapsed, ? left\x1b[K")
      << "no remaining time before the first step is done";
  EndProgress();
  EXPECT_EQ(Drain(reader), "\r\x1b[K");
}

TEST_F(Progress, LineIsCutToTheTerminalWidth) {
  const int reader = OpenTerminal(40);
  ASSERT_GE(reader, 0);
  BeginProgress("MD run: measurement", 10);
  FakeNow = 102.0;
  UpdateProgress(5, 119.5, -7.1);
  EXPECT_EQ(Drain(reader), "\rMD run: measurement 5 of 10, 0:02 elaps\x1b[K");
  EndProgress();
}

TEST_F(Progress, NewTaskErasesTheLineOfTheOpenOne) {
  const int reader = OpenTerminal();
  ASSERT_GE(reader, 0);
  BeginProgress("QUENCH run: measurement", 4);
  FakeNow = 102.0;
  UpdateProgress(1, 120.0, -7.0);
  ASSERT_NE(Drain(reader), "");
  BeginProgress("MD run: measurement", 4);
  EXPECT_EQ(Drain(reader), "\r\x1b[K");
  UpdateProgress(1, 120.0, -7.0);
  EXPECT_EQ(Drain(reader), "") << "the new task has its own first second";
  EndProgress();
  EXPECT_EQ(Drain(reader), "");
}

// A note written during the run (a warning on standard error, the same
// descriptor here) clears the line and stands alone; the next update draws
// the line again at once, below the note.
TEST_F(Progress, ANoteDuringTheTaskClearsTheLineWhichComesBack) {
  const int reader = OpenTerminal();
  ASSERT_GE(reader, 0);
  BeginProgress("MD run: measurement", 10);
  FakeNow = 101.5;
  UpdateProgress(1, 120.0, -7.0);
  ASSERT_NE(Drain(reader), "");
  ClearProgressLine();
  EXPECT_EQ(Drain(reader), "\r\x1b[K");
  FakeNow = 101.6;  // within the quarter second that would hold back a redraw
  UpdateProgress(2, 120.0, -7.0);
  EXPECT_EQ(Drain(reader), "\rMD run: measurement 2 of 10, 0:02 elapsed, 0:06 left, T 120.00 K, U -7.00000 eps/atom\x1b[K");
  EndProgress();
  EXPECT_EQ(Drain(reader), "\r\x1b[K");
}

}  // namespace

