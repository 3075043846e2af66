// How the program speaks for itself and how it ends when it cannot go on.
//
// One policy for messages: the console texts of the classic dialog stay on
// standard output as they are; everything this program adds (a refusal, a
// hint, a warning, an input or file error) is one line on standard error
// prefixed with "argonmd: ", so that a refusal is seen on the terminal even
// when standard output goes to a file. Every fatal end flushes the console,
// writes its one line and exits with a nonzero status; nothing else runs
// after it: no finish block, no further output.
#pragma once

#include <string>
#include <string_view>

// Exit statuses: a refused value or sick state, and an input or file error.
inline constexpr int ExitRefused = 1;
inline constexpr int ExitInputOutput = 2;

// One line on standard error prefixed with the program name; then the
// console is flushed and the program ends with the given status.
[[noreturn]] void FailWithMessage(std::string_view message, int status);

// A value or a run the program cannot go on with (exit status 1). The
// message names the cause and what to change.
[[noreturn]] void Refuse(std::string_view message);

// One line on standard error prefixed with the program name; the program
// goes on (a note on an answer, a warning on an implausible value).
void WriteNote(std::string_view message);

// A derived value for a message, to four significant digits (a typed value
// is echoed with FormatFreeReal, as it was read).
std::string MessageReal(double value);

// A text answer for a message, without the blanks that pad it to the width
// it was read at ("FCC " is quoted as "FCC"), its bytes outside printable
// ASCII shown as '?' and cut after 40 characters with "...".
std::string MessageText(std::string_view answer);

// A file that could not be created, opened, read or written: names the file
// and the system's reason (errno), exit status 2.
[[noreturn]] void FailOnFile(std::string_view action, std::string_view path, int error_number);
