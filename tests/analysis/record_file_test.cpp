/*
 * Pins down the byte format of record files and how two readers treat damaged ones. A record is a
 * four-byte length, the doubles, and the same length again; the helpers build such bytes by hand,
 * so the readers are checked against bytes the writer did not produce. One table of damaged files
 * drives both the streaming reader and the read-at-once one, which must agree on how many records
 * are whole. The remaining tests cover the byte budget and the errors that end the program. Files
 * are named relative to the working directory.
 */
#include "io/record_file.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/fatal.h"
#include "support/fixtures.h"

namespace {

using RecordFile = ScratchTest;

// Shifting takes the lowest byte first whatever the host's byte order: 16 gives 10 00 00 00 in
// hex.
std::string Marker(std::uint32_t bytes) {
  std::string text;
  for (int b = 0; b < 4; ++b) text.push_back(static_cast<char>((bytes >> (8 * b)) & 0xFFu));
  return text;
}

// The expected payloads pass their length of 8 explicitly, because a string built from a bare
// literal would end at its first zero byte.
TEST_F(RecordFile, FramesEachRecordWithLittleEndianLengths) {
  AppendRecord("f", std::vector<double>{1.0, -2.5});
  AppendRecord("f", std::vector<double>{108.0});
  // 1.0 = 0x3FF0000000000000, -2.5 = 0xC004000000000000, 108.0 = 0x405B000000000000.
  const std::string expected = Marker(16) + std::string("\0\0\0\0\0\0\xF0\x3F", 8) +
                               std::string("\0\0\0\0\0\0\x04\xC0", 8) + Marker(16) + Marker(8) +
                               std::string("\0\0\0\0\0\0\x5B\x40", 8) + Marker(8);
  EXPECT_EQ(ReadWholeFile("f"), expected);
}

TEST_F(RecordFile, ReadsBackRecordsInOrder) {
  for (int r = 0; r < 3; ++r) AppendRecord("f", std::vector<double>{r + 0.25, -r * 1e300, 1.0 / 3.0});
  // No written value equals -1, so an element the reader leaves untouched fails the comparison.
  std::vector<double> rows(9, -1.0);
  ASSERT_EQ(ReadRecords("f", 3, rows), 3);
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(rows[3 * r], r + 0.25);
    EXPECT_EQ(rows[3 * r + 1], -r * 1e300);
    EXPECT_EQ(rows[3 * r + 2], 1.0 / 3.0);
  }
}

// Each case: the file and the rows offered; the reader must stop at the
// first record that does not fit and leave the rest of the rows zero.
struct BadFileCase {
  const char* name;
  std::string bytes;
  // Capacity in records, not doubles: the buffer gets twice as many values.
  std::size_t rows;
  int expected_records;
};

class RecordFileBadInput : public RecordFile, public ::testing::WithParamInterface<BadFileCase> {};

// Two doubles make 16 payload bytes and 24 with both markers; the cuts in the cases below count
// from these offsets.
std::string Record(double a, double b) {
  std::string payload;
  for (double v : {a, b}) {
    const auto bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) payload.push_back(static_cast<char>((bits >> (8 * i)) & 0xFFu));
  }
  return Marker(16) + payload + Marker(16);
}

TEST_P(RecordFileBadInput, StopsAtFirstRecordThatDoesNotFit) {
  const BadFileCase& c = GetParam();
  WriteWholeFile("f", c.bytes);
  std::vector<double> rows(2 * c.rows, 0.0);
  ASSERT_EQ(ReadRecords("f", 2, rows), c.expected_records);
  for (int r = 0; r < c.expected_records; ++r) {
    EXPECT_EQ(rows[2 * r], r + 1.0);
    EXPECT_EQ(rows[2 * r + 1], -(r + 1.0));
  }
  // In the mismatched-marker case the payload 2, -2 is intact and only its closing marker is
  // wrong, so values left behind from a rejected record would show here.
  for (std::size_t v = 2 * c.expected_records; v < rows.size(); ++v) EXPECT_EQ(rows[v], 0.0) << "value " << v;
}

// Record r, counted from 0, holds r + 1 and -(r + 1), the values both parameterised tests expect.
const std::string TwoRecords = Record(1, -1) + Record(2, -2);

// Cutting a record to 15 bytes ends it inside the payload, while 22 bytes keep the payload and
// half the closing marker. Marker 24 frames a consistent record of three doubles, refused because
// two are asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordFileBadInput,
    ::testing::Values(BadFileCase{"Empty", "", 3, 0},
                      BadFileCase{"MoreRecordsThanRows", TwoRecords + Record(3, -3), 2, 2},
                      BadFileCase{"FewerRecordsThanRows", TwoRecords, 5, 2},
                      BadFileCase{"TruncatedLastRecord", TwoRecords + Record(3, -3).substr(0, 15), 4, 2},
                      BadFileCase{"TruncatedTrailingMarker", TwoRecords + Record(3, -3).substr(0, 22), 4, 2},
                      BadFileCase{"ForeignLengthMarker", TwoRecords + Marker(24) + std::string(24, '\0') + Marker(24), 4, 2},
                      BadFileCase{"MismatchedTrailingMarker", Record(1, -1) + Record(2, -2).substr(0, 20) + Marker(17), 4, 1},
                      BadFileCase{"StrayBytesAfterRecords", TwoRecords + "xy", 4, 2}),
    [](const auto& test) { return std::string(test.param.name); });

// Read at once, the same files give the same records.
TEST_P(RecordFileBadInput, ReadAtOnceGivesTheRecordsOfTheReader) {
  const BadFileCase& c = GetParam();
  WriteWholeFile("f", c.bytes);
  // The budget of 1 MiB exceeds every case, so only the file's content and the rows asked for
  // decide the result.
  const std::optional<RecordsInMemory> records = ReadRecordsAtOnce("f", 2, c.rows, std::size_t{1} << 20);
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->rows, static_cast<std::size_t>(c.expected_records));
  for (std::size_t r = 0; r < records->rows; ++r) {
    const double* const row = records->first + r * records->stride;
    EXPECT_EQ(row[0], r + 1.0);
    EXPECT_EQ(row[1], -(r + 1.0));
  }
}

// What is read at once: the records asked for, when they take no more than
// the bytes allowed; nothing when they take more, or the name is no file.
TEST_F(RecordFile, ReadsAtOnceOnlyWhatFitsTheBytesAllowed) {
  const std::string three = TwoRecords + Record(3, -3);
  WriteWholeFile("f", three);
  // Markers count towards the budget: three records take 72 bytes, so 71 refuses them although
  // their payloads need only 48. Asking for two needs 48 bytes whatever the file's size, and
  // asking for zero gives a result with no rows, not an empty optional.
  const std::size_t record_bytes = three.size() / 3;
  struct Case {
    std::size_t records_asked;
    std::size_t bytes_allowed;
    std::optional<std::size_t> rows;
  };
  const std::vector<Case> cases = {
      {3, three.size(), 3}, {3, three.size() - 1, std::nullopt}, {2, 2 * record_bytes, 2},
      {1, record_bytes, 1}, {100, three.size(), 3},              {0, record_bytes, 0},
  };
  for (const Case& c : cases) {
    const std::optional<RecordsInMemory> records = ReadRecordsAtOnce("f", 2, c.records_asked, c.bytes_allowed);
    ASSERT_EQ(records.has_value(), c.rows.has_value()) << c.records_asked << " records in " << c.bytes_allowed;
    if (records) {
      EXPECT_EQ(records->rows, *c.rows) << c.records_asked << " records in " << c.bytes_allowed;
    }
  }
  std::filesystem::create_directory("folder");
  EXPECT_FALSE(ReadRecordsAtOnce("folder", 2, 3, 1000).has_value());
  // The call runs in a child process, so its exit leaves the test running.
  EXPECT_EXIT(ReadRecordsAtOnce("no_such_file", 2, 3, 1000), ::testing::ExitedWithCode(ExitInputOutput),
              "no_such_file");
}

TEST_F(RecordFile, MissingFileEndsProgramNamingIt) {
  std::vector<double> rows(2);
  EXPECT_EXIT(ReadRecords("no_such_file", 2, rows), ::testing::ExitedWithCode(ExitInputOutput), "no_such_file");
}

// A read that fails is no end of the file, or the analysis would go on with
// fewer samples: a directory opens for reading, and every read of it fails.
TEST_F(RecordFile, ReadErrorEndsProgramNamingFileAndError) {
  std::filesystem::create_directory("g_r");
  std::vector<double> rows(2);
  EXPECT_EXIT(ReadRecords("g_r", 2, rows), ::testing::ExitedWithCode(ExitInputOutput),
              "cannot read file 'g_r': Is a directory");
}

}  // namespace
