// The dialog under hostile input: generated answer sequences for the whole
// dialog (valid answers, near misses, random and NUL bytes, very long lines,
// input that stops anywhere, parameters whose units or energies are not
// finite) in hostile surroundings (a FIFO under an output name, a file-size
// limit, a reader of the output that goes away, an address-space limit)
// must each end the program by itself with status 0, 1 or 2, without a
// signal or a sanitizer report, leaving whole records and no number that is
// not finite in any file.
//
// The cases come from a fixed list of seeds, so every run of the test runs
// the same inputs. A failing case names its seed and shows its input; set
// ARGONMD_FUZZ_SEEDS=7,19 to run only those seeds again.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/scratch.h"
#include "support/test_random.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t SeedCount = 320;
// Generous: a case takes well under a second, but CI may run the sanitizer
// build on a loaded machine.
constexpr std::chrono::seconds CaseTimeLimit(60);

enum class Slot { Integer, Count, Real, Text };

// Answers that look almost right.
const std::string NearMisses[] = {"fcc", "FCCX", "y", "YES", "3.0", "1e400", "-0", "+", ".", "1d", "1e", "e5",
                                  "-", "0x10", "inf", "nan", "NaN", "1,5", "2147483648", "-2147483649",
                                  "99999999999999999999", "1e-400", "-1e308", "1.7976931348623157e309", "3 4",
                                  "12abc", "1.5.2", "--1", "+-1", "1e+", "D5", "1D", ",", "\t", "3\r", "\"3\""};

// Readable values far from sensible ones, for numeric answers only.
const std::string ExtremeIntegers[] = {"0", "-1", "-3", "-2147483648", "2147483647", "200", "201"};
const std::string ExtremeCounts[] = {"0", "-1", "-2147483648"};
const std::string ExtremeReals[] = {"0", "-0", "-1", "1e300", "-1e300", "1e-300", "4.9e-324", "1.7976931348623157e308"};

// A line of random bytes without digits or line ends: digits could form a
// huge measurement count, which would only make the run legitimately long.
std::string RandomBytes(TestRandom& random) {
  std::string bytes(1 + random.Below(80), ' ');
  for (char& c : bytes) {
    do c = static_cast<char>(1 + random.Below(255));
    while (c == '\n' || (c >= '0' && c <= '9'));
  }
  return bytes;
}

std::string WithNul(TestRandom& random) {
  static const std::string choices[] = {std::string("3\0", 2), std::string("\0", 1), std::string("\0\0\0\0\0\0\0\0", 8),
                                        std::string("FCC\0", 4), std::string("\0MD", 3), std::string("Y\0", 2)};
  return random.Pick(choices);
}

std::string LongLine(TestRandom& random) {
  static const char fill[] = {'9', 'A', ' ', '-', 'Y', '.'};
  return std::string(100000, random.Pick(fill));
}

std::string Hostile(TestRandom& random, Slot slot) {
  const std::size_t roll = random.Below(100);
  if (roll < 40) return random.Pick(NearMisses);
  if (roll < 55) return RandomBytes(random);
  if (roll < 65) return WithNul(random);
  if (roll < 70) return LongLine(random);
  if (roll < 78) return random.Percent(50) ? "" : "   ";
  switch (slot) {
    case Slot::Integer: return random.Pick(ExtremeIntegers);
    case Slot::Count: return random.Pick(ExtremeCounts);
    case Slot::Real: return random.Pick(ExtremeReals);
    case Slot::Text: return RandomBytes(random);
  }
  return "";
}

// Builds one answer sequence for the whole dialog. Each answer is valid or,
// with the case's hostility in percent, replaced by a hostile one. Valid runs
// are kept small (steps and samples capped) so that a case stays short.
class ScriptWriter {
 public:
  explicit ScriptWriter(std::uint64_t seed) : random_(seed) {
    static const std::size_t hostilities[] = {0, 0, 0, 1, 3, 8, 20, 50};
    hostility_ = random_.Pick(hostilities);
  }

  std::string Write() {
    WriteSystem();
    WriteRunParameters();
    const std::size_t actions = random_.Percent(90) ? 1 + random_.Below(5) : 0;
    for (std::size_t a = 0; a < actions; ++a) WriteMenuAction();
    if (random_.Percent(85)) Answer("EXIT", Slot::Text);
    if (random_.Percent(8)) script_.resize(random_.Below(script_.size() + 1));  // input ends anywhere
    return script_;
  }

 private:
  void Answer(const std::string& valid, Slot slot) {
    script_ += random_.Percent(hostility_) ? Hostile(random_, slot) : valid;
    static const std::string endings[] = {"\n", "\n", "\n", "\n", "\r\n", " extra words\n", ",7\n", "\t\n"};
    script_ += random_.Pick(endings);
  }

  void WriteSystem() {
    static const std::string shapes[] = {"FCC", "FCC", "FCC", "BCC", "SC"};
    const std::string shape = random_.Pick(shapes);
    const std::size_t most_cells = shape == "FCC" ? 3 : shape == "BCC" ? 4 : 5;
    Answer(std::to_string(1 + random_.Below(most_cells)), Slot::Integer);
    Answer(shape, Slot::Text);
    static const std::string densities[] = {"2.12e22", "2.12E22", "2.12d22", "2.12D+22", "21.2e21", "2.0e22", "2.5e22"};
    Answer(random_.Pick(densities), Slot::Real);
    static const std::string sigmas[] = {"3.405", "3.405e0", "3.4", "+3.405"};
    Answer(OddNow() ? random_.Pick(NonFiniteUnits) : random_.Pick(sigmas), Slot::Real);
    static const std::string epsilons[] = {"119.8", "120", "119.8d0"};
    Answer(OddNow() ? random_.Pick(NonFiniteUnits) : random_.Pick(epsilons), Slot::Real);
    static const std::string masses[] = {"39.948", "40", "39.948e0"};
    Answer(OddNow() ? random_.Pick(NonFiniteUnits) : random_.Pick(masses), Slot::Real);
  }

  // Values whose derived units (energy, length, mass, time, pressure) or
  // energies overflow or vanish in double precision.
  static constexpr const char* NonFiniteUnits[] = {"1e-318", "1e-30", "1e300", "4.9e-324", "1.7e308", "1e-200"};

  // Rarely: enough to reach the refusals, few enough that most runs run.
  bool OddNow() { return random_.Percent(3); }

  // Mostly sensible, sometimes far off: tiny, zero, negative and huge time
  // steps and temperatures make runs that must stop themselves.
  void WriteRunParameters() {
    static const std::string steps[] = {"0.001", "0.002", "1e-3", "0.0005", "0.005"};
    static const std::string odd_steps[] = {"1e-300", "0", "-0.001", "1e300", "10", "0.1"};
    Answer(random_.Percent(15) ? random_.Pick(odd_steps) : random_.Pick(steps), Slot::Real);
    static const std::string temperatures[] = {"120", "100.0", "0", "50"};
    static const std::string odd_temperatures[] = {"1e-300", "1e300", "1e5", "1e305", "1.7e308", "1e-318"};
    Answer(random_.Percent(10) ? random_.Pick(odd_temperatures) : random_.Pick(temperatures), Slot::Real);
  }

  void WriteMenuAction() {
    const std::size_t roll = random_.Below(100);
    if (roll < 45) return WriteRun(random_.Percent(50) ? "MD" : "MD    trailing");
    if (roll < 58) return WriteRun(random_.Percent(80) ? "QUENCH" : "QUENCHED");
    static const std::string others[] = {"g_r", "S_k", "V_TEST", "F_TEST", "V_TESTS", "md", "exit", "Exit",
                                         "MDX", "EXITX", "G_R", "s_k", "QUENC", "CONSTV"};
    Answer(random_.Pick(others), Slot::Text);
  }

  void WriteRun(const std::string& keyword) {
    const bool quench = keyword.rfind("QUENCH", 0) == 0;
    Answer(keyword, Slot::Text);
    static const std::string ensembles[] = {"CONSTV", "CONSTV", "CONSTP", "CONSTP", "CONSTVX", "constv", "CONST"};
    const std::string ensemble = random_.Pick(ensembles);
    Answer(ensemble, Slot::Text);
    if (ensemble.rfind("CONSTV", 0) != 0 && ensemble != "CONSTP") return;
    static const int intervals[] = {1, 1, 2, 3, 5, 10, 0, -1, -7};
    const int interval = random_.Pick(intervals);
    const int per_measurement = std::max(interval, 0) + 1;
    const int most = std::clamp(budget_ / per_measurement, 1, 10);
    const int count = random_.Percent(8) ? -static_cast<int>(random_.Below(3)) : 1 + static_cast<int>(random_.Below(most));
    budget_ -= std::max(count, 0) * per_measurement;
    Answer(std::to_string(interval), Slot::Count);
    Answer(std::to_string(count), Slot::Count);
    if (count < 1 || interval < 0) return;
    if (ensemble == "CONSTP") {
      static const std::string pressures[] = {"1e5", "3.2e5", "3.2E+05", "0", "-1e5", "1e7", "1e9", "1e300",
                                              "-1e300", "1e-300"};
      Answer(random_.Pick(pressures), Slot::Real);
    }
    if (quench) return;
    static const std::string answers[] = {"Y", "Y", "Y", "N", "N", "y", "n", "YES", "NO", "Y extra", "N,"};
    for (int question = 0; question < 3; ++question) Answer(random_.Pick(answers), Slot::Text);
  }

  TestRandom random_;
  std::size_t hostility_ = 0;
  int budget_ = 300;  // time steps plus measurements over all runs of the case
  std::string script_;
};

// The surroundings of one case: mostly sound, else one fault of the machine
// a demanding user runs on.
struct Surroundings {
  std::string Fifo;  // an output name made a FIFO (without a reader) before the run
  std::uintmax_t FileSizeLimit = 0;
  std::string CloseStdoutWhenShown;  // the reader of the output goes away there
  std::uintmax_t AddressSpaceLimit = 0;

  std::string Described() const {
    if (!Fifo.empty()) return ", " + Fifo + " a FIFO";
    if (FileSizeLimit > 0) return ", file-size limit " + std::to_string(FileSizeLimit) + " bytes";
    if (!CloseStdoutWhenShown.empty()) return ", output closed after \"" + CloseStdoutWhenShown + "\"";
    if (AddressSpaceLimit > 0) return ", address space " + std::to_string(AddressSpaceLimit >> 20) + " MiB";
    return "";
  }
};

const char* const ConsoleTexts[] = {"How many unit cells are along each edge of Supercell?",
                                    "Here you will be given the option to run an",
                                    "Do you want to print the Atom Positions? ( Y or N )"};

// Drawn from its own stream, so the answers of a seed do not depend on it.
Surroundings SurroundingsOf(std::uint64_t seed) {
  TestRandom random(seed ^ 0x5A5A5A5A5A5A5A5Aull);
  Surroundings around;
  const std::size_t roll = random.Below(100);
  if (roll < 70) return around;
  if (roll < 78) {
    static const char* const names[] = {"MD.out",     "MD.sca",     "MD.thermo",  "g_r",        "S_k",
                                        "MD.xmol",    "MD.extxyz",  "OUTPUT_g_r", "OUTPUT_S_k", "ProgramV_r",
                                        "ExactF_r",   "MD.answers"};
    around.Fifo = random.Pick(names);
  } else if (roll < 86) {
    around.FileSizeLimit = 1 + random.Below(300000);
  } else if (roll < 93 || AddressSanitizer) {  // the sanitizer cannot start under an address-space limit
    around.CloseStdoutWhenShown = random.Pick(ConsoleTexts);
  } else {
    around.AddressSpaceLimit = (24 + random.Below(40)) << 20;
  }
  return around;
}

// No file the program wrote holds "nan" or "inf" (the forms C and C++ print
// for numbers that are not finite). The answer record is left out: it holds
// the answers as typed, near misses such as "nan" included.
testing::AssertionResult NoNonFiniteNumbers(const fs::path& work) {
  static const std::regex non_finite("(^|[^A-Za-z])(nan|inf|infinity)([^A-Za-z]|$)", std::regex::icase);
  for (const std::string& name : FilesIn(work)) {
    if (name == "MD.answers" || name == "g_r" || name == "S_k") continue;
    std::istringstream lines(ReadWholeFile(work / name));
    int number = 1;
    for (std::string line; std::getline(lines, line); ++number)
      if (std::regex_search(line, non_finite))
        return testing::AssertionFailure() << name << " line " << number << " holds a non-finite number: " << line;
  }
  return testing::AssertionSuccess();
}

// A result table: its header, then lines of four 12-character fields.
testing::AssertionResult TableIsWellFormed(const fs::path& path) {
  if (!fs::is_regular_file(path)) return testing::AssertionSuccess();
  std::istringstream lines(ReadWholeFile(path));
  std::string text;
  std::getline(lines, text);  // the header
  for (int number = 2; std::getline(lines, text); ++number)
    if (!HasFixedFields(text, 0, 4, 6))
      return testing::AssertionFailure() << path.filename() << " line " << number << " is \"" << text << "\"";
  return testing::AssertionSuccess();
}

// Standard error holds "argonmd:" lines only: on status 0 warnings and
// notes alone; on status 1 or 2 exactly one line besides them, naming the stop.
testing::AssertionResult MessagesFollowThePolicy(const ProgramResult& result) {
  std::istringstream lines(result.Stderr);
  std::size_t stops = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("argonmd: "))
      return testing::AssertionFailure() << "standard error line without the program's name: " << line.substr(0, 200);
    if (!line.starts_with("argonmd: warning: ") && !line.starts_with("argonmd: note: ")) ++stops;
  }
  const std::size_t expected = result.ExitStatus == 0 ? 0 : 1;
  if (stops != expected)
    return testing::AssertionFailure() << stops << " stop messages after status " << result.ExitStatus << ":\n"
                                       << result.Stderr.substr(0, 2000);
  return testing::AssertionSuccess();
}

// Everything a case must satisfy, whatever its input.
testing::AssertionResult CheckCase(const ProgramResult& result, const fs::path& work) {
  if (auto ended = EndedByItself(result); !ended) return ended;
  if (auto messages = MessagesFollowThePolicy(result); !messages) return messages;
  if (auto whole = SampleFilesAreWhole(work); !whole) return whole;
  if (auto finite = NoNonFiniteNumbers(work); !finite) return finite;
  for (const char* table : {"OUTPUT_g_r", "OUTPUT_S_k"})
    if (auto formed = TableIsWellFormed(work / table); !formed) return formed;
  if (fs::exists(work / "MD.out")) {
    const std::string report = ReadWholeFile(work / "MD.out");
    if (auto start = ReportHasStartBlock(report); !start) return start;
    const bool finished = report.find(" MD Finished: ") != std::string::npos;
    if (finished != (result.ExitStatus == 0))
      return testing::AssertionFailure() << "MD.out " << (finished ? "has" : "lacks") << " its finish block after status "
                                         << result.ExitStatus;
  }
  return testing::AssertionSuccess();
}

struct CaseOutcome {
  std::string Name;
  std::string Input;
  int ExitStatus = -1;
  testing::AssertionResult Verdict = testing::AssertionSuccess();
  bool Sampled = false;  // an MD run took samples
};

// Whether a sampled MD run was the last run (a quench or a later run empties
// the sample files).
bool TookSamples(const ProgramResult& result, const fs::path& work) {
  return result.Stdout.find("Do you want to print the Atom Positions? ( Y or N )") != std::string::npos &&
         (ScanRecords(ReadWholeFile(work / "g_r")).WholeRecords > 0 ||
          ScanRecords(ReadWholeFile(work / "S_k")).WholeRecords > 0 ||
          ScanXmolFrames(ReadWholeFile(work / "MD.xmol")).WholeFrames > 0);
}

struct FuzzCase {
  std::string Name;
  std::string Input;
  Surroundings Around;
};

// Runs the case; a FIFO put in the way must still be one afterwards, and is
// then removed, so the checks that read the files cannot block on it.
CaseOutcome RunCase(const FuzzCase& fuzz_case) {
  ScratchDirectory work;
  const Surroundings& around = fuzz_case.Around;
  const fs::path fifo = work.path() / around.Fifo;
  if (!around.Fifo.empty() && ::mkfifo(fifo.c_str(), 0644) != 0)
    return {fuzz_case.Name, fuzz_case.Input, -1, testing::AssertionFailure() << "mkfifo failed", false};
  RunOptions options;
  options.TimeLimit = CaseTimeLimit;
  options.FileSizeLimit = around.FileSizeLimit;
  options.CloseStdoutWhenShown = around.CloseStdoutWhenShown;
  options.AddressSpaceLimit = around.AddressSpaceLimit;
  const ProgramResult result = RunProgram(work.path(), fuzz_case.Input, options);
  testing::AssertionResult fifo_kept = testing::AssertionSuccess();
  if (!around.Fifo.empty()) {
    if (!fs::is_fifo(fifo)) fifo_kept = testing::AssertionFailure() << around.Fifo << " is no longer a FIFO";
    fs::remove(fifo);
  }
  CaseOutcome outcome{fuzz_case.Name + around.Described(), fuzz_case.Input, result.ExitStatus,
                      CheckCase(result, work.path()), TookSamples(result, work.path())};
  if (outcome.Verdict && !fifo_kept) outcome.Verdict = fifo_kept;
  return outcome;
}

// Runs every case in its own scratch directory, several at a time.
std::vector<CaseOutcome> RunFuzzCases(const std::vector<FuzzCase>& cases) {
  std::vector<CaseOutcome> outcomes(cases.size());
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    for (std::size_t c = next++; c < cases.size(); c = next++) outcomes[c] = RunCase(cases[c]);
  };
  const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
  std::vector<std::jthread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);
  pool.clear();  // joins
  return outcomes;
}

// Cases in sound surroundings.
std::vector<CaseOutcome> RunCases(const std::vector<std::pair<std::string, std::string>>& inputs) {
  std::vector<FuzzCase> cases;
  for (const auto& [name, input] : inputs) cases.push_back({name, input, {}});
  return RunFuzzCases(cases);
}

void ExpectAllPass(const std::vector<CaseOutcome>& outcomes) {
  for (const CaseOutcome& outcome : outcomes) {
    SCOPED_TRACE(outcome.Name + ", input \"" + Printable(outcome.Input) + "\"");
    EXPECT_TRUE(outcome.Verdict);
  }
}

std::vector<std::uint64_t> Seeds() {
  std::vector<std::uint64_t> seeds;
  if (const char* chosen = std::getenv("ARGONMD_FUZZ_SEEDS")) {
    std::istringstream list(chosen);
    for (std::string seed; std::getline(list, seed, ',');) seeds.push_back(std::stoull(seed));
    return seeds;
  }
  for (std::uint64_t seed = 1; seed <= SeedCount; ++seed) seeds.push_back(seed);
  return seeds;
}

TEST(DialogFuzzer, GeneratedAnswerSequencesEndCleanly) {
  std::vector<FuzzCase> cases;
  for (const std::uint64_t seed : Seeds())
    cases.push_back({"seed " + std::to_string(seed), ScriptWriter(seed).Write(), SurroundingsOf(seed)});
  const std::vector<CaseOutcome> outcomes = RunFuzzCases(cases);
  ExpectAllPass(outcomes);

  // The generator must reach every ending, or the fuzzer tests less than it seems.
  std::size_t by_status[3] = {0, 0, 0};
  std::size_t sampled = 0;
  for (const CaseOutcome& outcome : outcomes) {
    if (outcome.ExitStatus >= 0 && outcome.ExitStatus <= 2) ++by_status[outcome.ExitStatus];
    sampled += outcome.Sampled;
  }
  RecordProperty("status_0", static_cast<int>(by_status[0]));
  RecordProperty("status_1", static_cast<int>(by_status[1]));
  RecordProperty("status_2", static_cast<int>(by_status[2]));
  RecordProperty("with_samples", static_cast<int>(sampled));
  // ... and every kind of hostile surroundings.
  std::size_t fifos = 0, size_limits = 0, closed_outputs = 0, memory_limits = 0;
  for (const FuzzCase& fuzz_case : cases) {
    fifos += !fuzz_case.Around.Fifo.empty();
    size_limits += fuzz_case.Around.FileSizeLimit > 0;
    closed_outputs += !fuzz_case.Around.CloseStdoutWhenShown.empty();
    memory_limits += fuzz_case.Around.AddressSpaceLimit > 0;
  }
  if (std::getenv("ARGONMD_FUZZ_SEEDS") == nullptr) {
    EXPECT_GT(fifos, 0u);
    EXPECT_GT(size_limits, 0u);
    EXPECT_GT(closed_outputs, 0u);
    if (!AddressSanitizer) {
      EXPECT_GT(memory_limits, 0u);
    }
    EXPECT_GT(by_status[0], cases.size() / 10) << "too few cases reach EXIT";
    EXPECT_GT(by_status[1], 0u) << "no case is refused";
    EXPECT_GT(by_status[2], cases.size() / 10) << "too few input errors";
    EXPECT_GT(sampled, cases.size() / 10) << "too few cases take samples";
  }
}

// One answer sequence that passes every prompt of the program: both
// ensembles, all three samplings, both analyses, both tests, a quench and a
// mismatch.
const std::vector<std::string> FullDialog = {
    "3", "FCC", "2.12e22", "3.405", "119.8", "39.948", "0.001", "120",
    "MD", "CONSTP", "2", "3", "3.2e5", "Y", "Y", "Y",
    "g_r", "S_k", "QUENCH", "CONSTV", "1", "2", "V_TEST", "F_TEST", "HELLO", "MD", "WRONG",
    "EXIT"};

std::string Joined(std::size_t lines, const std::string& ending = "\n") {
  std::string text;
  for (std::size_t l = 0; l < lines; ++l) text += FullDialog[l] + ending;
  return text;
}

TEST(DialogFuzzer, InputEndingAtEveryPromptIsAnInputError) {
  std::vector<std::pair<std::string, std::string>> cases;
  for (std::size_t lines = 0; lines < FullDialog.size(); ++lines) {
    cases.emplace_back("ends after " + std::to_string(lines) + " answers", Joined(lines));
    if (lines > 0) {
      std::string unterminated = Joined(lines);
      unterminated.pop_back();  // the last answer without its line end
      cases.emplace_back("ends after " + std::to_string(lines) + " answers, no final line end", unterminated);
    }
  }
  for (const CaseOutcome& outcome : RunCases(cases)) {
    SCOPED_TRACE(outcome.Name + ", input \"" + Printable(outcome.Input) + "\"");
    EXPECT_TRUE(outcome.Verdict);
    EXPECT_EQ(outcome.ExitStatus, 2);
  }
}

TEST(DialogFuzzer, TheFullDialogEndsWithExitEvenWithoutAFinalLineEnd) {
  std::string input = Joined(FullDialog.size());
  input.pop_back();
  const std::vector<CaseOutcome> outcomes =
      RunCases({{"full dialog", Joined(FullDialog.size())}, {"full dialog, no final line end", input},
                {"full dialog, CRLF line ends", Joined(FullDialog.size(), "\r\n")}});
  for (const CaseOutcome& outcome : outcomes) {
    SCOPED_TRACE(outcome.Name);
    EXPECT_TRUE(outcome.Verdict);
    EXPECT_EQ(outcome.ExitStatus, 0);
  }
}

// Near misses and extremes at chosen prompts, with the ending each must have.
struct Directed {
  const char* Name;
  std::string Input;
  int Status;
};

const std::string Start = ArgonStart;
const std::string System = ArgonSystem;

const Directed DirectedCases[] = {
    {"RealForTheCellCount", "3.0\n", 2},
    {"MinusZeroCells", "-0\n", 1},
    {"SignAloneForTheCellCount", "+\n", 2},
    {"HundredThousandNines", std::string(100000, '9') + "\n", 2},
    {"NulAfterTheShape", "3\n" + std::string("FCC\0", 4) + "\n2.12e22\n", 1},
    {"DensityBeyondDoubles", "3\nFCC\n1e400\n", 2},
    {"DotForTheDensity", "3\nFCC\n.\n", 2},
    {"ExponentWithoutDigits", "3\nFCC\n2.12e22\n1d\n", 2},
    {"FortranExponents", "3\nFCC\n2.12D22\n3.405d0\n1.198E2\n39.948\n1D-3\n1.2d2\nEXIT\n", 0},
    {"DensityBelowDoubles", "3\nFCC\n1e-400\n", 1},
    {"HundredThousandLettersAtTheMenu", Start + std::string(100000, 'A') + "\nEXIT\n", 0},
    {"NulBytesAtTheMenu", Start + std::string("\0\0\0\0\0\0\0", 7) + "\nEXIT\n", 0},
    {"HugeTimeStep", System + "1e300\n120\nMD\nCONSTV\n1\n5\nY\nY\nY\nEXIT\n", 1},
    {"TenTimeUnitsPerStep", System + "10\n120\nMD\nCONSTV\n1\n5\nY\nY\nY\nEXIT\n", 1},
    {"TinyTimeStep", System + "1e-300\n120\nMD\nCONSTP\n2\n3\n1e5\nY\nY\nY\ng_r\nS_k\nEXIT\n", 0},
    {"ZeroTimeStep", System + "0\n120\nMD\nCONSTP\n2\n3\n1e5\nY\nY\nY\ng_r\nS_k\nEXIT\n", 0},
    {"BackwardTimeStep", System + "-0.001\n120\nMD\nCONSTV\n2\n3\nY\nY\nY\ng_r\nS_k\nEXIT\n", 0},
    {"HugeTemperature", System + "0.001\n1e300\nQUENCH\nCONSTV\n1\n5\nEXIT\n", 1},
    {"HugePressure", Start + "MD\nCONSTP\n1\n5\n1e300\nY\nY\nY\nEXIT\n", 1},
    {"HugeTension", Start + "MD\nCONSTP\n1\n5\n-1e300\nY\nY\nY\nEXIT\n", 1},
    {"LargestDoublePressure", Start + "MD\nCONSTP\n1\n5\n1.7976931348623157e308\nN\nN\nN\nEXIT\n", 1},
    // A tiny epsilon makes a tiny pressure unit, in which a large pressure overflows.
    {"PressureBeyondTinyUnits", "3\nFCC\n2.12e22\n3.405\n1e-30\n39.948\n0.001\n0\nMD\nCONSTP\n1\n3\n-1e300\nN\nN\nN\nEXIT\n",
     1},
    {"NegativeInterval", Start + "MD\nCONSTV\n-7\n3\nY\nY\nY\ng_r\nS_k\nEXIT\n", 0},
    {"MostNegativeCount", Start + "MD\nCONSTV\n1\n-2147483648\nEXIT\n", 0},
    {"CountBeyondIntegers", Start + "MD\nCONSTV\n1\n2147483648\n", 2},
    {"AnalysesBeforeAnyRun", Start + "g_r\nS_k\nEXIT\n", 0},
    {"AnalysesAfterAQuench", Start + "QUENCH\nCONSTP\n1\n3\n1e5\ng_r\nS_k\nEXIT\n", 0},
};

TEST(DialogFuzzer, NearMissesAndExtremesEndAsTheyShould) {
  std::vector<std::pair<std::string, std::string>> cases;
  for (const Directed& directed : DirectedCases) cases.emplace_back(directed.Name, directed.Input);
  const std::vector<CaseOutcome> outcomes = RunCases(cases);
  for (std::size_t c = 0; c < outcomes.size(); ++c) {
    SCOPED_TRACE(outcomes[c].Name + ", input \"" + Printable(outcomes[c].Input) + "\"");
    EXPECT_TRUE(outcomes[c].Verdict);
    EXPECT_EQ(outcomes[c].ExitStatus, DirectedCases[c].Status);
  }
}

// A schedule of 2^31 - 1 measurements 2^31 - 1 steps apart runs for ages; in
// its first seconds nothing may overflow (the sanitizer build would say so).
// At constant volume: a constant-pressure box at 1e5 deforms past the
// table's reach within a few seconds of a fast build, and the run stops.
TEST(DialogFuzzer, HugeScheduleStartsWithoutOverflow) {
  ScratchDirectory work;
  RunOptions options;
  options.TimeLimit = std::chrono::seconds(3);
  const ProgramResult result =
      RunProgram(work.path(), Start + "MD\nCONSTV\n2147483647\n2147483647\nY\nY\nY\nEXIT\n", options);
  EXPECT_TRUE(result.TimedOut) << "status " << result.ExitStatus << "\n" << result.Stderr;
  EXPECT_TRUE(NoSanitizerReport(result.Stderr));
}

}  // namespace
