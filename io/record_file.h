// Sequential unformatted record files (the g(r) and S(k) sample files): each
// record is a 4-byte little-endian length in bytes, the payload of
// little-endian IEEE doubles, and the same length again. The markers let a
// reader take one record at a time and notice a truncated or foreign file.
#pragma once

#include <span>
#include <string>

// Appends one record, creating the file if it is missing. The file is opened
// and closed within the call; a failure ends the program (exit status 2).
void AppendRecord(const std::string& path, std::span<const double> values);

// Reads records of exactly `values_per_record` doubles, one at a time, into
// consecutive rows of `rows` (row-major, values_per_record per row). Stops at
// the end of the file, at the first record whose markers or length do not
// fit, or when the rows are full, so it never writes past `rows`; a row that
// could not be read whole is left zero. Returns the number of records read.
// The file must exist: failing to open it ends the program (exit status 2).
int ReadRecords(const std::string& path, int values_per_record, std::span<double> rows);
