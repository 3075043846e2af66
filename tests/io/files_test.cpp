// Whole-file writes in a scratch folder: replace, append, and the fatal end
// naming the file and the reason when the system refuses.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

using FilesDeathTest = Files;

TEST_F(FilesDeathTest, DirectoryInPlaceOfTheFile) {
  const std::string path = PathOf("OUTPUT_g_r");
  fs::create_directory(path);
  const std::string message = "cannot open file '" + path + "': Is a directory";
  EXPECT_EXIT(WriteTextFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(AppendToFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(CreateEmptyFile(path), ::testing::ExitedWithCode(2), message);
}

TEST_F(FilesDeathTest, FolderThatDoesNotExist) {
  const std::string path = PathOf("no-such-folder/MD.out");
  const std::string message = "cannot open file '" + path + "': No such file or directory";
  EXPECT_EXIT(WriteTextFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(AppendToFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
}

// Permission bits do not stop the superuser the tests may run as; a full
// device does stop every write, and is seen only when the data is flushed.
TEST_F(FilesDeathTest, DeviceWithNoSpaceLeft) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  const std::string path = PathOf("g_r");
  fs::create_symlink("/dev/full", path);
  const std::string message = "cannot write file '" + path + "': No space left on device";
  EXPECT_EXIT(WriteTextFile(path, "x\n"), ::testing::ExitedWithCode(2), message);
  EXPECT_EXIT(AppendToFile(path, std::string(1 << 20, 'x')), ::testing::ExitedWithCode(2), message);
}

}  // namespace
