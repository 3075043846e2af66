// The free-form reader: the value parsers on their own, then whole answers
// read from a scripted console, and the fatal end on bad or missing input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "io/console.h"
#include "support/fixtures.h"

namespace {

// Tests the console reader in two layers: ParseInteger and ParseReal are called directly on
// strings, then ReadInteger, ReadReal and ReadText run on input installed by CaptureConsole. Case
// structs pair an input with its expected result, and the loops name the input when a check fails.
// Reads consume the script in order, so independent cases install a fresh one first. Fatal cases
// run inside EXPECT_EXIT, whose child process ends with status 2 while the test itself goes on.
struct IntegerCase {
  std::string text;
  int expected;
};

TEST(ParseInteger, AcceptsSignAndDigitsInThirtyTwoBits) {
  // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int. The
  // zero-padded case shows that the limit is on the value, not on the number of digits.
  const std::vector<IntegerCase> cases = {
      {"1", 1},
      {"+1", 1},
      {"-1", -1},
      {"0", 0},
      {"-0", 0},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"+000000000000000000002147483647", 2147483647},
  };
  for (const auto& c : cases) {
    // 12345 is none of the expected values, so a parser that returned true without storing a
    // result would be caught.
    int value = 12345;
    EXPECT_TRUE(ParseInteger(c.text, value)) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(ParseInteger, RefusesEverythingElse) {
  // 4294967296 is 2^32, which would wrap to 0 if it were cut to 32 bits. The last entry passes its
  // length so that the NUL is kept; built from the bare literal it would be a valid "1".
  const std::vector<std::string> refused = {"", "+", "-", "--1", "+-1", "3.0", "3.", "1e3", "1d3", " 1", "1 ", "2147483648",
                                 "-2147483649", "4294967296", "99999999999999999999999", "0x10", "1,5", "12a",
                                 "a12", std::string("1\0", 2)};
  for (const auto& text : refused) {
    int value = 12345;
    EXPECT_FALSE(ParseInteger(text, value)) << '"' << text << '"';
    // A refusal must leave the caller's variable as it was.
    EXPECT_EQ(value, 12345) << "changed on a refused \"" << text << '"';
  }
}

struct RealCase {
  // The ReadReal test reuses this field as the whole console input, line ends included.
  std::string text;
  double expected;
};

TEST(ParseReal, AcceptsTheUsualFormsAndDExponents) {
  // Results are compared exactly, so parsing must round as the compiler does for the same literal.
  // The list reaches the largest finite double and the smallest subnormal. Underflow is accepted
  // as zero, while overflow such as 1e400 is refused in the test below.
  const std::vector<RealCase> cases = {
      {"1", 1.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"-2.5", -2.5},
      {"+2.5", 2.5},
      {"2.12e22", 2.12e22},
      {"2.12E+22", 2.12e22},
      {"2.12e-22", 2.12e-22},
      {"1.0D-3", 1.0e-3},
      {"1.0d-3", 1.0e-3},
      {"1d3", 1000.0},
      {"1.e5", 1.0e5},
      {"0.1", 0.1},
      {"119.8", 119.8},
      {"39.948", 39.948},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
      {"1e-400", 0.0},  // below the double range: zero, as the classic reader gives
  };
  for (const auto& c : cases) {
    double value = -7.0;
    EXPECT_TRUE(ParseReal(c.text, value)) << c.text;
    EXPECT_EQ(value, c.expected) << c.text;
  }
}

TEST(ParseReal, KeepsTheSignOfZero) {
  double value = 1.0;
  ASSERT_TRUE(ParseReal("-0", value));
  // -0.0 == 0.0 is true, so the comparison alone would miss a lost sign.
  EXPECT_TRUE(value == 0.0 && std::signbit(value));
}

TEST(ParseReal, RefusesMalformedAndNonFinite) {
  // An exponent needs a digit in the mantissa before it and a digit after its letter and sign. The
  // standard strtod takes nan, inf, hexadecimal and a leading blank, so its acceptance alone would
  // be too wide here.
  const std::vector<std::string> refused = {"", "+", "-", ".", "+.", "-.", "1d", "1e", "1E+", "1d-", "e5", ".e5", "1e400",
                                 "-1e400", "1e99999999999999999999", "nan", "NaN", "-nan", "inf", "-inf",
                                 "Infinity", "0x10", "0x1p3", "1,5", "1.5.2", "1+5", "1e5.0", "1e1e1", "--1",
                                 "1q3", " 1", "1 ", std::string("1\0", 2)};
  for (const auto& text : refused) {
    double value = -7.0;
    EXPECT_FALSE(ParseReal(text, value)) << '"' << text << '"';
    EXPECT_EQ(value, -7.0) << "changed on a refused \"" << text << '"';
  }
}

// A scripted console: answers come from the script, prompts go to a buffer.
using Console = SimulationTest;

struct ScriptCase {
  std::string input;
  int expected;
};

TEST_F(Console, IntegerIsTheFirstValueOfTheNextNonBlankLine) {
  // A carriage return counts as white space, even in "9\r" where no line feed follows, and a line
  // holding only " \r" is skipped as blank.
  const std::vector<ScriptCase> cases = {
      {"3\n", 3},
      {"3", 3},  // no line end before the end of input
      {"\n\n   \n\t\n7\n", 7},
      {"  -4\tx\n", -4},
      {"5,6\n", 5},
      {"5 , 6\n", 5},
      {"3 FCC\n", 3},
      {"12\r\n", 12},
      {" \r\n\r\n8\r\n", 8},
      {"9\r", 9},
  };
  for (const auto& c : cases) {
    CaptureConsole(c.input);
    EXPECT_EQ(ReadInteger("an integer"), c.expected) << '"' << c.input << '"';
  }
}

TEST_F(Console, RealEndsAtBlankTabCommaOrLineEnd) {
  const std::vector<RealCase> cases = {
      {"2.12e22\n", 2.12e22},
      {"  1d3 rest of the line\n", 1000.0},
      {"\t.5,7\n", 0.5},
      {"\n-2.5\tK\n", -2.5},
      {"119.8\r\n", 119.8},
  };
  for (const auto& c : cases) {
    CaptureConsole(c.text);
    EXPECT_EQ(ReadReal("a real"), c.expected) << '"' << c.text << '"';
  }
}

struct TextCase {
  std::string input;
  // The answer has exactly this many characters, whatever the length of the word typed.
  std::size_t width;
  std::string expected;
};

TEST_F(Console, TextIsCutOrBlankFilledWithCaseKept) {
  // At width 6 "g_r" gains three blanks and "CONSTVOLUME" is cut to "CONSTV". A leading comma
  // gives six blanks here, whereas the same empty value is fatal to ReadInteger.
  const std::vector<TextCase> cases = {
      {"FCC\n", 4, "FCC "},
      {"fcc\n", 4, "fcc "},
      {"SC\r\n", 4, "SC  "},
      {"BCCX\n", 4, "BCCX"},
      {"FCCFCC\n", 4, "FCCF"},
      {"MD\n", 6, "MD    "},
      {"CONSTVOLUME\n", 6, "CONSTV"},
      {"g_r\n", 6, "g_r   "},
      {"\n  y  N\n", 6, "y     "},
      {"BCC,FCC\n", 4, "BCC "},
      {"EXIT\tnow\n", 6, "EXIT  "},
      {",MD\n", 6, "      "},  // a line opening with a comma is an empty value
      {std::string("A\0B\n", 4), 4, std::string("A\0B ", 4)},
  };
  for (const auto& c : cases) {
    CaptureConsole(c.input);
    EXPECT_EQ(ReadText(c.width, "a keyword"), c.expected) << '"' << c.input << '"';
  }
}

TEST_F(Console, EachReadStartsOnANewLine) {
  // What follows the value on a line is dropped: after 3 the next read returns "BCC ", not "FCC ",
  // and the 3.405 behind 2.12e22 is passed over for the one on the next line.
  CaptureConsole("3 FCC\nBCC\n\n2.12e22, 3.405\n3.405\r\n\nMD CONSTV\nCONSTV\n10,10\n20\n");
  EXPECT_EQ(ReadInteger("cells"), 3);
  EXPECT_EQ(ReadText(4, "shape"), "BCC ");
  EXPECT_EQ(ReadReal("density"), 2.12e22);
  EXPECT_EQ(ReadReal("sigma"), 3.405);
  EXPECT_EQ(ReadText(6, "keyword"), "MD    ");
  EXPECT_EQ(ReadText(6, "keyword"), "CONSTV");
  EXPECT_EQ(ReadInteger("interval"), 10);
  EXPECT_EQ(ReadInteger("count"), 20);
}

TEST_F(Console, VeryLongLinesAreReadWhole) {
  // The first line has 1,000,002 characters, just under the limit of 1,048,576. Reading 5 next
  // proves that no tail of it was left over as a further line.
  CaptureConsole(std::string(1'000'000, 'x') + " 1\n5\n" + std::string(500'000, '0') + "7\n");
  EXPECT_EQ(ReadText(6, "a keyword"), "xxxxxx");
  EXPECT_EQ(ReadInteger("an integer"), 5);
  EXPECT_EQ(ReadInteger("an integer"), 7);
}

TEST_F(Console, WriteLineEndsTheLine) {
  CaptureConsole("");
  WriteLine("What is the density?");
  WriteLine("");
  EXPECT_EQ(ConsoleOutput(), "What is the density?\n\n");
}

// Bad or missing answers end the program with exit status 2 and a message
// naming what was asked for and what was typed.
using ConsoleDeathTest = Console;

struct BadAnswerCase {
  std::string input;
  // Dots, plus signs and question marks that stand for themselves must be escaped.
  std::string message;  // regular expression on standard error
};

TEST_F(ConsoleDeathTest, BadIntegerAnswerEndsTheProgram) {
  // The message shows a NUL as a question mark and cuts a long answer to its first 40 characters
  // followed by "...", so 100,000 nines do not flood the output.
  const std::vector<BadAnswerCase> cases = {
      {"3.0\n", "expected the number of cells, read \"3\\.0\""},
      {"FCC 3\n", "expected the number of cells, read \"FCC\""},
      {"2147483648\n", "read \"2147483648\""},
      {"+\n", "read \"\\+\""},
      {",5\n", "expected the number of cells, read \"\""},
      {std::string("1\0\n", 3), "read \"1\\?\""},
      {std::string(100'000, '9') + "\n", "read \"9{40}\\.\\.\\.\""},
  };
  for (const auto& c : cases) {
    // Only the first 20 characters go into the trace, since one input is 100,000 digits long.
    SCOPED_TRACE(c.input.substr(0, 20));
    CaptureConsole(c.input);
    EXPECT_EXIT(ReadInteger("the number of cells"), ::testing::ExitedWithCode(2), c.message);
  }
}

TEST_F(ConsoleDeathTest, BadRealAnswerEndsTheProgram) {
  // The quoted answer leaves out the line end: "1.0.0\r\n" is reported as "1.0.0".
  const std::vector<BadAnswerCase> cases = {
      {"nan\n", "expected the density, read \"nan\""},
      {"inf\n", "read \"inf\""},
      {"1e400\n", "read \"1e400\""},
      {"1d\n", "read \"1d\""},
      {"0x10\n", "read \"0x10\""},
      {"1.0.0\r\n", "read \"1\\.0\\.0\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    CaptureConsole(c.input);
    EXPECT_EXIT(ReadReal("the density"), ::testing::ExitedWithCode(2), c.message);
  }
}

TEST_F(ConsoleDeathTest, EndOfInputEndsTheProgram) {
  // Blank lines are skipped in search of an answer, so input of white space alone ends like empty
  // input, with or without a final line feed.
  for (const std::string input : {"", "\n", "\n  \n\t\r\n", "   "}) {
    SCOPED_TRACE(input);
    CaptureConsole(input);
    EXPECT_EXIT(ReadInteger("the number of cells"), ::testing::ExitedWithCode(2),
                "expected the number of cells, but the input ended");
    // The script is installed again so that each reader starts from the same input.
    CaptureConsole(input);
    EXPECT_EXIT(ReadReal("the density"), ::testing::ExitedWithCode(2), "expected the density, but the input ended");
    CaptureConsole(input);
    EXPECT_EXIT(ReadText(6, "a menu keyword"), ::testing::ExitedWithCode(2),
                "expected a menu keyword, but the input ended");
  }
}

// No answer is near a mebibyte: a longer line (an endless one from
// /dev/zero, say) is refused by its number before it fills the memory.
TEST_F(ConsoleDeathTest, LineLongerThanOneMiBEndsTheProgramNamingIt) {
  // One character over the limit: 1,048,577 before the line feed.
  const std::string too_long((std::size_t{1} << 20) + 1, 'x');
  CaptureConsole(too_long + "\n3\n");
  EXPECT_EXIT(ReadInteger("cells"), ::testing::ExitedWithCode(2), "line 1 is longer than 1 MiB");
  CaptureConsole("3\n\n  \n" + too_long);
  EXPECT_EXIT(
      {
        ReadInteger("cells");
        ReadText(4, "shape");
      },
      ::testing::ExitedWithCode(2), "line 4 is longer than 1 MiB");
}

TEST_F(ConsoleDeathTest, EndOfInputAfterEarlierAnswers) {
  // The first two reads use up both lines, so only the third meets the end of input, and the
  // message must name that request.
  CaptureConsole("3\nFCC\n");
  EXPECT_EXIT(
      {
        ReadInteger("cells");
        ReadText(4, "shape");
        ReadReal("the density");
      },
      ::testing::ExitedWithCode(2), "expected the density, but the input ended");
}

}  // namespace
