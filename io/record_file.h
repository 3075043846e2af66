// Sequential unformatted record files (the g(r) and S(k) sample files): each
// record is a 4-byte little-endian length in bytes, the payload of
// little-endian IEEE doubles, and the same length again. The markers let a
// reader take one record at a time and notice a truncated or foreign file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Appends one record, creating the file if it is missing (see AppendToFile
// for one removed after its start). The file is opened and closed within the
// call; a failure ends the program (exit status 2).
void AppendRecord(const std::string& path, std::span<const double> values);

// Reads records of exactly `values_per_record` doubles, one at a time, into
// consecutive rows of `rows` (row-major, values_per_record per row). Stops at
// the end of the file, at the first record whose markers or length do not
// fit, or when the rows are full, so it never writes past `rows`; a row that
// could not be read whole is left zero. Returns the number of records read.
// The file must exist: failing to open or to read it ends the program (exit
// status 2).
int ReadRecords(const std::string& path, int values_per_record, std::span<double> rows);

// Reads a record file front to back, one record of exactly
// `values_per_record` doubles at a time; several readers of one file may run
// side by side. The file must exist: failing to open or to read it ends the
// program (exit status 2).
class RecordReader {
 public:
  RecordReader(const std::string& path, std::size_t values_per_record);

  // The next record into `row`, which holds values_per_record values. False at the end
  // of the file and at the first record whose markers or length do not fit,
  // and from then on; `row` is then unspecified.
  bool Next(std::span<double> row);

 private:
  // `bytes` bytes into `into`; false at the end of the file.
  bool Read(void* into, std::size_t bytes);
  bool ReadMarker();

  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  std::string path_;
  std::unique_ptr<char[]> buffer_;  // before file_, so that it outlives the stream
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::size_t record_bytes_;
  std::vector<unsigned char> payload_;  // on big-endian hosts only
  bool ended_ = false;
};

// What damages a record file after its first `records` whole records, for a
// message ("record 3 is cut short: ..." or "record 3 begins with the length
// ..."); empty where the file ends with them, or can no longer be examined.
std::string RecordDamageText(const std::string& path, std::size_t values_per_record, std::size_t records);

// The first records of a record file, held in memory: row i is the
// values_per_record doubles from first + i * stride.
struct RecordsInMemory {
  std::unique_ptr<double[]> storage;
  const double* first = nullptr;
  std::size_t stride = 0;
  std::size_t rows = 0;
};

// Reads the first `max_records` records of exactly `values_per_record`
// doubles with one read of the file, when that reads at most `max_bytes`;
// stops where a RecordReader would. Nothing when the file is longer, is no
// regular file or finds no memory to be held in: a RecordReader streams it. The file must exist: failing
// to open or to read it ends the program (exit status 2).
std::optional<RecordsInMemory> ReadRecordsAtOnce(const std::string& path, std::size_t values_per_record,
                                                 std::size_t max_records, std::size_t max_bytes);

// A record file as an analysis finds it: whether the name is a regular file
// and, when ReadRecordsAtOnce would hold them, its first records.
struct FoundRecords {
  bool regular_file = false;
  std::optional<RecordsInMemory> held;
};

// ReadRecordsAtOnce for a name that need not be a regular file: a missing
// name, a folder or a FIFO is none (a FIFO is not waited on) and nothing is
// read. A regular file that cannot be opened ends the program (exit status 2).
FoundRecords FindRecordsAtOnce(const std::string& path, std::size_t values_per_record, std::size_t max_records,
                               std::size_t max_bytes);
