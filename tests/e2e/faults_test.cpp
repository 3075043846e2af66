// File-system faults at every file the program writes or reads: a directory
// or a FIFO in the way, a full disk (at the first byte and in the middle of a
// file), a read-only working directory, and sample files deleted, cut or
// extended between a run and its analysis. A write fault ends the program
// with a message naming the file and status 2, and leaves what was written
// before it as it was: a file written whole keeps its previous version; a
// damaged sample file is analysed as far as it is whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "io/record_file.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

const std::string MenuPrompt = "Here you will be given the option to run an";
const std::string MenuEnd = " You must select MD before using any other\n options.\n \n";

// What the program wrote between the n-th menu and the next.
std::string AfterMenu(const std::string& console, std::size_t n) {
  std::size_t at = 0;
  for (std::size_t menu = 0; menu < n && at != std::string::npos; ++menu) {
    at = console.find(MenuEnd, at);
    if (at != std::string::npos) at += MenuEnd.size();
  }
  if (at == std::string::npos) return "";
  return console.substr(at, console.find(MenuPrompt, at) - at);
}

// Each written file with a script that makes the program write it, and
// whether it is written whole (replaced at once) or grows record by record.
struct WrittenFile {
  const char* Name;
  std::string Script;
  bool WrittenWhole = false;
};

void PrintTo(const WrittenFile& file, std::ostream* out) { *out << file.Name; }

std::string SampledRun(const char* answers) {
  return ArgonStart + "MD\nCONSTV\n1\n4\n" + answers + "EXIT\n";
}

const WrittenFile WrittenFiles[] = {
    {"MD.out", ArgonStart + "EXIT\n"},
    {"MD.sca", ArgonStart + "EXIT\n"},
    {"MD.answers", ArgonStart + "EXIT\n"},
    {"MD.thermo", ArgonStart + "QUENCH\nCONSTV\n1\n20\nEXIT\n"},
    {"g_r", SampledRun("Y\nN\nN\n")},
    {"S_k", SampledRun("N\nY\nN\n")},
    {"MD.xmol", SampledRun("N\nN\nY\n")},
    {"MD.extxyz", SampledRun("N\nN\nY\n")},
    {"OUTPUT_g_r", ArgonStart + "MD\nCONSTV\n1\n2\nY\nN\nN\ng_r\nEXIT\n", true},
    {"OUTPUT_S_k", ArgonStart + "MD\nCONSTV\n1\n2\nN\nY\nN\nS_k\nEXIT\n", true},
    {"ProgramV_r", ArgonStart + "V_TEST\nEXIT\n", true},
    {"ExactV_r", ArgonStart + "V_TEST\nEXIT\n", true},
    {"ProgramF_r", ArgonStart + "F_TEST\nEXIT\n", true},
    {"ExactF_r", ArgonStart + "F_TEST\nEXIT\n", true},
};

std::string FileNameOf(const testing::TestParamInfo<WrittenFile>& info) {
  std::string name = info.param.Name;
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

// The script run without a fault, for comparison.
class WriteFaults : public testing::TestWithParam<WrittenFile> {
 protected:
  void SetUp() override {
    const ProgramResult result = RunProgramIn(reference_.path(), GetParam().Script);
    ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
    if (!fs::exists(reference_.path() / GetParam().Name))
      GTEST_SKIP() << "the program does not write " << GetParam().Name;
  }

  const fs::path& Reference() const { return reference_.path(); }

  // Permission bits do not stop root: a test run by root runs the program
  // as the unprivileged user nobody, who owns the folder.
  static void RunUnprivileged(const fs::path& work, RunOptions& options) {
    if (::geteuid() != 0) return;
    options.User = Nobody;
    ASSERT_EQ(::chown(work.c_str(), Nobody, Nobody), 0);
  }

  // Every file of the faultless run but `except` made there (empty, if it
  // is missing, and owned by the program's user), then the folder read-only.
  void MakeReadOnly(const fs::path& work, const RunOptions& options, const std::string& except) const {
    for (const std::string& other : FilesIn(Reference())) {
      const fs::path path = work / other;
      if (other == except || fs::exists(path)) continue;
      WriteWholeFile(path, "");
      if (options.User >= 0 && ::chown(path.c_str(), Nobody, Nobody) != 0) ADD_FAILURE() << "chown " << path;
    }
    fs::permissions(work, fs::perms::owner_write, fs::perm_options::remove);
  }

  static constexpr int Nobody = 65534;

  // Ended for the file: status 2 and a message naming it.
  void ExpectStopNamingTheFile(const ProgramResult& result) const {
    EXPECT_TRUE(EndedByItself(result));
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_NE(result.Stderr.find("'" + std::string(GetParam().Name) + "'"), std::string::npos)
        << "standard error does not name the file:\n" << result.Stderr;
  }

  // What was written before the fault is as in the faultless run: every file
  // is a beginning of its reference, and MD.out has its start block but no
  // finish block.
  void ExpectNothingEarlierDamaged(const fs::path& work) const {
    for (const std::string& name : FilesIn(work)) {
      const std::string content = ReadWholeFile(work / name);
      if (name == "MD.out") {
        EXPECT_TRUE(ReportHasStartBlock(content));
        EXPECT_EQ(content.find(" MD Finished: "), std::string::npos);
        continue;
      }
      const std::string reference = ReadWholeFile(Reference() / name);
      EXPECT_TRUE(reference.compare(0, content.size(), content) == 0 && content.size() <= reference.size())
          << name << " is not what the faultless run wrote";
    }
  }

 private:
  ScratchDirectory reference_;
};

TEST_P(WriteFaults, DirectoryInTheWayStopsNamingTheFile) {
  ScratchDirectory work;
  fs::create_directory(work.path() / GetParam().Name);
  const ProgramResult result = RunProgramIn(work.path(), GetParam().Script);
  ExpectStopNamingTheFile(result);
  ExpectNothingEarlierDamaged(work.path());
  EXPECT_TRUE(fs::is_directory(work.path() / GetParam().Name));
}

TEST_P(WriteFaults, FullDiskStopsNamingTheFile) {
  ScratchDirectory work;
  fs::create_symlink("/dev/full", work.path() / GetParam().Name);
  const ProgramResult result = RunProgramIn(work.path(), GetParam().Script);
  if (std::string(GetParam().Name) == "MD.sca") {
    // It is only ever created empty: nothing to write, nothing fails.
    EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
    return;
  }
  ExpectStopNamingTheFile(result);
  ExpectNothingEarlierDamaged(work.path());
}

// The disk fills up while the file is being written: the program may write
// no more than a limit that falls inside this file. Other files as large go
// to /dev/null, where the limit does not reach. The limit is met with the
// system's default for SIGXFSZ, which would end the program unheard.
class FileSizeLimitFaults : public WriteFaults {
 protected:
  // Options for a run into `work` that meets the limit inside the file.
  RunOptions LimitInsideTheFile(const fs::path& work) const {
    const std::string target = GetParam().Name;
    const std::uintmax_t size = fs::file_size(Reference() / target);
    // MD.out holds the start block when the program writes the finish block.
    const std::string report = ReadWholeFile(Reference() / "MD.out");
    std::uintmax_t others = target == "MD.out" ? report.find(" MD Finished: ") - 28 : report.size();
    for (const std::string& name : FilesIn(Reference())) {
      if (name == target || name == "MD.out") continue;
      if (fs::file_size(Reference() / name) + 1 < size)
        others = std::max(others, fs::file_size(Reference() / name));
      else
        fs::create_symlink("/dev/null", work / name);
    }
    EXPECT_LT(others + 1, size);
    RunOptions options;
    options.FileSizeLimit = target == "MD.out" ? others + 1 : (others + size) / 2;
    return options;
  }

  void SetUp() override {
    WriteFaults::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    const std::uintmax_t size = fs::file_size(Reference() / GetParam().Name);
    if (size < 2) GTEST_SKIP() << GetParam().Name << " is empty: there is no middle";
    if (GetParam().Name != std::string("MD.out") && size <= ReadWholeFile(Reference() / "MD.out").size())
      GTEST_SKIP() << GetParam().Name << " is smaller than the report written before it: no limit falls inside it alone";
  }

  // The working folder holds the files the run was meant to leave and no
  // other (no temporary of a replacement).
  void ExpectNoStrayFiles(const fs::path& work) const {
    for (const std::string& name : FilesIn(work))
      EXPECT_TRUE(fs::exists(Reference() / name) || fs::is_symlink(work / name)) << "a stray file: " << name;
  }
};

// An append that fails is cut back, so the sample files keep whole records
// only; a file written whole is not there at all rather than cut.
TEST_P(FileSizeLimitFaults, StopsNamingTheFileAndKeepsWhatWasWritten) {
  const std::string target = GetParam().Name;
  ScratchDirectory work;
  const ProgramResult result = RunProgram(work.path(), GetParam().Script, LimitInsideTheFile(work.path()));
  ExpectStopNamingTheFile(result);
  ExpectNothingEarlierDamaged(work.path());
  if (GetParam().WrittenWhole)
    EXPECT_FALSE(fs::exists(work.path() / target)) << "a part of " << target << " was left";
  else
    EXPECT_LT(fs::file_size(work.path() / target), fs::file_size(Reference() / target));
  EXPECT_TRUE(SampleFilesAreWhole(work.path()));
  ExpectNoStrayFiles(work.path());
}

// A file written whole whose new version cannot be written keeps the
// version an earlier run left.
class WholeFileFaults : public FileSizeLimitFaults {};

TEST_P(WholeFileFaults, FailedReplacementKeepsThePreviousFile) {
  ScratchDirectory work;
  const std::string earlier = "the table of an earlier run\n";
  WriteWholeFile(work.path() / GetParam().Name, earlier);
  const ProgramResult result = RunProgram(work.path(), GetParam().Script, LimitInsideTheFile(work.path()));
  ExpectStopNamingTheFile(result);
  EXPECT_EQ(ReadWholeFile(work.path() / GetParam().Name), earlier);
  ExpectNoStrayFiles(work.path());
}

// A symbolic link is followed: the file it points to, in another folder,
// gets what the faultless run wrote, and the link stays a link to it.
TEST_P(WriteFaults, LinkIsFollowedToItsTarget) {
  ScratchDirectory work;
  ScratchDirectory elsewhere;
  const fs::path target = elsewhere.path() / "kept";
  WriteWholeFile(target, "an earlier version\n");
  fs::create_symlink(target, work.path() / GetParam().Name);
  const ProgramResult result = RunProgramIn(work.path(), GetParam().Script);
  EXPECT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_TRUE(fs::is_symlink(work.path() / GetParam().Name));
  // The report differs from the faultless run in its clock lines only.
  auto comparable = [&](const fs::path& file) {
    const std::string content = ReadWholeFile(file);
    return std::string(GetParam().Name) == "MD.out" ? WithoutClockLines(content) : content;
  };
  EXPECT_EQ(comparable(target), comparable(Reference() / GetParam().Name));
  EXPECT_EQ(FilesIn(elsewhere.path()), std::vector<std::string>{"kept"}) << "a temporary was left beside the target";
}

// A FIFO in place of a file would block the program until a reader came:
// it is refused at once, and stays as it was.
TEST_P(WriteFaults, FifoInTheWayIsRefusedAtOnce) {
  ScratchDirectory work;
  const fs::path fifo = work.path() / GetParam().Name;
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  RunOptions options;
  options.TimeLimit = std::chrono::seconds(30);
  const ProgramResult result = RunProgram(work.path(), GetParam().Script, options);
  ExpectStopNamingTheFile(result);
  EXPECT_NE(result.Stderr.find("cannot open file '" + std::string(GetParam().Name) + "': it is a FIFO"),
            std::string::npos)
      << result.Stderr;
  ExpectNothingEarlierDamaged(work.path());
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// MD.out and MD.answers fail when the directory is read-only from the start;
// the others when it becomes read-only later; every other file of
// the run is there already (a file in a read-only directory can still be written,
// only not created). Permission bits do not stop root, so a test run by root
// runs the program as the unprivileged user nobody.
TEST_P(WriteFaults, ReadOnlyDirectoryStopsNamingTheFile) {
  const std::string name = GetParam().Name;
  ScratchDirectory work;
  RunOptions options;
  RunUnprivileged(work.path(), options);
  auto make_read_only = [&] { MakeReadOnly(work.path(), options, name); };
  std::string input = GetParam().Script;
  if (name == "MD.out" || name == "MD.answers") {
    make_read_only();
  } else {
    // MD.sca and MD.thermo are created before the first menu: the folder
    // turns read-only once the dialog has begun (and with it the answer
    // record).
    const bool before_menu = name == "MD.sca" || name == "MD.thermo";
    const std::size_t held = before_menu ? 0 : ArgonStart.size();
    const std::string prompt = before_menu ? "How many unit cells are along each edge of Supercell?" : MenuPrompt;
    options.Steps = {{prompt, 1, make_read_only, input.substr(held)}};
    input = input.substr(0, held);
  }
  const ProgramResult result = RunProgram(work.path(), input, options);
  fs::permissions(work.path(), fs::perms::owner_all, fs::perm_options::add);
  if (result.ExitStatus == 127 && result.Stdout.empty())
    GTEST_SKIP() << "the program could not be started as user nobody (is its path readable to all?)";
  ExpectStopNamingTheFile(result);
  ExpectNothingEarlierDamaged(work.path());
}

// A folder where no file may be created but the table may be written: the
// table is written in place, as it always could be, rather than refused.
TEST_P(WholeFileFaults, ReadOnlyFolderWritesAnExistingFileInPlace) {
  ScratchDirectory work;
  RunOptions options;
  RunUnprivileged(work.path(), options);
  MakeReadOnly(work.path(), options, "");
  const ProgramResult result = RunProgram(work.path(), GetParam().Script, options);
  fs::permissions(work.path(), fs::perms::owner_all, fs::perm_options::add);
  if (result.ExitStatus == 127 && result.Stdout.empty())
    GTEST_SKIP() << "the program could not be started as user nobody (is its path readable to all?)";
  EXPECT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_EQ(ReadWholeFile(work.path() / GetParam().Name), ReadWholeFile(Reference() / GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(EveryWrittenFile, WriteFaults, testing::ValuesIn(WrittenFiles), FileNameOf);
INSTANTIATE_TEST_SUITE_P(EveryWrittenFile, FileSizeLimitFaults, testing::ValuesIn(WrittenFiles), FileNameOf);

std::vector<WrittenFile> FilesWrittenWhole() {
  std::vector<WrittenFile> whole;
  std::copy_if(std::begin(WrittenFiles), std::end(WrittenFiles), std::back_inserter(whole),
               [](const WrittenFile& file) { return file.WrittenWhole; });
  return whole;
}

INSTANTIATE_TEST_SUITE_P(EveryFileWrittenWhole, WholeFileFaults, testing::ValuesIn(FilesWrittenWhole()), FileNameOf);

// The console is written like a file: output that cannot be written (a full
// disk under a redirected standard output) ends the program with a message,
// like a file that cannot be written, rather than running on unheard and
// ending with status 0.
TEST(ConsoleFaults, FullDiskUnderStandardOutputStopsWithAMessage) {
  ScratchDirectory work;
  RunOptions options;
  options.StdoutFile = "/dev/full";
  const ProgramResult result = RunProgram(work.path(), ArgonStart + "EXIT\n", options);
  EXPECT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 2);
  EXPECT_NE(result.Stderr.find("argonmd: "), std::string::npos) << "nothing said on standard error";
}

// The working directory removed behind the program's back, at the menu: the
// next file it writes cannot be, and says so (the answer record, which
// takes the menu answer).
TEST(WorkingDirectoryFaults, RemovedAtTheMenuStopsNamingTheNextFile) {
  ScratchDirectory scratch;
  const fs::path work = scratch.path() / "run";
  fs::create_directory(work);
  RunOptions options;
  options.Steps = {{MenuPrompt, 1, [&] { fs::remove_all(work); }, "MD\nCONSTV\n1\n2\nY\nY\nY\nEXIT\n"}};
  const ProgramResult result = RunProgram(work, ArgonStart, options);
  EXPECT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 2);
  EXPECT_NE(result.Stderr.find("'MD.answers'"), std::string::npos) << result.Stderr;
}

// The measurement log removed at the menu: the next run's first line ends
// the program naming it, rather than begin a log without its header.
TEST(WorkingDirectoryFaults, LogRemovedAtTheMenuStopsTheNextRunNamingIt) {
  ScratchDirectory work;
  RunOptions options;
  options.Steps = {{MenuPrompt, 2, [&] { fs::remove(work.path() / "MD.thermo"); }, "MD\nCONSTV\n1\n2\nN\nN\nN\nEXIT\n"}};
  const ProgramResult result = RunProgram(work.path(), ArgonStart + "MD\nCONSTV\n1\n2\nN\nN\nN\n", options);
  EXPECT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 2);
  EXPECT_EQ(result.Stderr, "argonmd: cannot append to file 'MD.thermo': it was removed after the program started it, "
                           "and what it held is lost\n");
  EXPECT_FALSE(fs::exists(work.path() / "MD.thermo"));
}

// Sample files changed between a sampled run (6 measurements of g(r) and
// S(k)) and the analysis of both.
constexpr int Measurements = 6;
const std::string SampledArgon =
    ArgonStart + "MD\nCONSTV\n1\n" + std::to_string(Measurements) + "\nY\nY\nN\n";

// Record bytes of the S(k) file of the run, taken from the file itself.
std::size_t RecordBytes(const fs::path& sample_file) {
  return ScanRecords(ReadWholeFile(sample_file)).PayloadBytes + 8;
}

void CutTo(const fs::path& file, std::uintmax_t size) { fs::resize_file(file, size); }

struct SampleDamage {
  const char* Name;
  // Changes the sample file in the working directory.
  void (*Damage)(const fs::path& file);
  // Records the analysis should use; -1 when it has none to use.
  int RecordsUsed;
};

void PrintTo(const SampleDamage& damage, std::ostream* out) { *out << damage.Name; }

// Damage that leaves no whole record.
const SampleDamage NothingToRead[] = {
    {"Deleted", [](const fs::path& file) { fs::remove(file); }, -1},
    {"Emptied", [](const fs::path& file) { CutTo(file, 0); }, -1},
    {"ReplacedByADirectory",
     [](const fs::path& file) {
       fs::remove(file);
       fs::create_directory(file);
     },
     -1},
};

// Damage of the first record: a file that holds bytes but no whole sample.
const SampleDamage NoWholeRecord[] = {
    {"CutInsideTheFirstRecord", [](const fs::path& file) { CutTo(file, 100); }, 0},
    {"WrittenOnAHostOfTheOtherByteOrder",
     [](const fs::path& file) {
       std::string bytes = ReadWholeFile(file);
       std::reverse(bytes.begin(), bytes.begin() + 4);
       WriteWholeFile(file, bytes);
     },
     0},
};

// Damage that leaves whole records before it, or after the run's count.
const SampleDamage PartlyReadable[] = {
    {"CutInsideTheThirdRecord", [](const fs::path& file) { CutTo(file, 2 * RecordBytes(file) + 37); }, 2},
    {"CutInsideTheLastMarker", [](const fs::path& file) { CutTo(file, fs::file_size(file) - 2); }, Measurements - 1},
    {"ThirdRecordOfAnotherLength",
     [](const fs::path& file) {
       const std::string bytes = ReadWholeFile(file);
       const std::size_t record = RecordBytes(file);
       std::string odd = bytes.substr(0, 2 * record);
       const std::string shorter = bytes.substr(2 * record, record);
       // The same record, one double shorter, markers adjusted.
       const std::uint32_t length = static_cast<std::uint32_t>(record - 16);
       std::string marker(4, '\0');
       for (int b = 0; b < 4; ++b) marker[b] = static_cast<char>((length >> (8 * b)) & 0xFF);
       odd += marker + shorter.substr(4, length) + marker + bytes.substr(3 * record);
       WriteWholeFile(file, odd);
     },
     2},
    {"TwoRecordsMoreThanTheRunWrote",
     [](const fs::path& file) {
       const std::string bytes = ReadWholeFile(file);
       WriteWholeFile(file, bytes + bytes.substr(0, 2 * RecordBytes(file)));
     },
     Measurements},
    {"GarbageAfterTheLastRecord",
     [](const fs::path& file) { WriteWholeFile(file, ReadWholeFile(file) + std::string(5000, '\x7f')); },
     Measurements},
};

struct AnalysisCase {
  const char* SampleFile;
  const char* Keyword;
  const char* Table;
};

void PrintTo(const AnalysisCase& analysis, std::ostream* out) { *out << analysis.Keyword; }

class AnalysisInputFaults : public testing::TestWithParam<std::tuple<AnalysisCase, SampleDamage>> {
 protected:
  const AnalysisCase& Analysis() const { return std::get<0>(GetParam()); }
  const SampleDamage& Damage() const { return std::get<1>(GetParam()); }

  // The sampled run; at the menu after it, `before` runs, then `answers`.
  ProgramResult RunThenAnalyse(const fs::path& work, std::function<void()> before, const std::string& answers) {
    RunOptions options;
    options.Steps = {{MenuPrompt, 2, std::move(before), answers}};
    return RunProgram(work, SampledArgon, options);
  }
};

TEST_P(AnalysisInputFaults, AnalyseTheWholeRecordsUpToTheCountAndGoOn) {
  const std::string keyword = Analysis().Keyword;
  ScratchDirectory intact;
  const ProgramResult reference = RunThenAnalyse(intact.path(), nullptr, keyword + "\nEXIT\n");
  ASSERT_EQ(reference.ExitStatus, 0) << reference.Stderr;
  ASSERT_TRUE(fs::exists(intact.path() / Analysis().Table));

  ScratchDirectory work;
  const fs::path sample_file = work.path() / Analysis().SampleFile;
  const ProgramResult result =
      RunThenAnalyse(work.path(), [&] { Damage().Damage(sample_file); }, keyword + "\nEXIT\n");
  EXPECT_TRUE(EndedByItself(result));
  const fs::path table = work.path() / Analysis().Table;
  // A directory in the sample file's place holds no samples, as a deleted
  // file holds none: said on the console, and the session goes on.
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  // The program goes on: the menu after the analysis, then EXIT.
  EXPECT_EQ(CountOccurrences(result.Stdout, MenuPrompt), 3u);
  const std::string analysis_output = AfterMenu(result.Stdout, 2);
  if (Damage().RecordsUsed < 0) {
    EXPECT_NE(analysis_output.find("There are no "), std::string::npos) << analysis_output;
    // Where the samples went is said when the file itself is gone.
    if (!fs::is_regular_file(sample_file)) {
      const std::string note = "argonmd: note: " + std::string(Analysis().SampleFile) + ", where the last run wrote " +
                               std::to_string(Measurements) + " samples, is missing or no regular file now";
      EXPECT_NE(result.Stderr.find(note), std::string::npos) << result.Stderr;
    }
    EXPECT_FALSE(fs::exists(table));
    EXPECT_EQ(result.Stderr.find("is left as an earlier analysis"), std::string::npos) << "no table, no note";
    return;
  }
  ASSERT_TRUE(fs::exists(table));
  if (Damage().RecordsUsed == Measurements) {
    EXPECT_EQ(ReadWholeFile(table), ReadWholeFile(intact.path() / Analysis().Table))
        << "records beyond the run's count changed the analysis";
  } else {
    EXPECT_NE(result.Stderr.find("argonmd: note: only " + std::to_string(Damage().RecordsUsed) + " of the "),
              std::string::npos)
        << "the analysis does not say that it used " << Damage().RecordsUsed << " records:\n" << result.Stderr;
    EXPECT_NE(ReadWholeFile(table), ReadWholeFile(intact.path() / Analysis().Table));
  }
}

// A sample file without records does not replace the table of an earlier
// analysis; one with a damaged first record ends the program with one line
// naming it.
class NoRecordsLeft : public AnalysisInputFaults {};

TEST_P(NoRecordsLeft, TheEarlierTableStays) {
  const std::string keyword = Analysis().Keyword;
  ScratchDirectory work;
  const fs::path sample_file = work.path() / Analysis().SampleFile;
  const fs::path table = work.path() / Analysis().Table;
  std::string first_table;
  RunOptions options;
  options.Steps = {{MenuPrompt, 2, nullptr, keyword + "\n"},
                   {MenuPrompt, 3,
                    [&] {
                      first_table = ReadWholeFile(table);
                      Damage().Damage(sample_file);
                    },
                    keyword + "\nEXIT\n"}};
  const ProgramResult result = RunProgram(work.path(), SampledArgon, options);
  EXPECT_TRUE(EndedByItself(result));
  if (Damage().RecordsUsed == 0) {
    EXPECT_EQ(result.ExitStatus, 2);
    const std::string line = "argonmd: " + std::string(Analysis().SampleFile) + " holds no whole sample: record 1 ";
    EXPECT_EQ(result.Stderr.rfind(line, 0), 0u) << result.Stderr;
    EXPECT_EQ(CountOccurrences(result.Stderr, "\n"), 1u) << result.Stderr;
  } else {
    EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
    // The table there is the first analysis's, which a script reading it next would take for this one's.
    const std::string note =
        "argonmd: note: " + std::string(Analysis().Table) + " is left as an earlier analysis wrote it\n";
    EXPECT_NE(result.Stderr.find(note), std::string::npos) << result.Stderr;
  }
  EXPECT_FALSE(first_table.empty());
  EXPECT_EQ(ReadWholeFile(table), first_table);
}

const auto BothAnalyses =
    testing::Values(AnalysisCase{"g_r", "g_r", "OUTPUT_g_r"}, AnalysisCase{"S_k", "S_k", "OUTPUT_S_k"});

std::string DamageName(const testing::TestParamInfo<std::tuple<AnalysisCase, SampleDamage>>& info) {
  return std::string(std::get<0>(info.param).Keyword) + "_" + std::get<1>(info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(NothingToRead, AnalysisInputFaults,
                         testing::Combine(BothAnalyses, testing::ValuesIn(NothingToRead)), DamageName);
INSTANTIATE_TEST_SUITE_P(PartlyReadable, AnalysisInputFaults,
                         testing::Combine(BothAnalyses, testing::ValuesIn(PartlyReadable)), DamageName);
INSTANTIATE_TEST_SUITE_P(NoWholeRecord, NoRecordsLeft,
                         testing::Combine(BothAnalyses, testing::ValuesIn(NoWholeRecord)), DamageName);
INSTANTIATE_TEST_SUITE_P(NothingToRead, NoRecordsLeft,
                         testing::Combine(BothAnalyses, testing::ValuesIn(NothingToRead)), DamageName);

}  // namespace
