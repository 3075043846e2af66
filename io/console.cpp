#include "io/console.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <optional>

#include "io/fatal.h"

namespace {

std::istream* console_input = &std::cin;
std::ostream* console_output = &std::cout;

bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r'; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// A shown answer is kept short and printable, so that a line of binary
// garbage or 100 000 characters still gives a readable message.
std::string Shown(std::string_view token) {
  constexpr std::size_t limit = 40;
  std::string shown;
  for (std::size_t i = 0; i < token.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(token[i]);
    shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
  }
  if (token.size() > limit) shown += "...";
  return shown;
}

[[noreturn]] void FailOnInputEnd(std::string_view what) {
  std::string message = "input error: expected ";
  message += what;
  message += ", but the input ended";
  FailWithMessage(message, ExitInputOutput);
}

[[noreturn]] void FailOnAnswer(std::string_view what, std::string_view token) {
  std::string message = "input error: expected ";
  message += what;
  message += ", read \"";
  message += Shown(token);
  message += "\"";
  FailWithMessage(message, ExitInputOutput);
}

// The next answer: the first value of the next non-blank line.
std::string ReadToken(std::string_view what) {
  console_output->flush();
  std::string line;
  while (true) {
    if (!std::getline(*console_input, line)) FailOnInputEnd(what);
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size()) continue;  // blank line
    std::size_t end = start;
    while (end < line.size() && !IsDelimiter(line[end])) ++end;
    return line.substr(start, end - start);
  }
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void SetConsoleStreams(std::istream& input, std::ostream& output) {
  console_input = &input;
  console_output = &output;
}

void ResetConsoleStreams() {
  console_input = &std::cin;
  console_output = &std::cout;
}

void WriteLine(std::string_view line) {
  *console_output << line << '\n';
}

bool ParseInteger(std::string_view text, int& value) {
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (!AllDigits(text)) return false;
  std::int64_t magnitude = 0;
  for (const char c : text) {
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > std::int64_t{1} << 32) return false;
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < std::numeric_limits<int>::min() || signed_value > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(signed_value);
  return true;
}

bool ParseReal(std::string_view text, double& value) {
  // Grammar: [sign] (digits [. [digits]] | . digits) [(e|E|d|D) [sign] digits]
  std::string normal;
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
  std::size_t mantissa_digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') { normal += text[i++]; ++mantissa_digits; }
  if (i < text.size() && text[i] == '.') {
    normal += text[i++];
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') { normal += text[i++]; ++mantissa_digits; }
  }
  if (mantissa_digits == 0) return false;
  if (i < text.size()) {
    const char e = text[i];
    if (e != 'e' && e != 'E' && e != 'd' && e != 'D') return false;
    normal += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) normal += text[i++];
    if (!AllDigits(text.substr(i))) return false;
    normal += text.substr(i);
  }
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(normal.c_str(), &end);
  if (end != normal.c_str() + normal.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

int ReadInteger(std::string_view what) {
  const std::string token = ReadToken(what);
  int value = 0;
  if (!ParseInteger(token, value)) FailOnAnswer(what, token);
  return value;
}

double ReadReal(std::string_view what) {
  const std::string token = ReadToken(what);
  double value = 0.0;
  if (!ParseReal(token, value)) FailOnAnswer(what, token);
  return value;
}

std::string ReadText(std::size_t width, std::string_view what) {
  std::string token = ReadToken(what);
  token.resize(width, ' ');
  return token;
}
