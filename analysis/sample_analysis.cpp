// The two result tables, OUTPUT_g_r and OUTPUT_S_k: each column of a sample
// file's records analysed (analysis/series_statistics.h), one line a bin or
// shell, and the notes that keep a table from misleading.
#include "analysis/sample_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "analysis/series_statistics.h"
#include "io/console.h"
#include "io/fatal.h"
#include "io/file_names.h"
#include "io/files.h"
#include "io/format.h"
#include "io/progress.h"
#include "io/record_file.h"
#include "state/simulation_state.h"

namespace {

// One table variant: which file, which columns, where each column sits.
struct AnalysisTable {
  const char* sample_file;
  const char* table_file;
  const char* header;
  const char* no_samples_line;
  const char* progress_label;
  int first_column;  // 1-based; S(k) leaves out the shell k = 0
  int last_column;   // 1-based, at most values_per_record
  double (*position)(int column);
};

// Four fields of 12 characters, the blanks between them and the newline.
constexpr std::size_t TableLineLength = 4 * 12 + 3 + 1;

void AppendTableLine(std::string& text, double position, const SeriesStatistics& statistics) {
  AppendFixed(text, position, 12, 6);
  for (const double value : {statistics.mean, statistics.error, statistics.corr_time}) {
    text += ' ';
    AppendFixed(text, value, 12, 6);
  }
  text += '\n';
}

std::string NumberText(std::size_t n) { return std::to_string(n); }

bool IsFinite(const SeriesStatistics& s) {
  return std::isfinite(s.mean) && std::isfinite(s.error) && std::isfinite(s.corr_time);
}

// Finite values whose sum or spread overflows: no table of infinities.
[[noreturn]] void FailOnOverflow(const AnalysisTable& table, std::size_t value) {
  FailWithMessage(std::string(table.sample_file) + " value " + NumberText(value) +
                      " of the records is too large to analyse (its sum or spread is beyond the range of a double); "
                      "no table was written",
                  ExitInputOutput);
}

// The classic reply; a table there already is an earlier analysis's, which
// a script that reads it next would take for this one.
void ReplyNoSamples(const AnalysisTable& table) {
  WriteLine(table.no_samples_line);
  if (FileExists(table.table_file))
    WriteNote("note: " + std::string(table.table_file) + " is left as an earlier analysis wrote it");
}

// The analysis of the records of the sample file that `source` gives: its
// rows held in memory, or its path, to stream them. True when it wrote the
// table.
template <class Source>
bool AnalyzeRecords(const Source& source, int& sample_count, std::size_t record_values, const AnalysisTable& table) {
  const auto expected = static_cast<std::size_t>(sample_count);
  const ColumnSums column_sums = SumColumns(source, record_values, expected);
  const std::size_t records = column_sums.rows;
  const std::string sample_file = table.sample_file;
  if (records == 0) {
    // A file that holds bytes but no whole sample is damaged, not empty.
    const std::string damage = RecordDamageText(sample_file, record_values, 0);
    if (damage.empty()) {
      ReplyNoSamples(table);
      return false;
    }
    FailWithMessage(sample_file + " holds no whole sample: " + damage + "; no table was written", ExitInputOutput);
  }
  if (column_sums.first_non_finite_row != 0)
    FailWithMessage(sample_file + " record " + NumberText(column_sums.first_non_finite_row) +
                        " holds a value that is not a number",
                    ExitInputOutput);
  if (column_sums.first_overflowing_column != 0) FailOnOverflow(table, column_sums.first_overflowing_column);
  if (records < expected) {
    const std::string damage = RecordDamageText(sample_file, record_values, records);
    WriteNote("note: only " + NumberText(records) + " of the " + NumberText(expected) + " samples expected in " +
              sample_file + " could be read: " +
              (damage.empty() ? "the file ends after record " + NumberText(records) : damage) + "; analysing those " +
              NumberText(records));
    sample_count = static_cast<int>(records);
  }
  // The table's columns only: S(k) leaves out the first.
  const auto first = static_cast<std::size_t>(table.first_column - 1);
  const auto last = static_cast<std::size_t>(std::max(table.last_column, table.first_column - 1));
  BeginProgress(table.progress_label, static_cast<int>(last - first));
  const std::vector<SeriesStatistics> statistics = ColumnStatistics(source, records, column_sums.sums, first, last);
  EndProgress();
  for (std::size_t c = 0; c < statistics.size(); ++c)
    if (!IsFinite(statistics[c])) FailOnOverflow(table, first + c + 1);
  std::string text = std::string(table.header) + '\n';
  text.reserve(text.size() + statistics.size() * TableLineLength);
  for (std::size_t c = 0; c < statistics.size(); ++c)
    AppendTableLine(text, table.position(table.first_column + static_cast<int>(c)), statistics[c]);
  ReplaceFile(table.table_file, text);
  // The table prints an error of 0 for a single sample, which reads as exact.
  if (records == 1)
    WriteNote("note: " + std::string(table.table_file) + " is the mean of one sample: its errors (0) and correlation "
              "times say nothing; measure more than once");
  return true;
}

// The analysis proper; the counts are positive. A file that the analysis
// reads at most 16 MB of (4000 g(r) samples) is read once, at once; a longer
// one is streamed, pass after pass. A name that is no regular file holds no
// samples. True when it wrote the table.
bool AnalyzeSampleFile(int& sample_count, int values_per_record, const AnalysisTable& table) {
  const auto record_values = static_cast<std::size_t>(values_per_record);
  const auto expected = static_cast<std::size_t>(sample_count);
  const FoundRecords found = FindRecordsAtOnce(table.sample_file, record_values, expected, State.HeldSampleFileBytes);
  if (!found.regular_file) {
    // The run's samples were there: say where they went before the reply.
    if (StartedByThisProgram(table.sample_file))
      WriteNote("note: " + std::string(table.sample_file) + ", where the last run wrote " + NumberText(expected) +
                " samples, is missing or no regular file now");
    ReplyNoSamples(table);
    return false;
  }
  if (const std::optional<RecordsInMemory>& held = found.held)
    return AnalyzeRecords(HeldRows{held->first, held->stride, held->rows}, sample_count, record_values, table);
  return AnalyzeRecords(table.sample_file, sample_count, record_values, table);
}

bool HoldsBytes(const std::string& path) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(path, error);
  return !error && bytes > 0;
}

// Why a session has no samples where the reply alone would mislead: a
// QUENCH after the MD run emptied the file, or the file holds an earlier
// program's samples (a run cut short), which the session does not read.
void NoteWhyNoSamples(const AnalysisTable& table) {
  const std::string file = table.sample_file;
  if (State.RunNumber > 0 && State.QuenchRun)
    WriteNote("note: the latest run, a QUENCH, samples nothing and emptied " + file +
              ": the samples of an MD run before it are gone");
  else if (State.RunNumber == 0 && !StartedByThisProgram(file) && FileExists(file) && HoldsBytes(file))
    WriteNote("note: " + file + " holds samples of an earlier program's run, which an analysis does not read: "
              "it reads the samples of this session's latest MD run");
}

// True when it wrote the table.
bool AnalyzeSamples(int& sample_count, int values_per_record, const AnalysisTable& table) {
  if (sample_count <= 0 || values_per_record <= 0) {
    NoteWhyNoSamples(table);
    ReplyNoSamples(table);
    return false;
  }
  try {
    return AnalyzeSampleFile(sample_count, values_per_record, table);
  } catch (const std::bad_alloc&) {
    FailWithMessage("not enough memory to analyse " + std::string(table.sample_file) + " (" +
                        std::to_string(sample_count) + " samples)",
                    ExitInputOutput);
  }
}

// A constant-pressure run's samples are taken in its moving box, and the
// tables keep the reference box's volume and wave vectors: worth a word
// where the box's mean volume is more than 1 % off the reference's. The
// ratio of that mean to the reference volume, where it is.
std::optional<double> MovedVolumeRatio() {
  const double ratio = State.SampledMeanVolume;
  if (std::isfinite(ratio) && ratio > 0.0 && std::fabs(ratio - 1.0) > 0.01) return ratio;
  return std::nullopt;
}

std::string MovedVolumeText(double ratio) {
  return "the box of the constant-pressure run that sampled it averaged " + MessageReal(ratio) +
         " times the reference volume";
}

// g(r) counts pairs per shell over N^2 / V with V the reference volume.
void NoteGrOfMovedBox() {
  const std::optional<double> moved = MovedVolumeRatio();
  if (!moved) return;
  const double ratio = *moved;
  WriteNote("note: " + std::string(GrTableFile) + " is normalised with the reference box's volume, and " +
            MovedVolumeText(ratio) + ": its g(r) is about " + MessageReal(1.0 / ratio) +
            " times the g(r) at the run's mean density, which it gives multiplied by " + MessageReal(ratio));
}

// A crystal's peaks move with the box; the shells stay at the reference
// box's wave vectors.
void NoteSkOfMovedBox() {
  const std::optional<double> moved = MovedVolumeRatio();
  if (!moved) return;
  const double ratio = *moved;
  const double scale = std::cbrt(1.0 / ratio);
  WriteNote("note: " + std::string(SkTableFile) + " gives S at the reference box's wave vectors, and " +
            MovedVolumeText(ratio) + ": a crystal's peaks, which move with the box, lie near k times " +
            MessageReal(scale) + " and fall between the shells");
}

// Bin centre in Angstrom.
double GrPosition(int bin) { return (State.r_min + (bin - 0.5) * State.Delta_r) * State.SupercellEdge; }

// Shell radius in inverse Angstrom.
double SkPosition(int shell) {
  return State.KShellMagnitude[static_cast<std::size_t>(shell - 1)] / State.SupercellEdge;
}

}  // namespace

void AnalyzeGr(int& sample_count, int values_per_record) {
  const AnalysisTable table{GrSampleFile, GrTableFile, "      r        g_r         Error      Corr_Time   ",
                            "There are no g(r) samples: first make an MD run answering Y to calculate g(r).",
                            "g(r) analysis: bin",
                            1, values_per_record, GrPosition};
  if (AnalyzeSamples(sample_count, values_per_record, table)) NoteGrOfMovedBox();
}

void AnalyzeSk(int& sample_count, int values_per_record) {
  const int shells_with_radius = std::min(values_per_record, static_cast<int>(State.KShellMagnitude.size()));
  const AnalysisTable table{SkSampleFile, SkTableFile, "k(Angstroms)     S_k         Error      Corr_Time   ",
                            "There are no S(k) samples: first make an MD run answering Y to calculate S(k).",
                            "S(k) analysis: shell",
                            2, shells_with_radius, SkPosition};
  if (AnalyzeSamples(sample_count, values_per_record, table)) NoteSkOfMovedBox();
}
