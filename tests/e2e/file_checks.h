// Checks shared by the reliability tests: the structure of the sample files
// and the trajectory, sanitizer reports, and the scripts of a standard run.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/program_runner.h"
#include "support/argon.h"

// The files a run may leave in its working directory.
inline const char* const ProgramFiles[] = {"MD.out",     "MD.sca",     "MD.thermo",  "g_r",      "S_k",
                                           "MD.xmol",    "MD.extxyz",  "OUTPUT_g_r", "OUTPUT_S_k", "ProgramV_r",
                                           "ExactV_r",   "ProgramF_r", "ExactF_r"};

// Columns of every data line of MD.thermo.
inline constexpr std::size_t MeasurementLogColumns = 21;

// MD.thermo split into its "#" lines after the column names and its data
// lines, each a value by column name.
using LogRow = std::map<std::string, double>;
struct MeasurementLog {
  std::vector<std::string> Comments;
  std::vector<LogRow> Rows;
};
MeasurementLog ReadMeasurementLog(const std::string& text);

// One column of rows, and a mean.
std::vector<double> Column(const std::vector<LogRow>& rows, const std::string& name);
double Mean(const std::vector<double>& values);

// Bytes of one g(r) record: two 4-byte markers around 500 doubles.
inline constexpr std::size_t GrRecordBytes = 4 + 500 * 8 + 4;

// A fixed-point field of the output: blanks, an optional minus, digits, a
// point and `decimals` digits; or asterisks throughout, for a value too wide.
bool IsFixedField(std::string_view field, std::size_t decimals);

// `line` holds, from `start` to its end, `fields` such fields of 12
// characters separated by one blank.
bool HasFixedFields(std::string_view line, std::size_t start, std::size_t fields, std::size_t decimals);

// A sample file cut into records: 4-byte little-endian length, payload, the
// same length again. Scanning stops at the first bytes that are no whole
// record; what is left from there is `Trailing`.
struct RecordScan {
  std::size_t WholeRecords = 0;
  std::size_t PayloadBytes = 0;  // of the first record; every whole record has it
  std::size_t Trailing = 0;      // bytes after the last whole record
  std::string Problem;           // why scanning stopped early, empty at the end
};
RecordScan ScanRecords(const std::string& bytes);

// A trajectory cut into XMOL frames: count line, "XMOL DATA", count lines of
// a label and three 12-character fields.
struct FrameScan {
  std::size_t WholeFrames = 0;
  std::size_t AtomsPerFrame = 0;  // the count line's value, markers included
  std::size_t Trailing = 0;       // bytes after the last whole frame
  std::string Problem;
};
FrameScan ScanXmolFrames(const std::string& text);

// The sample files, the trajectory and the measurement log in `directory`,
// if there, hold only whole records, frames and lines; `allow_partial_end`
// lets each end with one cut-off record, frame or line (an interrupted write).
testing::AssertionResult SampleFilesAreWhole(const std::filesystem::path& directory, bool allow_partial_end = false);

// This build runs under the address sanitizer (which, for one, cannot start
// under an address-space limit).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool AddressSanitizer = true;
#else
inline constexpr bool AddressSanitizer = false;
#endif

// Standard error holds no report of the address, leak or undefined-behaviour
// checkers.
testing::AssertionResult NoSanitizerReport(const std::string& stderr_text);

// The program ended by itself: no signal, no time-out, status 0, 1 or 2, and
// no sanitizer report.
testing::AssertionResult EndedByItself(const ProgramResult& result);

// MD.out with its clock lines (dates, times, total run time) blanked, so that
// two runs can be compared.
std::string WithoutClockLines(const std::string& report);

// The start block of MD.out, up to and including its clock lines.
testing::AssertionResult ReportHasStartBlock(const std::string& report);

// The input made readable for a failure message: bytes outside printable
// ASCII as \xNN, line ends as \n, and long runs of one byte shortened to
// <count x 'c'>, so a case can be rebuilt from the message.
std::string Printable(const std::string& input);

// Names of the regular files in a directory, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& directory);
