// The run record MD.answers: every answer as read, one a line, so that
// `argonmd < MD.answers` replays the session, in another folder or in the
// same one, and a stop leaves the answers read so far.
#include <gtest/gtest.h>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Odd but legal list-directed answers: a value followed by text, commas as
// separators, blank lines, D exponents, a trailing point, a lower-case
// keyword that does not match, a Y/N answer that keeps the previous choice,
// and a line that opens with a comma (an empty menu answer).
const std::string OddSession =
    "3 cells per edge\nFCC,bcc\n\n  2.12E22 atoms per cm**3\n3.405\n119.8d0\n39.948\n1.0D-3\n120.\n"
    "md\nMD\nCONSTV\n5,\n4\nY yes\ny\nN\ng_r\n,\nQUENCH\nCONSTV\n2\n2\nEXIT\n";
// The first value of each non-blank line, as the dialog reads it.
const std::string OddSessionAnswers =
    "3\nFCC\n2.12E22\n3.405\n119.8d0\n39.948\n1.0D-3\n120.\nmd\nMD\nCONSTV\n5\n4\nY\ny\nN\ng_r\n,\nQUENCH\nCONSTV\n2\n2\nEXIT\n";

void ExpectSameFiles(const fs::path& replayed, const fs::path& original) {
  EXPECT_EQ(FilesIn(replayed), FilesIn(original));
  for (const std::string& name : FilesIn(original)) {
    const std::string expected = ReadWholeFile(original / name);
    const std::string actual = ReadWholeFile(replayed / name);
    if (name == "MD.out")  // its clock lines differ from run to run
      EXPECT_EQ(WithoutClockLines(actual), WithoutClockLines(expected));
    else
      EXPECT_TRUE(actual == expected) << name << " differs";
  }
}

TEST(AnswerRecord, OddInputIsRecordedAsReadAndReplaysByteForByte) {
  ScratchDirectory first;
  const ProgramResult original = RunProgramIn(first.path(), OddSession);
  ASSERT_EQ(original.ExitStatus, 0) << original.Stderr;
  const std::string record = ReadWholeFile(first.path() / "MD.answers");
  EXPECT_EQ(record, OddSessionAnswers);

  ScratchDirectory second;
  const ProgramResult replay = RunProgramIn(second.path(), record);
  EXPECT_EQ(replay.ExitStatus, 0);
  EXPECT_EQ(replay.Stdout, original.Stdout);
  EXPECT_EQ(replay.Stderr, original.Stderr);
  ExpectSameFiles(second.path(), first.path());
}

TEST(AnswerRecord, ReplayReadingTheRecordInItsOwnFolderKeepsIt) {
  ScratchDirectory work;
  const ProgramResult original = RunProgramIn(work.path(), OddSession);
  ASSERT_EQ(original.ExitStatus, 0) << original.Stderr;
  ScratchDirectory kept;
  for (const std::string& name : FilesIn(work.path()))
    WriteWholeFile(kept.path() / name, ReadWholeFile(work.path() / name));

  RunOptions options;
  options.Binary = "/bin/sh";
  options.Arguments = {"-c", "exec \"$0\" < MD.answers", ARGONMD_BINARY};
  const ProgramResult replay = RunProgram(work.path(), "", options);
  EXPECT_EQ(replay.ExitStatus, 0) << replay.Stderr;
  EXPECT_EQ(replay.Stdout, original.Stdout);
  ExpectSameFiles(work.path(), kept.path());
}

struct Stop {
  const char* name;
  std::string answers;
  int status;
  std::string recorded;
};

void PrintTo(const Stop& stop, std::ostream* out) { *out << stop.name; }

class AnswerRecordStops : public testing::TestWithParam<Stop> {};

// The record of an earlier session is replaced at once, and what was read
// before the stop is on disk, the refused or unreadable answer included,
// so that the replay stops in the same way.
TEST_P(AnswerRecordStops, LeaveTheAnswersReadSoFar) {
  ScratchDirectory work;
  WriteWholeFile(work.path() / "MD.answers", OddSessionAnswers);
  const ProgramResult result = RunProgramIn(work.path(), GetParam().answers);
  EXPECT_EQ(result.ExitStatus, GetParam().status);
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.answers"), GetParam().recorded);
  ScratchDirectory again;
  const ProgramResult replay = RunProgramIn(again.path(), GetParam().recorded);
  EXPECT_EQ(replay.ExitStatus, result.ExitStatus);
  EXPECT_EQ(replay.Stdout, result.Stdout);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnswerRecordStops,
    testing::Values(Stop{"NoInput", "", 2, ""}, Stop{"InputEndsInTheDialog", "3\nFCC\n", 2, "3\nFCC\n"},
                    Stop{"UnreadableAnswer", "3\nFCC\nlots of atoms\n", 2, "3\nFCC\nlots\n"},
                    Stop{"RefusedAnswer", "3\nFCC\n-1\n", 1, "3\nFCC\n-1\n"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
