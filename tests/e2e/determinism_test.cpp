// The same scripted input gives the same console output and the same files,
// byte for byte (MD.out apart from its clock lines): from another working
// directory, over the files of an earlier run, and from another build of the
// program (CI compares the sanitizer build with the default build).
#include <gtest/gtest.h>

#include <map>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Every action that writes a file: both ensembles with all samplings, both
// analyses, both tests, a quench.
const std::string EveryAction = ArgonStart +
                                "MD\nCONSTV\n5\n6\nY\nY\nY\ng_r\nS_k\nV_TEST\nF_TEST\n"
                                "QUENCH\nCONSTP\n2\n5\n3.2e5\n"
                                "MD\nCONSTP\n3\n5\n3.2e5\nY\nY\nY\ng_r\nS_k\nEXIT\n";

struct Outcome {
  ProgramResult Result;
  std::map<std::string, std::string> Files;  // MD.out without its clock lines
};

Outcome RunIn(const fs::path& directory, const std::string& binary = ARGONMD_BINARY) {
  Outcome outcome{RunProgramIn(directory, EveryAction, std::chrono::seconds(300), binary), {}};
  for (const std::string& name : FilesIn(directory)) {
    const std::string content = ReadWholeFile(directory / name);
    outcome.Files[name] = name == "MD.out" ? WithoutClockLines(content) : content;
  }
  return outcome;
}

void ExpectSame(const Outcome& first, const Outcome& second) {
  EXPECT_EQ(first.Result.ExitStatus, second.Result.ExitStatus);
  EXPECT_TRUE(first.Result.Stdout == second.Result.Stdout) << "console output differs";
  EXPECT_EQ(first.Result.Stderr, second.Result.Stderr);
  std::vector<std::string> first_names, second_names;
  for (const auto& [name, content] : first.Files) first_names.push_back(name);
  for (const auto& [name, content] : second.Files) second_names.push_back(name);
  ASSERT_EQ(first_names, second_names);
  for (const auto& [name, content] : first.Files)
    EXPECT_TRUE(content == second.Files.at(name)) << name << " differs";
}

// The first run, shared by the comparisons of one test program.
struct Baseline {
  ScratchDirectory Directory;
  Outcome Run = RunIn(Directory.path());
};

const Baseline& TheBaseline() {
  static const Baseline baseline;
  return baseline;
}

class Determinism : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TheBaseline().Run.Result.ExitStatus, 0) << TheBaseline().Run.Result.Stderr;
    ASSERT_EQ(TheBaseline().Run.Result.Stderr, "");
  }
  const Outcome& First() const { return TheBaseline().Run; }
  const fs::path& FirstDirectory() const { return TheBaseline().Directory.path(); }
};

TEST_F(Determinism, AnotherWorkingDirectoryGivesTheSameOutput) {
  ScratchDirectory other;
  const fs::path deeper = other.path() / "a longer path" / "with blanks, commas" / "run";
  fs::create_directories(deeper);
  ExpectSame(First(), RunIn(deeper));
}

TEST_F(Determinism, ARunOverTheFilesOfAnEarlierRunGivesTheSameOutput) {
  ScratchDirectory again;
  for (const std::string& name : FilesIn(FirstDirectory())) fs::copy_file(FirstDirectory() / name, again.path() / name);
  ExpectSame(First(), RunIn(again.path()));
}

TEST_F(Determinism, AnotherBuildGivesTheSameOutput) {
  const std::string reference = ARGONMD_REFERENCE_BINARY;
  if (reference.empty()) GTEST_SKIP() << "no reference binary configured (ARGONMD_REFERENCE_BINARY)";
  ASSERT_TRUE(fs::exists(reference)) << reference;
  ScratchDirectory other;
  ExpectSame(First(), RunIn(other.path(), reference));
}

}  // namespace
