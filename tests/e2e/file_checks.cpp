/*
 * Checks the files a program run leaves behind and how that run ended, and reads its text output
 * back into values a test can compare. The two scanners walk file contents held in memory, count
 * complete records or frames, and keep two findings apart: Problem for content that breaks the
 * format, Trailing for the bytes left after the last complete unit. SampleFilesAreWhole turns
 * these into an assertion result, and its caller decides whether an unfinished end is acceptable.
 * The other helpers parse the measurement log, mask clock times before reports are compared, and
 * make raw input printable.
 */
#include "e2e/file_checks.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "support/scratch.h"

namespace fs = std::filesystem;

// A field of nothing but asterisks passes, since Fortran prints that when a number is too wide for
// its field. Otherwise leading blanks and one minus are optional, but a digit must stand before
// the point: with 8 decimals "  1.50000000" fits and "  .50000000" does not.
bool IsFixedField(std::string_view field, std::size_t decimals) {
  if (field.find_first_not_of('*') == std::string_view::npos) return !field.empty();
  // For an all-blank field the search gives npos; min() cuts that to the field's size, because
  // remove_prefix must not go past the end.
  field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
  if (!field.empty() && field.front() == '-') field.remove_prefix(1);
  const std::size_t point = field.find('.');
  auto all_digits = [](std::string_view digits) {
    return !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  };
  return point != std::string_view::npos && all_digits(field.substr(0, point)) &&
         field.size() - point - 1 == decimals && all_digits(field.substr(point + 1));
}

bool HasFixedFields(std::string_view line, std::size_t start, std::size_t fields, std::size_t decimals) {
  constexpr std::size_t Width = 12;
  // Three fields starting at column 2 need 2 + 3 * 13 - 1 = 40 characters, as no blank follows the
  // last field. This exact size also keeps the indexing below inside the line.
  if (fields == 0 || line.size() != start + fields * (Width + 1) - 1) return false;
  for (std::size_t f = 0; f < fields; ++f) {
    const std::size_t at = start + f * (Width + 1);
    if (!IsFixedField(line.substr(at, Width), decimals) || (f + 1 < fields && line[at + Width] != ' ')) return false;
  }
  return true;
}

namespace {

constexpr std::size_t MarkerBytes = 4;

// Puts the lowest byte first, so A0 0F 00 00 gives 4000. The caller must make sure that four bytes
// remain at this position. Without the cast to unsigned char, bytes from 0x80 up could be
// sign-extended and spoil the higher bits.
std::uint32_t Marker(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t b = 0; b < MarkerBytes; ++b)
    value |= std::uint32_t{static_cast<unsigned char>(bytes[at + b])} << (8 * b);
  return value;
}

// One trajectory line: a label and three coordinate fields.
bool IsCoordinateLine(const std::string& line, const std::string& label) {
  return line.compare(0, 2, label) == 0 && HasFixedFields(line, 2, 3, 8);
}

// The count line: one blank and an integer right-aligned in 5 characters.
bool ReadCountLine(const std::string& line, std::size_t& count) {
  const std::size_t digits = line.find_first_not_of(' ');
  if (line.size() != 6 || digits < 1 || digits == std::string::npos ||
      line.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  // At most five digits get this far, so stoul can neither throw nor overflow.
  count = std::stoul(line);
  // ScanXmolFrames expects the first eight coordinate lines to carry the label O, so a smaller
  // count cannot form a frame.
  return count >= 8;
}

}  // namespace

// A record is a length marker, the payload and the same marker again, so 4000 payload bytes take
// 4008 in the file. A record cut off by the end of the file sets no Problem and just counts as
// Trailing.
RecordScan ScanRecords(const std::string& bytes) {
  RecordScan scan;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t left = bytes.size() - at;
    if (left < MarkerBytes) break;
    const std::size_t length = Marker(bytes, at);
    // Both length checks come before the test for completeness, so a wrong length is reported even
    // if its record is cut short.
    if (scan.WholeRecords == 0 && length % 8 != 0) {
      scan.Problem = "first record length " + std::to_string(length) + " is no whole number of doubles";
      break;
    }
    if (scan.WholeRecords > 0 && length != scan.PayloadBytes) {
      scan.Problem = "record " + std::to_string(scan.WholeRecords + 1) + " has length " + std::to_string(length) +
                     ", the records before " + std::to_string(scan.PayloadBytes);
      break;
    }
    if (left < 2 * MarkerBytes + length) break;
    if (Marker(bytes, at + MarkerBytes + length) != length) {
      scan.Problem = "record " + std::to_string(scan.WholeRecords + 1) + " has a different closing marker";
      break;
    }
    scan.PayloadBytes = length;
    ++scan.WholeRecords;
    at += 2 * MarkerBytes + length;
  }
  scan.Trailing = bytes.size() - at;
  return scan;
}

FrameScan ScanXmolFrames(const std::string& text) {
  FrameScan scan;
  std::size_t at = 0;
  std::size_t frame_start = 0;
  std::size_t line_in_frame = 0;  // 0: count line, 1: title, 2...: coordinates
  std::size_t count = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) break;  // an unfinished last line
    const std::string line = text.substr(at, end - at);
    bool fits = false;
    if (line_in_frame == 0) {
      fits = ReadCountLine(line, count) && (scan.WholeFrames == 0 || count == scan.AtomsPerFrame);
    } else if (line_in_frame == 1) {
      fits = line == "XMOL DATA";
    } else {
      fits = IsCoordinateLine(line, line_in_frame < 10 ? "O " : "C ");
    }
    if (!fits) {
      scan.Problem = "frame " + std::to_string(scan.WholeFrames + 1) + ", line " + std::to_string(line_in_frame + 1) +
                     " does not fit: \"" + line.substr(0, 60) + "\"";
      break;
    }
    at = end + 1;
    // With a count of 500 a frame ends after 502 lines. AtomsPerFrame and frame_start change here
    // alone, so an unfinished frame counts as Trailing from its count line on.
    if (++line_in_frame == count + 2) {
      scan.AtomsPerFrame = count;
      ++scan.WholeFrames;
      line_in_frame = 0;
      frame_start = at;
    }
  }
  scan.Trailing = text.size() - frame_start;
  return scan;
}

// Files that are absent are skipped, so success does not show that they were written.
// allow_partial_end excuses an unfinished end but not a Problem.
testing::AssertionResult SampleFilesAreWhole(const fs::path& directory, bool allow_partial_end) {
  for (const char* name : {"g_r", "S_k"}) {
    if (!fs::is_regular_file(directory / name)) continue;
    const RecordScan scan = ScanRecords(ReadWholeFile(directory / name));
    if (!scan.Problem.empty()) return testing::AssertionFailure() << name << ": " << scan.Problem;
    if (scan.Trailing > 0 && !allow_partial_end)
      return testing::AssertionFailure() << name << ": " << scan.Trailing << " bytes after " << scan.WholeRecords
                                         << " whole records";
    if (std::string(name) == "g_r" && scan.WholeRecords > 0 && scan.PayloadBytes != 4000)
      return testing::AssertionFailure() << "g_r records hold " << scan.PayloadBytes << " bytes, not 500 doubles";
  }
  if (fs::is_regular_file(directory / "MD.thermo")) {
    const std::string log = ReadWholeFile(directory / "MD.thermo");
    if (!log.empty() && log.back() != '\n' && !allow_partial_end)
      return testing::AssertionFailure() << "MD.thermo ends inside a line";
    // Drops an unfinished last line before fields are counted. Without any newline, npos + 1 wraps
    // to 0 and nothing is left to check.
    std::istringstream lines(log.substr(0, log.rfind('\n') + 1));
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
      ++number;
      if (line.rfind('#', 0) == 0) continue;
      std::istringstream fields(line);
      std::size_t count = 0;
      for (std::string field; fields >> field;) ++count;
      if (count != MeasurementLogColumns)
        return testing::AssertionFailure() << "MD.thermo line " << number << " has " << count << " fields: " << line;
    }
  }
  if (fs::is_regular_file(directory / "MD.xmol")) {
    const FrameScan scan = ScanXmolFrames(ReadWholeFile(directory / "MD.xmol"));
    if (!scan.Problem.empty()) return testing::AssertionFailure() << "MD.xmol: " << scan.Problem;
    if (scan.Trailing > 0 && !allow_partial_end)
      return testing::AssertionFailure() << "MD.xmol: " << scan.Trailing << " bytes after " << scan.WholeFrames
                                         << " whole frames";
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult NoSanitizerReport(const std::string& stderr_text) {
  for (const char* sign : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error"})
    if (stderr_text.find(sign) != std::string::npos)
      return testing::AssertionFailure() << "sanitizer report on standard error:\n" << stderr_text.substr(0, 4000);
  return testing::AssertionSuccess();
}

testing::AssertionResult EndedByItself(const ProgramResult& result) {
  if (result.TimedOut) return testing::AssertionFailure() << "did not end within its time limit";
  if (result.Signal != 0) return testing::AssertionFailure() << "ended by signal " << result.Signal;
  // Statuses 1 and 2 also pass, so a caller that needs success must check for 0 itself.
  if (result.ExitStatus < 0 || result.ExitStatus > 2)
    return testing::AssertionFailure() << "exit status " << result.ExitStatus << "; standard error:\n"
                                       << result.Stderr.substr(0, 4000);
  return NoSanitizerReport(result.Stderr);
}

MeasurementLog ReadMeasurementLog(const std::string& text) {
  MeasurementLog log;
  std::vector<std::string> names;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (names.empty()) {
      // The header's first character is dropped before its words become column names. That line
      // must not be empty, because substr(1) would throw.
      std::istringstream words(line.substr(1));
      for (std::string word; words >> word;) names.push_back(word);
      continue;
    }
    if (line.rfind('#', 0) == 0) {
      log.Comments.push_back(line);
      continue;
    }
    std::istringstream words(line);
    LogRow row;
    std::size_t column = 0;
    // Surplus words share the key "extra", where the last one wins; a word that is no number reads
    // as 0.
    for (std::string word; words >> word; ++column)
      row[column < names.size() ? names[column] : "extra"] = std::strtod(word.c_str(), nullptr);
    // EXPECT_EQ marks the test as failed but does not stop the parsing, so the row is still
    // stored.
    EXPECT_EQ(column, names.size()) << line;
    log.Rows.push_back(row);
  }
  return log;
}

std::vector<double> Column(const std::vector<LogRow>& rows, const std::string& name) {
  std::vector<double> values;
  for (const LogRow& row : rows) values.push_back(row.at(name));
  return values;
}

double Mean(const std::vector<double>& values) {
  // Starting from 0.0 keeps the sum in double; an int 0 would truncate at each step. An empty
  // vector yields NaN.
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

std::string WithoutClockLines(const std::string& report) {
  std::istringstream lines(report);
  std::string out;
  bool clock_follows = false;
  for (std::string line; std::getline(lines, line);) {
    if (clock_follows) line = "<time of day>";
    // Set after the replacement above, so exactly one line following the heading is masked.
    clock_follows = line.find("hh:mm   ss.mms") != std::string::npos;
    for (const char* label : {" MD Started: ", " MD Finished: ", " Total Run Time :"})
      if (line.rfind(label, 0) == 0) line = std::string(label) + "<clock>";
    out += line + "\n";
  }
  return out;
}

testing::AssertionResult ReportHasStartBlock(const std::string& report) {
  const std::string blanks(27, ' ');
  const std::string start = "Molecular Dynamics Program  \n    (Argon Lattice)         \n      Quarnelstad           \n"
                            "    November 10, 1998       \n" + blanks + " \n MD Started: <clock>\n" + blanks +
                            "hh:mm   ss.mms\n<time of day>\n" + blanks + "\n";
  // The masked report is compared, so the placeholders in the expected text must match those
  // WithoutClockLines writes. Blanks at line ends count too.
  if (WithoutClockLines(report).rfind(start, 0) == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "MD.out does not open with its start block:\n" << report.substr(0, 600);
}

std::string Printable(const std::string& input) {
  std::string shown;
  for (std::size_t at = 0; at < input.size();) {
    std::size_t run = 1;
    while (at + run < input.size() && input[at + run] == input[at]) ++run;
    const auto c = static_cast<unsigned char>(input[at]);
    std::string one;
    if (c == '\n') one = "\\n";
    else if (c == '\\') one = "\\\\";
    else if (c >= 0x20 && c < 0x7f) one = std::string(1, static_cast<char>(c));
    else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      one = hex;
    }
    // Seventeen equal characters become <17 x 'a'>, while sixteen are written out one at a time,
    // the run being counted anew from each position.
    if (run > 16) {
      shown += "<" + std::to_string(run) + " x '" + one + "'>";
      at += run;
    } else {
      shown += one;
      ++at;
    }
  }
  return shown;
}

std::vector<std::string> FilesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
  // Directory iteration has no specified order, so sorting makes the list comparable between runs.
  std::sort(names.begin(), names.end());
  return names;
}
