// Record framing of the sample files, byte by byte so that the files are the
// same on any host: length marker, payload, length marker, all little-endian.
#include "io/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "io/fatal.h"
#include "io/files.h"

namespace {

constexpr std::size_t MarkerBytes = 4;
constexpr std::size_t ValueBytes = 8;
constexpr std::size_t ReadBufferBytes = std::size_t{1} << 16;

template <class Bytes>
void PutLittleEndian(Bytes& bytes, std::uint64_t value, std::size_t width) {
  for (std::size_t b = 0; b < width; ++b) bytes.push_back(static_cast<char>((value >> (8 * b)) & 0xFFu));
}

std::uint64_t GetLittleEndian(const unsigned char* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t b = 0; b < width; ++b) value |= std::uint64_t{bytes[b]} << (8 * b);
  return value;
}

// Framing and payload of one record, the largest the samplers write (500 g(r)
// bins; S(k) has fewer shells), built on the stack; longer ones take the heap.
constexpr std::size_t StackRecordValues = 512;

template <class Bytes>
void EncodeRecord(std::span<const double> values, std::uint64_t payload_bytes, Bytes& bytes) {
  PutLittleEndian(bytes, payload_bytes, MarkerBytes);
  for (const double value : values) PutLittleEndian(bytes, std::bit_cast<std::uint64_t>(value), ValueBytes);
  PutLittleEndian(bytes, payload_bytes, MarkerBytes);
}

// Bytes appended into a fixed array.
struct StackBytes {
  std::array<char, 2 * MarkerBytes + StackRecordValues * ValueBytes> data;
  std::size_t size = 0;
  void push_back(char c) { data[size++] = c; }
};

// A descriptor closed on every way out.
struct OpenFile {
  int descriptor;
  explicit OpenFile(int opened) : descriptor(opened) {}
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (descriptor >= 0) ::close(descriptor);
  }
};

// Up to `bytes` bytes, going on after interrupted and partial reads: fewer
// only at the end of the file. A read that fails ends the program.
std::size_t ReadUpTo(int descriptor, char* into, std::size_t bytes, const std::string& path) {
  std::size_t done = 0;
  while (done < bytes) {
    const ssize_t got = ::read(descriptor, into + done, bytes - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) FailOnFile("read", path, errno);
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

}  // namespace

void AppendRecord(const std::string& path, std::span<const double> values) {
  const std::uint64_t payload_bytes = std::uint64_t{values.size()} * ValueBytes;
  if (payload_bytes > std::numeric_limits<std::uint32_t>::max())
    FailWithMessage("record too long for file '" + path + "'", ExitInputOutput);
  // A sampled run allocates nothing per sample.
  if (values.size() <= StackRecordValues) {
    StackBytes bytes;
    EncodeRecord(values, payload_bytes, bytes);
    AppendToFile(path, std::string_view(bytes.data.data(), bytes.size));
    return;
  }
  std::string bytes;
  bytes.reserve(2 * MarkerBytes + payload_bytes);
  EncodeRecord(values, payload_bytes, bytes);
  AppendToFile(path, bytes);
}

RecordReader::RecordReader(const std::string& path, std::size_t values_per_record)
    : path_(path), record_bytes_(values_per_record * ValueBytes) {
  if constexpr (std::endian::native != std::endian::little) payload_.resize(record_bytes_);
  errno = 0;
  file_.reset(std::fopen(path.c_str(), "rb"));
  if (!file_) FailOnFile("open", path, errno);
  // An analysis reads a sample file several times over: large reads.
  buffer_ = std::make_unique_for_overwrite<char[]>(ReadBufferBytes);
  std::setvbuf(file_.get(), buffer_.get(), _IOFBF, ReadBufferBytes);
}

// A read that fails (EIO, say) is no end of the file: the analysis would go
// on quietly with the samples before it.
bool RecordReader::Read(void* into, std::size_t bytes) {
  errno = 0;
  if (std::fread(into, 1, bytes, file_.get()) == bytes) return true;
  if (std::ferror(file_.get())) FailOnFile("read", path_, errno);
  return false;
}

bool RecordReader::ReadMarker() {
  unsigned char marker[MarkerBytes];
  return Read(marker, MarkerBytes) && GetLittleEndian(marker, MarkerBytes) == record_bytes_;
}

bool RecordReader::Next(std::span<double> row) {
  const std::size_t bytes = record_bytes_;
  ended_ = ended_ || bytes == 0 || row.size() * ValueBytes != bytes || !ReadMarker();
  if (ended_) return false;
  if constexpr (std::endian::native == std::endian::little) {
    // The payload is the row's own representation.
    ended_ = !Read(row.data(), bytes);
  } else {
    ended_ = !Read(payload_.data(), bytes);
    for (std::size_t v = 0; v < row.size(); ++v)
      row[v] = std::bit_cast<double>(GetLittleEndian(payload_.data() + v * ValueBytes, ValueBytes));
  }
  ended_ = ended_ || !ReadMarker();
  return !ended_;
}

int ReadRecords(const std::string& path, int values_per_record, std::span<double> rows) {
  RecordReader reader(path, values_per_record > 0 ? static_cast<std::size_t>(values_per_record) : 0);
  if (values_per_record <= 0) return 0;
  const auto row_length = static_cast<std::size_t>(values_per_record);
  int records = 0;
  for (std::size_t start = 0; start + row_length <= rows.size(); start += row_length) {
    const std::span<double> row = rows.subspan(start, row_length);
    if (!reader.Next(row)) {
      std::fill(row.begin(), row.end(), 0.0);
      break;
    }
    ++records;
  }
  return records;
}

namespace {

// The records of an open file, read at once: nothing when it is no regular
// file or too long. The bytes go MarkerBytes into the storage: every payload
// then starts on a double of it and is used where it lies, one double after
// the previous payload's end (the two markers between them).
std::optional<RecordsInMemory> HeldRecords(const OpenFile& file, const struct stat& info, const std::string& path,
                                           std::size_t values_per_record, std::size_t max_records,
                                           std::size_t max_bytes) {
  if (!S_ISREG(info.st_mode) || values_per_record > max_bytes / ValueBytes) return std::nullopt;
  RecordsInMemory records;
  const std::size_t record_bytes = values_per_record * ValueBytes;
  if (record_bytes == 0) return records;
  const std::size_t framed_bytes = record_bytes + 2 * MarkerBytes;
  const auto file_bytes = static_cast<std::size_t>(info.st_size);
  const std::size_t wanted = max_records <= file_bytes / framed_bytes ? max_records * framed_bytes : file_bytes;
  if (wanted > max_bytes) return std::nullopt;
  try {
    records.storage = std::make_unique_for_overwrite<double[]>((MarkerBytes + wanted) / ValueBytes + 1);
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // streamed in the memory there is
  }
  auto* const bytes = reinterpret_cast<unsigned char*>(records.storage.get()) + MarkerBytes;
  const std::size_t got = ReadUpTo(file.descriptor, reinterpret_cast<char*>(bytes), wanted, path);
  const auto marker_fits = [&](std::size_t offset) { return GetLittleEndian(bytes + offset, MarkerBytes) == record_bytes; };
  std::size_t rows = 0;
  for (std::size_t start = 0; start + framed_bytes <= got; start += framed_bytes, ++rows)
    if (!marker_fits(start) || !marker_fits(start + MarkerBytes + record_bytes)) break;
  records.first = records.storage.get() + 1;
  records.stride = values_per_record + 1;
  records.rows = rows;
  if constexpr (std::endian::native != std::endian::little) {
    for (std::size_t r = 0; r < rows; ++r)
      for (std::size_t v = 0; v < values_per_record; ++v) {
        double& value = records.storage[1 + r * records.stride + v];
        unsigned char little[ValueBytes];
        std::memcpy(little, &value, ValueBytes);
        value = std::bit_cast<double>(GetLittleEndian(little, ValueBytes));
      }
  }
  return records;
}

// The 4-byte marker at `offset`, if the file has one there.
std::optional<std::uint64_t> MarkerAt(int descriptor, off_t offset) {
  unsigned char bytes[MarkerBytes];
  ssize_t got = 0;
  do got = ::pread(descriptor, bytes, MarkerBytes, offset);
  while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(MarkerBytes)) return std::nullopt;
  return GetLittleEndian(bytes, MarkerBytes);
}

}  // namespace

std::string RecordDamageText(const std::string& path, std::size_t values_per_record, std::size_t records) {
  const OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  struct stat info {};
  if (file.descriptor < 0 || ::fstat(file.descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const std::size_t record_bytes = values_per_record * ValueBytes;
  const std::size_t framed_bytes = record_bytes + 2 * MarkerBytes;
  const auto file_bytes = static_cast<std::size_t>(info.st_size);
  const std::size_t start = records * framed_bytes;
  const std::string record = "record " + std::to_string(records + 1);
  if (file_bytes <= start) return {};
  if (file_bytes - start < framed_bytes)
    return record + " is cut short: only " + std::to_string(file_bytes - start) + " of its " +
           std::to_string(framed_bytes) + " bytes are in the file";
  const std::string expected = ", not the " + std::to_string(record_bytes) + " bytes of a record of " +
                               std::to_string(values_per_record) + " values (a file written by another program, or damaged)";
  for (const std::size_t offset : {start, start + MarkerBytes + record_bytes}) {
    const std::optional<std::uint64_t> marker = MarkerAt(file.descriptor, static_cast<off_t>(offset));
    if (!marker) return {};
    if (*marker != record_bytes)
      return record + (offset == start ? " begins" : " ends") + " with the length marker " + std::to_string(*marker) +
             expected;
  }
  return {};
}

std::optional<RecordsInMemory> ReadRecordsAtOnce(const std::string& path, std::size_t values_per_record,
                                                 std::size_t max_records, std::size_t max_bytes) {
  errno = 0;
  const OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.descriptor < 0) FailOnFile("open", path, errno);
  struct stat info {};
  if (::fstat(file.descriptor, &info) != 0) return std::nullopt;
  return HeldRecords(file, info, path, values_per_record, max_records, max_bytes);
}

// The open itself tells a missing file; only a failed one asks what the name
// is. O_NONBLOCK: a FIFO opens at once, with no writer, to be turned away,
// while reads of a regular file never wait anyway; O_NOCTTY: a terminal is
// not made the program's own.
FoundRecords FindRecordsAtOnce(const std::string& path, std::size_t values_per_record, std::size_t max_records,
                               std::size_t max_bytes) {
  const OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)};
  if (file.descriptor < 0) {
    const int error_number = errno;
    if (FileExists(path)) FailOnFile("open", path, error_number);
    return {};
  }
  struct stat info {};
  if (::fstat(file.descriptor, &info) != 0) return {true, std::nullopt};  // streamed, as a file of unknown length
  if (!S_ISREG(info.st_mode)) return {};
  return {true, HeldRecords(file, info, path, values_per_record, max_records, max_bytes)};
}
