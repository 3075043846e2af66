// Messages on standard error, after the console output so far, and fatal
// ends with the given status.
#include "io/fatal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "io/format.h"
#include "io/progress.h"

namespace {

[[noreturn]] void StopProgram(int status) {
  EndProgress();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace

void WriteNote(std::string_view message) {
  ClearProgressLine();  // a note during a run leaves its progress line to come back
  std::cout.flush();    // the line stands after the console text it is about
  std::cerr << "argonmd: " << message << '\n';
}

void FailWithMessage(std::string_view message, int status) {
  WriteNote(message);
  StopProgram(status);
}

void Refuse(std::string_view message) { FailWithMessage(message, ExitRefused); }

std::string MessageReal(double value) {
  if (!std::isfinite(value)) return FormatFreeReal(value);
  char text[32];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

// Kept short and printable, so that a line of binary garbage, an escape
// sequence or 100 000 characters still gives a readable message.
std::string MessageText(std::string_view answer) {
  constexpr std::size_t limit = 40;
  const std::string_view text = answer.substr(0, answer.find_last_not_of(' ') + 1);
  std::string shown;
  for (std::size_t i = 0; i < text.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
  }
  if (text.size() > limit) shown += "...";
  return shown;
}

void FailOnFile(std::string_view action, std::string_view path, int error_number) {
  std::string message = "cannot ";
  message += action;
  message += " file '";
  message += path;
  message += "': ";
  message += std::strerror(error_number);
  FailWithMessage(message, ExitInputOutput);
}
