// Console dialog: line output and free-form answers.
//
// An answer is the first value of the next non-blank line; the rest of that
// line is dropped, so "3 FCC" answers one question only. The numeric parsers
// accept exactly the forms a user of the dialog types and nothing that would
// make a number the program cannot compute with (no NaN, no infinity).
#include "io/console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string>

#include "io/fatal.h"
#include "io/files.h"
#include "io/signals.h"
#include "state/simulation_state.h"

namespace {

// The dialog's streams, the run record and the standard input read ahead
// live in the state record.
ConsoleState& Console() { return State.Console; }

std::ostream& Output() { return Console().Output ? *Console().Output : std::cout; }

constexpr int EndOfInput = std::char_traits<char>::eof();

// The next byte of standard input, read straight from its descriptor in
// large reads. A wait for the next answer wakes for a signal, and a signal
// that came just before the wait began is seen within a fifth of a second;
// a read error is named rather than taken for the end of the input.
int NextStandardInputByte(ConsoleState& console) {
  constexpr std::size_t ReadBytes = 65536;
  constexpr int WakeEveryMilliseconds = 200;
  std::string& ahead = console.InputAhead;
  while (console.InputNext == ahead.size()) {
    StopIfInterrupted();
    pollfd wait{STDIN_FILENO, POLLIN, 0};
    const int ready = ::poll(&wait, 1, WakeEveryMilliseconds);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    ahead.resize(ReadBytes);
    const ssize_t got = ::read(STDIN_FILENO, ahead.data(), ahead.size());
    ahead.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    console.InputNext = 0;
    if (got > 0) break;
    if (got == 0) return EndOfInput;
    if (errno == EINTR || errno == EAGAIN) continue;
    FailWithMessage(std::string("cannot read standard input: ") + std::strerror(errno), ExitInputOutput);
  }
  return static_cast<unsigned char>(ahead[console.InputNext++]);
}

// The next byte of the dialog's input, or EndOfInput.
int NextInputByte() {
  ConsoleState& console = Console();
  if (console.Input) return console.Input->rdbuf()->sbumpc();
  return NextStandardInputByte(console);
}

// No answer is this long; the limit keeps an endless line (standard input
// from /dev/zero) from growing memory without bound.
constexpr std::size_t LongestLine = std::size_t{1} << 20;

// A carriage return counts as a blank so that CRLF line ends read like LF.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool IsDelimiter(char c) { return IsBlank(c) || c == ','; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsSign(char c) { return c == '+' || c == '-'; }

// An optional sign and one digit or more, of any length.
bool IsWholeNumber(std::string_view text) {
  if (!text.empty() && IsSign(text.front())) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

[[noreturn]] void FailOnInputEnd(std::string_view what) {
  std::string message = "input error: expected ";
  message += what;
  message += ", but the input ended";
  // Most likely the answers were written side by side, as on a command line.
  if (const std::size_t line = Console().LastAnswerLineWithMore; line != 0)
    message += " (one answer a line: the rest of a line is ignored, and line " + std::to_string(line) +
               " held more after its answer)";
  FailWithMessage(message, ExitInputOutput);
}

// Moves `text` past a run of digits; returns how many there were.
std::size_t SkipDigits(std::string_view& text) {
  std::size_t count = 0;
  while (count < text.size() && IsDigit(text[count])) ++count;
  text.remove_prefix(count);
  return count;
}

// [sign] (digits [. [digits]] | . digits) [(e|E|d|D) [sign] digits],
// rewritten with an 'e' exponent for the C library to convert; empty where
// the text has another form.
std::string NormalRealText(std::string_view text) {
  const std::string_view whole = text;
  if (!text.empty() && IsSign(text.front())) text.remove_prefix(1);
  std::size_t mantissa_digits = SkipDigits(text);
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    mantissa_digits += SkipDigits(text);
  }
  if (mantissa_digits == 0) return {};
  std::string normal(whole.substr(0, whole.size() - text.size()));
  if (!text.empty()) {
    const char letter = text.front();
    if (letter != 'e' && letter != 'E' && letter != 'd' && letter != 'D') return {};
    text.remove_prefix(1);
    const std::string_view exponent = text;
    if (!text.empty() && IsSign(text.front())) text.remove_prefix(1);
    if (SkipDigits(text) == 0 || !text.empty()) return {};
    normal += 'e';
    normal += exponent;
  }
  return normal;
}

// A nonzero digit before the exponent of a real as typed: the number is not
// 0, whatever it reads as.
bool HasNonzeroMantissa(std::string_view real) {
  const std::string_view mantissa = real.substr(0, real.find_first_of("eEdD"));
  return std::any_of(mantissa.begin(), mantissa.end(), [](char c) { return c >= '1' && c <= '9'; });
}

// What a refused number most likely is: a comment line, or a number with its
// unit written on ("120K", "3.405A"); empty for anything else.
std::string AnswerHint(std::string_view token) {
  if (token.starts_with('#') || token.starts_with('!'))
    return " (there are no comment lines: the first value of every line is an answer)";
  double value = 0.0;
  if (ParseReal(token, value)) return {};  // a real where an integer is asked: 1e3 has no unit
  if (!NormalRealText(token).empty()) return " (beyond the range of a double, about 1.8e308)";
  std::string_view digits = token;
  if (!digits.empty() && IsSign(digits.front())) digits.remove_prefix(1);
  if (digits.starts_with("0x") || digits.starts_with("0X"))
    return " (a hexadecimal number: write it in decimal)";
  for (std::size_t length = token.size(); length-- > 1;) {
    const char next = token[length];
    const bool letter = (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
    if (letter && ParseReal(token.substr(0, length), value))
      return " (the number alone, without its unit: " + MessageText(token.substr(0, length)) + ")";
  }
  return {};
}

// `hint` follows the quoted answer: what it most likely is.
[[noreturn]] void FailOnAnswer(std::string_view what, std::string_view token, std::string_view hint) {
  std::string message = "input error: expected ";
  message += what;
  message += ", read \"";
  message += MessageText(token);
  message += "\"";
  message += hint;
  FailWithMessage(message, ExitInputOutput);
}

// Each answer as read, one a line, so that the record replays the session.
// An empty answer (a line that opens with a comma) is kept as a comma,
// which reads back as the same empty answer.
void RecordAnswer(const std::string& token) {
  const std::string& record = Console().AnswerRecord;
  if (record.empty()) return;
  AppendToFile(record, (token.empty() ? std::string(",") : token) + "\n");
}

[[noreturn]] void FailOnLongLine() {
  FailWithMessage("line " + std::to_string(Console().LinesRead) + " is longer than 1 MiB", ExitInputOutput);
}

// The next line without its line end; false at the end of the input.
bool ReadLine(std::string& line) {
  StopIfInterrupted();
  line.clear();
  ++Console().LinesRead;
  for (;;) {
    const int c = NextInputByte();
    if (c == EndOfInput) return !line.empty();
    if (c == '\n') return true;
    if (line.size() == LongestLine) FailOnLongLine();
    line.push_back(static_cast<char>(c));
  }
}

// "0,001" is the answer 0, as the classic dialog reads it: a comma ends a
// value. Where a whole number is cut so by a comma before more digits, the
// writer most likely meant a decimal comma.
void NoteDecimalComma(std::string_view line, std::size_t start, std::size_t end) {
  if (end + 1 >= line.size() || line[end] != ',' || !IsDigit(line[end + 1])) return;
  if (!IsWholeNumber(line.substr(start, end - start))) return;
  std::size_t next = end + 1;
  while (next < line.size() && !IsDelimiter(line[next])) ++next;
  const std::string typed(line.substr(start, next - start));
  std::string meant = typed;
  meant[end - start] = '.';
  const std::string read = MessageText(line.substr(start, end - start));
  WriteNote("note: the answer \"" + MessageText(typed) + "\" is read as " + read +
            ": a comma ends an answer and the rest of its line is ignored (a decimal needs a point: " +
            MessageText(meant) + ")");
}

// Some editors begin a text file with the UTF-8 byte-order mark; before the
// first answer it would be read as part of it.
void SkipByteOrderMark(std::string& line) {
  constexpr std::string_view Mark = "\xEF\xBB\xBF";
  if (Console().LinesRead != 1 || !line.starts_with(Mark)) return;
  line.erase(0, Mark.size());
  WriteNote("note: the input begins with a UTF-8 byte-order mark (as some editors save text); it is skipped");
}

// The value after position `from` of a line (empty where none follows).
std::string NextValueOf(std::string_view line, std::size_t from) {
  while (from < line.size() && IsDelimiter(line[from])) ++from;
  std::size_t end = from;
  while (end < line.size() && !IsDelimiter(line[end])) ++end;
  return std::string(line.substr(from, end - from));
}

// The next answer: the first value of the next non-blank line. A line that
// opens with a comma gives an empty value.
std::string ReadToken(std::string_view what) {
  FlushConsole();  // the prompt is on screen before we wait
  std::string line;
  while (ReadLine(line)) {
    SkipByteOrderMark(line);
    std::size_t start = 0;
    while (start < line.size() && IsBlank(line[start])) ++start;
    if (start == line.size()) continue;
    std::size_t end = start;
    while (end < line.size() && !IsDelimiter(line[end])) ++end;
    std::string token = line.substr(start, end - start);
    NoteDecimalComma(line, start, end);
    Console().ValueBesideLastAnswer = NextValueOf(line, end);
    const bool more = !Console().ValueBesideLastAnswer.empty();
    Console().LastAnswerLineWithMore = more ? Console().LinesRead : 0;
    RecordAnswer(token);
    return token;
  }
  FailOnInputEnd(what);
}

}  // namespace

void SetConsoleStreams(std::istream& input, std::ostream& output) {
  Console().Input = &input;
  Console().Output = &output;
  Console().LinesRead = 0;
}

void StartAnswerRecord(const std::string& path) {
  // Replaced by a new file renamed over it, never truncated in place: the
  // old one may be what standard input is reading.
  ReplaceFile(path, {});
  Console().AnswerRecord = path;
}

void FlushConsole() {
  std::ostream& output = Output();
  errno = 0;
  output.flush();
  if (!output) {
    const int error_number = errno;
    StopIfInterrupted();  // a signal that cut a wait on the output is no write error
    output.clear();
    std::string message = "cannot write the console output (standard output)";
    if (error_number != 0) {
      message += ": ";
      message += std::strerror(error_number);
    }
    FailWithMessage(message, ExitInputOutput);
  }
}

void WriteLine(std::string_view line) { Output() << line << '\n'; }

bool ParseInteger(std::string_view text, int& value) {
  bool negative = false;
  if (!text.empty() && IsSign(text.front())) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  // Accumulated in 64 bits and stopped once past the 32-bit range, so that
  // any number of digits is refused without overflow.
  std::int64_t magnitude = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > std::int64_t{1} << 32) return false;
  }
  const std::int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value < std::numeric_limits<int>::min() || signed_value > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(signed_value);
  return true;
}

bool ParseReal(std::string_view text, double& value) {
  const std::string normal = NormalRealText(text);
  if (normal.empty()) return false;
  // strtod in the C locale (the program never changes it). A value beyond
  // the double range is refused; one below it reads as zero, as the classic
  // reader does.
  char* end = nullptr;
  const double parsed = std::strtod(normal.c_str(), &end);
  if (end != normal.c_str() + normal.size() || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

int ReadInteger(std::string_view what) {
  const std::string token = ReadToken(what);
  int value = 0;
  if (ParseInteger(token, value)) return value;
  // A whole number all the same, only too large: say so, not "expected an integer".
  FailOnAnswer(what, token,
               IsWholeNumber(token) ? ", beyond the integers the program holds (-2147483648 to 2147483647)"
                                    : AnswerHint(token));
}

double ReadReal(std::string_view what) {
  const std::string token = ReadToken(what);
  double value = 0.0;
  if (!ParseReal(token, value)) FailOnAnswer(what, token, AnswerHint(token));
  if (value == 0.0 && HasNonzeroMantissa(token))
    WriteNote("note: the answer \"" + MessageText(token) + "\" is below the smallest double (about 4.9e-324) and is "
              "read as 0");
  return value;
}

std::string ValueBesideLastAnswer() { return Console().ValueBesideLastAnswer; }

std::string ReadText(std::size_t width, std::string_view what) {
  std::string token = ReadToken(what);
  token.resize(width, ' ');
  return token;
}
