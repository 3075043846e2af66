// How the program ends when it cannot go on. Every fatal end flushes the
// console, prints its reason and exits with a nonzero status. Nothing else
// runs after it: no finish block, no further output.
#pragma once

#include <string_view>

// Exit statuses: a refused value or sick state, and an input or file error.
inline constexpr int ExitRefused = 1;
inline constexpr int ExitInputOutput = 2;

// Flushes the console and ends the program with the given status.
[[noreturn]] void StopProgram(int status);

// One line on standard error prefixed with the program name, then StopProgram.
[[noreturn]] void FailWithMessage(std::string_view message, int status);

// A file that could not be created, opened, read or written: names the file
// and the system's reason (errno), exit status 2.
[[noreturn]] void FailOnFile(std::string_view action, std::string_view path, int error_number);
