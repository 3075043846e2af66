// Sequential unformatted record files: each record is a 4-byte
// little-endian length in bytes, the payload of little-endian doubles, and
// the same length again.
#pragma once

#include <span>
#include <string>
#include <vector>

// Appends one record, creating the file if it is missing.
void AppendRecord(const std::string& path, std::span<const double> values);
