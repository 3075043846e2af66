// Whole-file writes in a scratch folder: replace, append, and the fatal end
// naming the file and the reason when the system refuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/files.h"
#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

class Files : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (folder_.path() / name).string(); }

  ScratchDirectory folder_;
};

TEST_F(Files, WriteTextFileCreatesAndReplaces) {
  const std::string path = PathOf("MD.out");
  WriteTextFile(path, "a long first version\nof two lines\n");
  EXPECT_EQ(ReadWholeFile(path), "a long first version\nof two lines\n");
  WriteTextFile(path, "short\n");
  EXPECT_EQ(ReadWholeFile(path), "short\n");
}

TEST_F(Files, CreateEmptyFileTruncates) {
  const std::string path = PathOf("MD.sca");
  CreateEmptyFile(path);
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  WriteTextFile(path, "old");
  CreateEmptyFile(path);
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(Files, AppendCreatesAMissingFileThenAddsAtTheEnd) {
  const std::string path = PathOf("MD.xmol");
  ASSERT_FALSE(FileExists(path));
  AppendToFile(path, "first\n");
  EXPECT_EQ(ReadWholeFile(path), "first\n");
  AppendToFile(path, "");
  AppendToFile(path, std::string("bin\0ary\n", 8));
  EXPECT_EQ(ReadWholeFile(path), std::string("first\nbin\0ary\n", 14));
}

TEST_F(Files, FileExistsOnlyForRegularFiles) {
  EXPECT_FALSE(FileExists(PathOf("missing")));
  fs::create_directory(PathOf("folder"));
  EXPECT_FALSE(FileExists(PathOf("folder")));
  WriteTextFile(PathOf("plain"), "x");
  EXPECT_TRUE(FileExists(PathOf("plain")));
}

// The names in the scratch folder, so a test can see that no temporary of
// a replacement was left.
std::vector<std::string> NamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(Files, ReplaceFileReplacesKeepingThePermissions) {
  const std::string path = PathOf("OUTPUT_g_r");
  ReplaceFile(path, "first table\nof two lines\n");
  EXPECT_EQ(ReadWholeFile(path), "first table\nof two lines\n");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ReplaceFile(path, "second\n");
  EXPECT_EQ(ReadWholeFile(path), "second\n");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"OUTPUT_g_r"});
}

// Whatever mode the previous table had, the new one has it too, the mode a
// new file gets included.
TEST_F(Files, ReplaceFileKeepsEveryMode) {
  const std::string path = PathOf("OUTPUT_S_k");
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0644), fs::perms(0660), fs::perms(0664),
                               fs::perms(0666), fs::perms(0444), fs::perms(0604)}) {
    ReplaceFile(path, "before\n");
    fs::permissions(path, mode);
    ReplaceFile(path, "after\n");
    EXPECT_EQ(fs::status(path).permissions(), mode) << std::oct << static_cast<int>(mode);
    EXPECT_EQ(ReadWholeFile(path), "after\n");
  }
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"OUTPUT_S_k"});
}

// A temporary left behind by a killed program that had this process number
// is no obstacle: it is replaced, and no temporary remains.
TEST_F(Files, ReplaceFileOverAStaleTemporary) {
  const std::string path = PathOf("OUTPUT_g_r");
  WriteTextFile(path, "old\n");
  WriteTextFile(path + ".partial-" + std::to_string(::getpid()), "left by a killed run\n");
  ReplaceFile(path, "new\n");
  EXPECT_EQ(ReadWholeFile(path), "new\n");
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"OUTPUT_g_r"});
}

// The link stays and points at the new content, in the target's folder.
TEST_F(Files, ReplaceFileFollowsLinksToTheirTarget) {
  fs::create_directory(PathOf("tables"));
  WriteTextFile(PathOf("tables/g_r.txt"), "old\n");
  fs::create_symlink("tables/g_r.txt", PathOf("OUTPUT_g_r"));
  fs::create_symlink("OUTPUT_g_r", PathOf("link_to_link"));
  ReplaceFile(PathOf("link_to_link"), "new\n");
  EXPECT_TRUE(fs::is_symlink(PathOf("OUTPUT_g_r")));
  EXPECT_TRUE(fs::is_symlink(PathOf("link_to_link")));
  EXPECT_EQ(ReadWholeFile(PathOf("tables/g_r.txt")), "new\n");
  EXPECT_EQ(NamesIn(PathOf("tables")), std::vector<std::string>{"g_r.txt"});
  // A link whose target does not exist yet gets it created.
  fs::create_symlink("tables/S_k.txt", PathOf("OUTPUT_S_k"));
  ReplaceFile(PathOf("OUTPUT_S_k"), "made\n");
  EXPECT_TRUE(fs::is_symlink(PathOf("OUTPUT_S_k")));
  EXPECT_EQ(ReadWholeFile(PathOf("tables/S_k.txt")), "made\n");
}

// Devices are no files to replace: /dev/null takes the write in place.
TEST_F(Files, DevicesAreWrittenInPlace) {
  fs::create_symlink("/dev/null", PathOf("ProgramV_r"));
  ReplaceFile(PathOf("ProgramV_r"), "ignored\n");
  WriteTextFile(PathOf("ProgramV_r"), "ignored\n");
  AppendToFile(PathOf("ProgramV_r"), "ignored\n");
  EXPECT_TRUE(fs::is_symlink(PathOf("ProgramV_r")));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

using FilesDeathTest = Files;

// As the program meets a file-size limit: SIGXFSZ ignored, the write fails.
template <typename Write>
void UnderFileSizeLimit(rlim_t bytes, const Write& write) {
  ::signal(SIGXFSZ, SIG_IGN);
  const rlimit limit{bytes, bytes};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  write();
}

// A write that fails (here at a file-size limit) leaves the previous file
// whole and no temporary behind.
TEST_F(FilesDeathTest, FailedReplacementKeepsThePreviousFile) {
  const std::string path = PathOf("OUTPUT_S_k");
  WriteTextFile(path, "the good table\n");
  EXPECT_EXIT(UnderFileSizeLimit(100, [&] { ReplaceFile(path, std::string(1000, 'x')); }),
              ::testing::ExitedWithCode(2), "cannot write file '" + path + "': File too large");
  EXPECT_EQ(ReadWholeFile(path), "the good table\n");
  EXPECT_EQ(NamesIn(folder_.path()), std::vector<std::string>{"OUTPUT_S_k"});
}

// A file started afresh in place (the report, the measurement log) whose
// first record cannot be written whole is left empty, not cut inside it;
// an append is cut back to the records before it.
TEST_F(FilesDeathTest, FailedWritesInPlaceLeaveWholeRecordsOnly) {
  const std::string path = PathOf("MD.thermo");
  WriteTextFile(path, "an earlier log\n");
  EXPECT_EXIT(UnderFileSizeLimit(100, [&] { WriteTextFile(path, std::string(1000, 'x')); }),
              ::testing::ExitedWithCode(2), "File too large");
  EXPECT_EQ(ReadWholeFile(path), "");
  WriteTextFile(path, "header\n");
  EXPECT_EXIT(UnderFileSizeLimit(100, [&] { AppendToFile(path, std::string(1000, 'x')); }),
              ::testing::ExitedWithCode(2), "File too large");
  EXPECT_EQ(ReadWholeFile(path), "header\n");
}

// A FIFO would block the open until a reader came: every kind of write
// refuses it at once (the alarm ends a write that waits instead).
TEST_F(FilesDeathTest, FifoIsRefusedAtOnce) {
  const std::string path = PathOf("MD.out");
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
  const std::string message = "cannot open file '" + path + "': it is a FIFO";
  EXPECT_EXIT((::alarm(10), WriteTextFile(path, "x\n")), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT((::alarm(10), ReplaceFile(path, "x\n")), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT((::alarm(10), AppendToFile(path, "x\n")), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT((::alarm(10), CreateEmptyFile(path)), ::testing::ExitedWithCode(2), message);
  EXPECT_TRUE(fs::is_fifo(path));
}

TEST_F(FilesDeathTest, DirectoryInPlaceOfTheFile) {
  const std::string path = PathOf("OUTPUT_g_r");
  fs::create_directory(path);
  const std::string message = "cannot open file '" + path + "': Is a directory";
  EXPECT_EXIT(WriteTextFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(ReplaceFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(AppendToFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(CreateEmptyFile(path), ::testing::ExitedWithCode(2), message);
}

TEST_F(FilesDeathTest, FolderThatDoesNotExist) {
  const std::string path = PathOf("no-such-folder/MD.out");
  const std::string message = "cannot open file '" + path + "': No such file or directory";
  EXPECT_EXIT(WriteTextFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(AppendToFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(ReplaceFile(path, "x\n"), ::testing::ExitedWithCode(2),
              "cannot create file '" + path + "': No such file or directory");
}

// A growing file removed after its start is not started again without its
// beginning: the next record ends the program, naming the file.
TEST_F(FilesDeathTest, FileRemovedAfterItsStart) {
  const std::string path = PathOf("MD.thermo");
  WriteTextFile(path, "# header\n");
  AppendToFile(path, "1\n");
  fs::remove(path);
  EXPECT_EXIT(AppendToFile(path, "2\n"), ::testing::ExitedWithCode(2),
              "^argonmd: cannot append to file '" + path + "': it was removed after the program started it, and "
              "what it held is lost\n$");
  EXPECT_FALSE(fs::exists(path));
}

// Permission bits do not stop the superuser the tests may run as; a full
// device does stop every write, and is seen only when the data is flushed.
TEST_F(FilesDeathTest, DeviceWithNoSpaceLeft) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const std::string path = PathOf("g_r");
  fs::create_symlink("/dev/full", path);
  const std::string message = "cannot write file '" + path + "': No space left on device";
  EXPECT_EXIT(WriteTextFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(ReplaceFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(AppendToFile(path, std::string(1 << 20, 'x')), ::testing::ExitedWithCode(2), message);
}

}  // namespace
