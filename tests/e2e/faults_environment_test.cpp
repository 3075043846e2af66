// Faults of the program's surroundings rather than of its files: signals
// from the shell or a batch system, a reader of the output that goes away,
// standard input that is endless, unreadable or too long in a line, too
// little memory, a full device under --help, and a second program started
// in the same folder. Each ends the program with a one-line message and
// status 2, or, for the ending signals, by that signal, leaving every sample
// file whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

const std::string MenuPrompt = "Here you will be given the option to run an";

// A sampled run far longer than any test waits for.
const std::string EndlessSampledRun = ArgonStart + "MD\nCONSTV\n1\n100000\nY\nY\nY\nEXIT\n";

// The lines of standard error that the program wrote.
std::vector<std::string> MessageLines(const std::string& stderr_text) {
  std::vector<std::string> messages;
  for (const std::string& line : SplitLines(stderr_text))
    if (line.rfind("argonmd: ", 0) == 0) messages.push_back(line);
  return messages;
}

// Ended by itself with status 2 and one message holding `text`.
void ExpectInputOutputStop(const ProgramResult& result, const std::string& text) {
  EXPECT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 2);
  const std::vector<std::string> messages = MessageLines(result.Stderr);
  ASSERT_EQ(messages.size(), 1u) << result.Stderr;
  EXPECT_NE(messages.front().find(text), std::string::npos) << messages.front();
}

// SIGINT, SIGTERM and SIGHUP, each while the run computes and while the
// program waits at the menu for its next answer.
struct EndingSignal {
  const char* Name;
  int Number;
  bool AtTheMenu;
};

void PrintTo(const EndingSignal& signal, std::ostream* out) { *out << signal.Name; }

class EndingSignals : public testing::TestWithParam<EndingSignal> {};

TEST_P(EndingSignals, EndTheProgramByThatSignalWithOneMessageAndWholeRecords) {
  ScratchDirectory work;
  RunOptions options;
  options.StopSignal = GetParam().Number;
  options.TimeLimit = std::chrono::seconds(60);
  std::string input = EndlessSampledRun;
  if (GetParam().AtTheMenu) {
    // The answers after the system are held back: the program waits for them.
    input = ArgonStart;
    options.Steps = {{"never shown", 1, nullptr, "EXIT\n"}};
    options.KillWhenShown = MenuPrompt;
  } else {
    options.KillWhenFile = "g_r";
    options.KillAtSize = 10 * GrRecordBytes;
  }
  const ProgramResult result = RunProgram(work.path(), input, options);
  ASSERT_TRUE(result.Killed) << "the program ended before the signal: status " << result.ExitStatus << "\n"
                             << result.Stderr;
  EXPECT_FALSE(result.TimedOut) << "the program did not end promptly on " << GetParam().Name;
  // The shell sees the program ended by the signal, as a killed program.
  EXPECT_EQ(result.Signal, GetParam().Number) << "status " << result.ExitStatus;
  EXPECT_TRUE(NoSanitizerReport(result.Stderr));
  const std::vector<std::string> messages = MessageLines(result.Stderr);
  ASSERT_EQ(messages.size(), 1u) << result.Stderr;
  EXPECT_NE(messages.front().find("stopped by " + std::string(GetParam().Name)), std::string::npos)
      << messages.front();
  // Stopped between records: no cut-off record, frame or line anywhere.
  EXPECT_TRUE(SampleFilesAreWhole(work.path()));
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.out").find(" MD Finished: "), std::string::npos);
}

const EndingSignal SignalCases[] = {
    {"SIGINT", SIGINT, false}, {"SIGTERM", SIGTERM, false}, {"SIGHUP", SIGHUP, false},
    {"SIGINT", SIGINT, true},  {"SIGTERM", SIGTERM, true},  {"SIGHUP", SIGHUP, true},
};

INSTANTIATE_TEST_SUITE_P(DuringARunAndAtTheMenu, EndingSignals, testing::ValuesIn(SignalCases),
                         [](const testing::TestParamInfo<EndingSignal>& test) {
                           return std::string(test.param.Name) + (test.param.AtTheMenu ? "AtTheMenu" : "DuringARun");
                         });

// Started under nohup, the program keeps SIGHUP ignored: a closed terminal
// does not end it.
TEST(IgnoredSignals, StayIgnoredWhenTheProgramStartsWithThem) {
  ScratchDirectory work;
  RunOptions options;
  options.IgnoredSignals = {SIGHUP};
  options.StopSignal = SIGHUP;
  options.KillWhenShown = MenuPrompt;
  // EXIT follows the signal after a pause in which an unignored one would have ended the program.
  options.Steps = {{MenuPrompt, 1, [] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }, "EXIT\n"}};
  const ProgramResult result = RunProgram(work.path(), ArgonStart, options);
  ASSERT_TRUE(result.Killed);
  EXPECT_EQ(result.Signal, 0);
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_NE(ReadWholeFile(work.path() / "MD.out").find(" MD Finished: "), std::string::npos);
}

// The reader of standard output goes away (`argonmd < run.in | head -1`):
// the next console write fails like a write to a full disk, and the program
// says so rather than dying of SIGPIPE without a word.
TEST(OutputFaults, ReaderOfTheOutputGoneIsAWriteError) {
  ScratchDirectory work;
  RunOptions options;
  options.CloseStdoutWhenShown = MenuPrompt;
  options.Steps = {{MenuPrompt, 1, nullptr, "MD\nCONSTV\n1\n20\nY\nY\nY\nEXIT\n"}};
  const ProgramResult result = RunProgram(work.path(), ArgonStart, options);
  ExpectInputOutputStop(result, "Broken pipe");
  EXPECT_TRUE(SampleFilesAreWhole(work.path()));
}

// --help and --version write to standard output like the dialog does, and
// a write that fails there is said and ends with status 2, not 0.
TEST(OutputFaults, HelpAndVersionOnAFullDeviceSayTheWriteFailed) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  for (const char* argument : {"--help", "--version"}) {
    SCOPED_TRACE(argument);
    ScratchDirectory work;
    RunOptions options;
    options.Arguments = {argument};
    options.StdoutFile = "/dev/full";
    ExpectInputOutputStop(RunProgram(work.path(), "", options), "No space left on device");
    EXPECT_TRUE(FilesIn(work.path()).empty()) << "--help and --version change no file";
  }
}

// Standard input that cannot be read as answers: its fault is named, and no
// line is read whole into memory past a size no answer comes near.
struct InputFault {
  const char* Name;
  fs::path StdinFile;  // standard input from this file, else `Input`
  std::string Input;
  std::string Message;
};

void PrintTo(const InputFault& fault, std::ostream* out) { *out << fault.Name; }

constexpr std::size_t MiB = std::size_t{1} << 20;

const InputFault InputFaults[] = {
    {"EndlessLineOfNulBytes", "/dev/zero", "", "line 1 is longer than 1 MiB"},
    {"ADirectory", "/", "", "cannot read standard input: Is a directory"},
    {"LineOfOneMiBAndOneByteAtTheMenu", "", ArgonStart + std::string(MiB + 1, 'A') + "\nEXIT\n",
     "line 9 is longer than 1 MiB"},
    {"LongLineCountedAfterBlankLines", "", "\n \n\r\n" + std::string(MiB + 1, '9') + "\n", "line 4 is longer than 1 MiB"},
};

class StandardInputFaults : public testing::TestWithParam<InputFault> {};

TEST_P(StandardInputFaults, AreNamedWithStatusTwo) {
  ScratchDirectory work;
  RunOptions options;
  options.StdinFile = GetParam().StdinFile;
  ExpectInputOutputStop(RunProgram(work.path(), GetParam().Input, options), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Every, StandardInputFaults, testing::ValuesIn(InputFaults),
                         [](const testing::TestParamInfo<InputFault>& test) { return std::string(test.param.Name); });

// A line of exactly 1 MiB is still an answer (here an unknown menu keyword).
TEST(StandardInput, LineOfExactlyOneMiBIsRead) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + std::string(MiB, 'A') + "\nEXIT\n");
  EXPECT_TRUE(EndedByItself(result));
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_EQ(CountOccurrences(result.Stdout, MenuPrompt), 2u);
}

// Under an address-space limit (`ulimit -v`) the program never dies of an
// uncaught allocation failure: an analysis of many samples either fits or
// is refused with a message. The address sanitizer cannot start under such
// a limit, so its build skips these.

TEST(MemoryLimits, AnalysisOfManySamplesEndsWithATableOrAMessage) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
  ScratchDirectory work;
  RunOptions options;
  options.AddressSpaceLimit = 20000 * 1024;
  const ProgramResult result =
      RunProgram(work.path(), ArgonStart + "MD\nCONSTV\n1\n4000\nY\nN\nN\ng_r\nEXIT\n", options);
  EXPECT_TRUE(EndedByItself(result));
  if (result.ExitStatus == 0) {
    EXPECT_TRUE(fs::exists(work.path() / "OUTPUT_g_r"));
  } else {
    EXPECT_EQ(result.ExitStatus, 2);
    const std::vector<std::string> messages = MessageLines(result.Stderr);
    ASSERT_EQ(messages.size(), 1u) << result.Stderr;
    EXPECT_NE(messages.front().find("not enough memory"), std::string::npos) << messages.front();
  }
}

TEST(MemoryLimits, EndlessInputIsRefusedWithinTheLimit) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer cannot start under an address-space limit";
  ScratchDirectory work;
  RunOptions options;
  options.AddressSpaceLimit = 20000 * 1024;
  options.StdinFile = "/dev/zero";
  ExpectInputOutputStop(RunProgram(work.path(), "", options), "line 1 is longer than 1 MiB");
}

// Two programs in one folder would interleave their records. The second,
// started while the first waits at its menu, is refused at once, names the
// folder and changes nothing; once the first has ended, the folder is free.
TEST(OneRunPerFolder, SecondProgramInTheFolderIsRefusedAtOnce) {
  ScratchDirectory work;
  auto run_second = [&] {
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& name : FilesIn(work.path())) before.emplace_back(name, ReadWholeFile(work.path() / name));
    ASSERT_FALSE(before.empty());
    RunOptions options;
    options.TimeLimit = std::chrono::seconds(30);
    const ProgramResult second = RunProgram(work.path(), ArgonStart + "MD\nCONSTV\n1\n5\nY\nY\nY\nEXIT\n", options);
    ExpectInputOutputStop(second, "'" + work.path().string() + "'");
    EXPECT_TRUE(second.Stdout.empty()) << second.Stdout;
    for (const auto& [name, content] : before) EXPECT_EQ(ReadWholeFile(work.path() / name), content) << name;
    EXPECT_EQ(FilesIn(work.path()).size(), before.size());
  };
  RunOptions options;
  options.Steps = {{MenuPrompt, 1, run_second, "MD\nCONSTV\n1\n5\nY\nY\nY\ng_r\nEXIT\n"}};
  const ProgramResult first = RunProgram(work.path(), ArgonStart, options);

  EXPECT_EQ(first.ExitStatus, 0) << first.Stderr;
  EXPECT_TRUE(first.Stderr.empty()) << first.Stderr;
  const ProgramResult third = RunProgramIn(work.path(), ArgonStart + "EXIT\n");
  EXPECT_EQ(third.ExitStatus, 0) << third.Stderr;
}

// A program killed while it wrote a table leaves its temporary; the next
// program in the folder, holding the folder's lock, removes it with a note.
// Names that are no such temporary, a link or folder of that form, and the
// temporary of a process that runs (here the test's own) stay.
TEST(OneRunPerFolder, TemporariesOfAKilledProgramAreRemovedWithANote) {
  ScratchDirectory work;
  // No process has a number above 2^22, the most Linux allows.
  const std::vector<std::string> leftovers = {"OUTPUT_g_r.partial-4999999", "MD.answers.partial-99999999999"};
  const std::vector<std::string> others = {"OUTPUT_g_r.partial-12x", "notes.partial-5", "OUTPUT_g_r.partial-",
                                           "OUTPUT_g_r.partial-77.txt",
                                           "OUTPUT_S_k.partial-" + std::to_string(::getpid())};
  for (const std::string& name : leftovers) WriteWholeFile(work.path() / name, "cut short");
  for (const std::string& name : others) WriteWholeFile(work.path() / name, "a user's");
  fs::create_symlink("notes.partial-5", work.path() / "OUTPUT_S_k.partial-9");
  fs::create_directory(work.path() / "ProgramV_r.partial-3");
  ScratchDirectory clean;
  const ProgramResult expected = RunProgramIn(clean.path(), ArgonStart + "EXIT\n");

  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "EXIT\n");
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_EQ(result.Stdout, expected.Stdout);
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(work.path() / name)) << name;
  for (const std::string& name : others) EXPECT_EQ(ReadWholeFile(work.path() / name), "a user's") << name;
  EXPECT_TRUE(fs::is_symlink(work.path() / "OUTPUT_S_k.partial-9"));
  EXPECT_TRUE(fs::is_directory(work.path() / "ProgramV_r.partial-3"));
  std::vector<std::string> messages = MessageLines(result.Stderr);
  std::sort(messages.begin(), messages.end());
  EXPECT_EQ(messages, (std::vector<std::string>{
                          "argonmd: note: removed MD.answers.partial-99999999999, the temporary that an earlier argonmd "
                          "left when it was ended while it wrote MD.answers",
                          "argonmd: note: removed OUTPUT_g_r.partial-4999999, the temporary that an earlier argonmd "
                          "left when it was ended while it wrote OUTPUT_g_r"}));
}

// Programs in different folders run side by side.
TEST(OneRunPerFolder, ProgramsInOtherFoldersAreNotHeldUp) {
  ScratchDirectory work;
  ScratchDirectory other;
  ProgramResult beside;
  RunOptions options;
  options.Steps = {{MenuPrompt, 1, [&] { beside = RunProgramIn(other.path(), ArgonStart + "EXIT\n"); }, "EXIT\n"}};
  const ProgramResult first = RunProgram(work.path(), ArgonStart, options);
  EXPECT_EQ(first.ExitStatus, 0) << first.Stderr;
  EXPECT_EQ(beside.ExitStatus, 0) << beside.Stderr;
}

// A disk too small for a long run: after the first measurement one warning
// says that the files will not fit and about where the disk fills, and the
// run goes on to the full disk, which stops it as always. The disk is a
// 3 MB tmpfs in a mount namespace of the program's own (as root, or with
// user namespaces), mounted over the working folder; skipped where none
// can be made.
TEST(SmallDisk, TheFirstMeasurementWarnsThatTheRunWillNotFitAndTheRunGoesOn) {
  ScratchDirectory work;
  RunOptions options;
  options.Binary = "/usr/bin/unshare";
  options.Arguments = {"--mount", "sh", "-c",
                       "mount -t tmpfs -o size=3m tmpfs \"$PWD\" || exit 99; cd \"$PWD\" && exec \"$0\"", ARGONMD_BINARY};
  if (::geteuid() != 0) options.Arguments.insert(options.Arguments.begin(), "--map-root-user");
  if (!fs::exists(options.Binary)) GTEST_SKIP() << "no " << options.Binary << " (Debian: util-linux)";
  // About 15 kB a measurement with every sample and both trajectories: 6 MB for 400.
  const ProgramResult result = RunProgram(work.path(), ArgonStart + "MD\nCONSTV\n1\n400\nY\nY\nY\nEXIT\n", options);
  if (result.ExitStatus == 99 || result.Stderr.rfind("unshare:", 0) == 0)
    GTEST_SKIP() << "no tmpfs of the test's own can be mounted here: " << result.Stderr;
  EXPECT_EQ(result.ExitStatus, 2);
  const std::vector<std::string> messages = MessageLines(result.Stderr);
  ASSERT_EQ(messages.size(), 2u) << result.Stderr;
  EXPECT_TRUE(std::regex_match(messages[0],
                               std::regex("argonmd: warning: this run's files will grow by about [56]\\.[0-9]+ MB more "
                                          "\\(1[0-9]\\.[0-9]+ kB a measurement\\), but the disk of the working folder "
                                          "has [23]\\.[0-9]+ MB free: it will be full at about measurement "
                                          "(1[5-9][0-9]|2[0-9][0-9]) of 400 \\(the files keep whole records up to "
                                          "there\\); .*make room")))
      << messages[0];
  EXPECT_NE(messages[1].find("No space left on device"), std::string::npos) << messages[1];
}

}  // namespace

