// Record framing of the sample files, byte by byte so that the files are the
// same on any host: length marker, payload, length marker, all little-endian.
#include "io/record_file.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

#include "io/fatal.h"
#include "io/files.h"

namespace {

constexpr std::size_t MarkerBytes = 4;
constexpr std::size_t ValueBytes = 8;

void PutLittleEndian(std::string& bytes, std::uint64_t value, std::size_t width) {
  for (std::size_t b = 0; b < width; ++b) bytes.push_back(static_cast<char>((value >> (8 * b)) & 0xFFu));
}

std::uint64_t GetLittleEndian(const unsigned char* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t b = 0; b < width; ++b) value |= std::uint64_t{bytes[b]} << (8 * b);
  return value;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// One marker, compared with the payload length expected.
bool ReadMarker(std::FILE* file, std::uint64_t expected_bytes) {
  unsigned char marker[MarkerBytes];
  return std::fread(marker, 1, MarkerBytes, file) == MarkerBytes &&
         GetLittleEndian(marker, MarkerBytes) == expected_bytes;
}

// One whole record into `row`; false (row unspecified) when it does not fit.
bool ReadOneRecord(std::FILE* file, std::span<double> row, std::vector<unsigned char>& payload) {
  if (!ReadMarker(file, payload.size())) return false;
  if (std::fread(payload.data(), 1, payload.size(), file) != payload.size()) return false;
  if (!ReadMarker(file, payload.size())) return false;
  for (std::size_t v = 0; v < row.size(); ++v)
    row[v] = std::bit_cast<double>(GetLittleEndian(payload.data() + v * ValueBytes, ValueBytes));
  return true;
}

}  // namespace

void AppendRecord(const std::string& path, std::span<const double> values) {
  const std::uint64_t payload_bytes = std::uint64_t{values.size()} * ValueBytes;
  if (payload_bytes > std::numeric_limits<std::uint32_t>::max())
    FailWithMessage("record too long for file '" + path + "'", ExitInputOutput);
  // One buffer for every record: a sampled run allocates nothing per sample.
  static std::string bytes;
  bytes.clear();
  bytes.reserve(2 * MarkerBytes + payload_bytes);
  PutLittleEndian(bytes, payload_bytes, MarkerBytes);
  for (const double value : values) PutLittleEndian(bytes, std::bit_cast<std::uint64_t>(value), ValueBytes);
  PutLittleEndian(bytes, payload_bytes, MarkerBytes);
  AppendToFile(path, bytes);
}

int ReadRecords(const std::string& path, int values_per_record, std::span<double> rows) {
  errno = 0;
  const FileHandle file{std::fopen(path.c_str(), "rb")};
  if (!file) FailOnFile("open", path, errno);
  if (values_per_record <= 0) return 0;
  const auto row_length = static_cast<std::size_t>(values_per_record);
  std::vector<unsigned char> payload(row_length * ValueBytes);
  int records = 0;
  // A read error and the end of the file end the reading alike.
  for (std::size_t start = 0; start + row_length <= rows.size(); start += row_length) {
    const std::span<double> row = rows.subspan(start, row_length);
    if (!ReadOneRecord(file.get(), row, payload)) {
      std::fill(row.begin(), row.end(), 0.0);
      break;
    }
    ++records;
  }
  return records;
}
