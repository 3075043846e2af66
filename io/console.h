// Console dialog with free-form answers.
//
// Every read starts on a new line, skips blank lines, takes one value ended by
// a blank, tab, comma or the line end (LF or CRLF), and discards the rest of
// that line. An answer that is not a valid value of the asked type, or the end
// of input, ends the program with a message on standard error naming what was
// expected (`what`) and what was read (exit status 2).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

// Writes one console line (the text, then a line end).
void WriteLine(std::string_view line);

// Pushes the console output out; output that cannot be written (a full disk
// under a redirected standard output) ends the program like a file that
// cannot be written (exit status 2).
void FlushConsole();

// A 32-bit integer: optional sign and digits only.
int ReadInteger(std::string_view what);

// A finite double: 1, 1., .5, -2.5, 2.12e22, 2.12E+22, 1.0D-3, 1d3. A value
// too large for a double is refused; one too small for it reads as zero.
double ReadReal(std::string_view what);

// A text cut or blank-filled to `width` characters, case kept.
std::string ReadText(std::size_t width, std::string_view what);

// The value that followed the last answer on its line, which the dialog
// ignored (a comment, or the next answer written beside it); empty if none.
std::string ValueBesideLastAnswer();

// Keeps the run record from here on: `path` is replaced by an empty file at
// once (renamed over it, so that a replay reading the old record goes on
// undisturbed) and every answer is appended as it is read, so a stop at any
// point leaves the answers read so far. Ended by ResetSimulationState.
void StartAnswerRecord(const std::string& path);

// Points the dialog at other streams (tests); the defaults, standard input
// (read from its descriptor, not through std::cin) and std::cout, come back
// with ResetSimulationState.
void SetConsoleStreams(std::istream& input, std::ostream& output);

// Parsers behind the reads, for a single value already cut from its line.
// They return false when the text is not a valid value of the type.
bool ParseInteger(std::string_view text, int& value);
bool ParseReal(std::string_view text, double& value);
