// The handler only records the signal. Everything else happens in
// StopIfInterrupted, outside the handler, where the program is between two
// records and may print and flush safely.
#include "io/signals.h"

#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <string_view>

#include "io/fatal.h"

namespace {

// The signal that asked the program to end, 0 while none has.
volatile std::sig_atomic_t requested_stop = 0;

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RecordStopRequest(int signal_number) { requested_stop = signal_number; }

std::string_view SignalName(int signal_number) {
  switch (signal_number) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "a signal";
  }
}

}  // namespace

void InstallSignalHandlers() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  // No SA_RESTART: a read of the console that is waiting for an answer
  // returns, so the program ends at once rather than at the next line.
  struct sigaction action {};
  action.sa_handler = RecordStopRequest;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  for (const int signal_number : EndingSignals) {
    // A signal ignored by whoever started the program (nohup) stays ignored.
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void StopIfInterrupted() {
  const int signal_number = requested_stop;
  if (signal_number == 0) return;
  WriteNote("stopped by " + std::string(SignalName(signal_number)) + "; every file holds whole records");
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  std::_Exit(128 + signal_number);  // not reached: the default action ends the process
}
