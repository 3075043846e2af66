// Live progress line on a terminal. Times are seconds of a monotonic clock.
// The remaining time is the elapsed time scaled by the steps still to do,
// which is what a run of equal steps takes. The line is cut to the
// terminal's width: a line that wrapped could not be redrawn in place.
#include "io/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "state/simulation_state.h"

namespace {

constexpr double FirstDrawAfter = 1.0;
constexpr double RedrawInterval = 0.25;
constexpr std::string_view EraseLine = "\r\x1b[K";

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The output and the task live in the state record.
ProgressState& Progress() { return State.Progress; }
ProgressTask& Task() { return State.Progress.Task; }

double Now() { return Progress().ClockSeconds ? Progress().ClockSeconds() : MonotonicSeconds(); }

void WriteAll(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(Progress().Descriptor, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a terminal that went away is no reason to stop a run
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Whole seconds, rounded, as m:ss or h:mm:ss; a time that is not a sensible
// number of seconds shows as "?".
std::string FormatDuration(double seconds) {
  if (!(seconds >= 0.0 && seconds < 1e8)) return "?";
  const long long whole = static_cast<long long>(std::trunc(seconds + 0.5));
  std::array<char, 32> text{};
  if (whole >= 3600)
    std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    std::snprintf(text.data(), text.size(), "%lld:%02lld", whole / 60, whole % 60);
  return text.data();
}

std::size_t TerminalWidth() {
  winsize size{};
  if (::ioctl(Progress().Descriptor, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return 0;
  return size.ws_col;
}

// Off a terminal an update costs one test: no clock is read.
bool Shown() { return Task().Active && Progress().OnTerminal.value_or(false); }

// True when the task has run long enough for the line and the last drawing
// is old enough to be redrawn.
bool DrawingDue(double now) {
  const ProgressTask& task = Task();
  if (!(now - task.Start > FirstDrawAfter)) return false;
  return !task.Drawn || now - task.LastDraw >= RedrawInterval;
}

// The counts and times, then `details`.
void Draw(int done, double now, std::string_view details) {
  ProgressTask& task = Task();
  const double elapsed = now - task.Start;
  const int shown = std::clamp(done, 0, task.Total);
  const double remaining = shown > 0 ? elapsed * (task.Total - shown) / shown : -1.0;
  std::array<char, 64> counts{};
  std::snprintf(counts.data(), counts.size(), " %d of %d, ", shown, task.Total);
  std::string line = task.Label + counts.data() + FormatDuration(elapsed) + " elapsed, " +
                     FormatDuration(remaining) + " left";
  line += details;
  // One column stays free: a character in the last one wraps on some terminals.
  if (const std::size_t width = TerminalWidth(); width > 1 && line.size() > width - 1) line.resize(width - 1);

  WriteAll("\r" + line + "\x1b[K");
  task.Drawn = true;
  task.LastDraw = now;
}

}  // namespace

void BeginProgress(std::string_view label, int total) {
  EndProgress();
  ProgressTask& task = Task();
  task.Active = true;
  if (!Progress().OnTerminal) Progress().OnTerminal = ::isatty(Progress().Descriptor) == 1;
  task.Label = label;
  task.Total = std::max(total, 0);
  task.Start = Now();
}

void UpdateProgress(int done, double temperature_kelvin, double potential_per_atom) {
  if (!Shown()) return;
  const double now = Now();
  if (!DrawingDue(now)) return;
  std::array<char, 96> details{};
  std::snprintf(details.data(), details.size(), ", T %.2f K, U %.5f eps/atom", temperature_kelvin,
                potential_per_atom);
  Draw(done, now, details.data());
}

void UpdateProgress(int done) {
  if (!Shown()) return;
  const double now = Now();
  if (DrawingDue(now)) Draw(done, now, {});
}

void EndProgress() {
  if (Task().Drawn) WriteAll(EraseLine);
  Task() = {};
}

void ClearProgressLine() {
  if (!Task().Drawn) return;
  WriteAll(EraseLine);
  Task().Drawn = false;
}

void SetProgressOutputForTesting(int descriptor, std::function<double()> clock_seconds) {
  Progress() = {descriptor, std::move(clock_seconds), {}, {}};
}
