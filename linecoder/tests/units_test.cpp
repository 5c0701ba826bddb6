// The pieces of the encoder: generator, seed reading, primer and autokey, line reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "linecoder/autokey.h"
#include "linecoder/data_line_reader.h"
#include "linecoder/failure.h"
#include "linecoder/ms_random.h"
#include "linecoder/seed_value.h"
#include "linecoder/tests/test_support.h"

namespace linecoder {
namespace {

using testing::ScratchDir;
using testing::WriteBytes;

// The first value can be checked by hand: 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
TEST(MsRandomTest, ReplaysTheMicrosoftRuntimeSequence) {
  // The sequence the Microsoft C runtime's rand() gives after srand(1).
  MsRandom random(1);
  const std::vector<int> expected{41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
  std::vector<int> drawn;
  for (std::size_t i = 0; i < expected.size(); ++i) drawn.push_back(random.Next());
  EXPECT_EQ(drawn, expected);
}

TEST(MsRandomTest, StateWrapsAt32BitsAndReseedingRestarts) {
  MsRandom random(0xFFFFFFFFu);
  // (2^32 - 1) * 214013 + 2531011 = 2316998 (mod 2^32); bits 16 to 30 give 35.
  EXPECT_EQ(random.Next(), 35);
  // Seeding must discard the old state completely, so 41, the first value for seed 1, comes up
  // again.
  random.Seed(1);
  EXPECT_EQ(random.Next(), 41);
  MsRandom zero(0);
  EXPECT_EQ(zero.Next(), 38);  // 2531011 >> 16
}

TEST(SeedFromLineTest, ReadsLikeAtoi) {
  struct Case {
    std::string line;
    std::uint32_t seed;
  };
  // The seed is the signed result taken as 32 unsigned bits, so -1 becomes 2^32 - 1. A digit must
  // directly follow the single optional sign, otherwise the result is 0. The C standard leaves
  // atoi's overflow undefined; these cases pin it to clamping.
  const std::vector<Case> cases{
      {"42", 42u},
      {"  42", 42u},
      {"\t\v\f\r 42abc", 42u},
      {"+8 plus", 8u},
      {"-1", 4294967295u},
      {"-17 below zero", static_cast<std::uint32_t>(-17)},
      {"abc 42", 0u},
      {"", 0u},
      {"- 5", 0u},
      {"+-5", 0u},
      {"\x01" "42", 0u},  // a control character is not white space for atoi
      {"007", 7u},
      {"2147483647", 2147483647u},
      {"2147483648", 2147483647u},  // clamped to INT_MAX
      {"99999999999999999999", 2147483647u},
      {"-2147483648", 2147483648u},
      {"-99999999999", 2147483648u},  // clamped to INT_MIN
      {"12 34", 12u},
  };
  for (const Case& c : cases) EXPECT_EQ(SeedFromLine(c.line), c.seed) << "line \"" << c.line << "\"";
}

TEST(AutokeyTest, PrimerIsEightCapitalsFromEightDraws) {
  MsRandom random(1);
  // Each letter is 'A' plus the draw modulo 26: 41 % 26 = 15 gives 'P' and 18467 % 26 = 7 gives
  // 'H'.
  const Primer primer = DrawPrimer(random);
  // 41 % 26, 18467 % 26, ... of the srand(1) sequence.
  EXPECT_EQ(std::string(primer.begin(), primer.end()), "PHQGHUME");
  // The ninth value of the sequence must come next. LineDecoder takes eight draws per line from
  // one running generator, so an extra or missing draw would shift the primers of later lines.
  EXPECT_EQ(random.Next(), 26962);  // exactly eight draws were taken
}

TEST(AutokeyTest, FirstEightKeyedByPrimerThenByPlainTextEightBefore) {
  const Primer primer{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  // Thirteen characters, so positions 8 to 12 reach the second rule: at 12, 'C' (67) is keyed by
  // '4' (52) and gives 119.
  const std::string text = "0123456789ABC";
  const std::string encoded = AutokeyEncode(text, primer);
  ASSERT_EQ(encoded.size(), text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int key = i < 8 ? primer[i] : text[i - 8];
    EXPECT_EQ(static_cast<unsigned char>(encoded[i]), (text[i] + key) % 256) << "position " << i;
  }
  // The ninth character is keyed by the first plain one: '8' + '0'.
  EXPECT_EQ(static_cast<unsigned char>(encoded[8]), '8' + '0');
}

TEST(AutokeyTest, ShiftWrapsModulo256) {
  const Primer primer{'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z', 'Z'};
  // Two high bytes and six tildes fill the primer's span, so the last 0xF0 is keyed by the first
  // one: 240 + 240 = 480, which wraps to 224. Position 0 gives 240 + 90 = 330, which wraps to 74.
  const std::string text = "\xF0\xFF~~~~~~\xF0";
  const std::string encoded = AutokeyEncode(text, primer);
  EXPECT_EQ(static_cast<unsigned char>(encoded[0]), (0xF0 + 'Z') % 256);
  EXPECT_EQ(static_cast<unsigned char>(encoded[1]), (0xFF + 'Z') % 256);
  EXPECT_EQ(static_cast<unsigned char>(encoded[8]), (0xF0 + 0xF0) % 256);
}

TEST(AutokeyTest, TextToEncodeDropsLeadingCodesUpTo32Only) {
  EXPECT_EQ(TextToEncode("  42"), "42");
  // Control characters go along with blanks, but the trailing space stays, and slashes found after
  // the blanks are ordinary text.
  EXPECT_EQ(TextToEncode("\t \x01\x1F//x y "), "//x y ");
  EXPECT_EQ(TextToEncode("a  b"), "a  b");
  // Where char is signed, 0xA0 is -96, so comparing it with 32 without a cast to unsigned char
  // would drop it.
  EXPECT_EQ(TextToEncode(" \xA0z"), "\xA0z");  // codes above 127 are text
}

TEST(LineClassTest, CommentsAndBlanks) {
  EXPECT_TRUE(IsCommentLine("//"));
  EXPECT_TRUE(IsCommentLine("// note"));
  // The slashes must be the first two characters; after a blank they are data, as the "  // d"
  // case of the reader test also shows.
  EXPECT_FALSE(IsCommentLine(" //"));
  EXPECT_FALSE(IsCommentLine("/"));
  EXPECT_FALSE(IsCommentLine("/ /"));
  EXPECT_TRUE(IsBlankLine(""));
  EXPECT_TRUE(IsBlankLine(" \t\r\x01\x1F "));
  EXPECT_FALSE(IsBlankLine("  !"));
  // This byte is negative as a signed char and must still not count as blank.
  EXPECT_FALSE(IsBlankLine("\x80"));
}

std::vector<std::string> ReadAll(const std::string& bytes) {
  ScratchDir scratch;
  WriteBytes(scratch.File("in.txt"), bytes);
  // Declared after `scratch`, so the reader is destroyed before the folder is removed, including
  // when Next() throws a Failure.
  DataLineReader reader(scratch.File("in.txt").string());
  std::vector<std::string> lines;
  while (auto line = reader.Next()) lines.push_back(*line);
  return lines;
}

TEST(DataLineReaderTest, LineEndsCommentsBlanksAndLastLine) {
  struct Case {
    std::string input;
    std::vector<std::string> lines;
  };
  // Comment and blank lines yield nothing, while data lines keep their leading blanks. A last line
  // without a line feed still counts, but a final line feed adds no empty line after it.
  const std::vector<Case> cases{
      {"", {}},
      {"\n\n", {}},
      {"// a\n  \r\n\t\n", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nlast", {"a", "last"}},
      {"a\r\r\n", {"a\r"}},  // only the carriage return before the line feed is line end
      {"x\r", {"x\r"}},      // no line feed: the carriage return is part of the last line
      {"a\rb\n", {"a\rb"}},
      {"// c\n  // d\n//\n", {"  // d"}},
      {"  42\n// c\n\nsecond", {"  42", "second"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(c.input), c.lines) << "input \"" << c.input << "\"";
}

TEST(DataLineReaderTest, LongestLineIs255CharactersBeforeTheLineEnd) {
  const std::string longest(255, 'x');
  // The limit leaves out the line end, so 255 characters plus "\r\n" pass although they take 257
  // bytes. The third copy checks the same limit at the end of the file.
  EXPECT_EQ(ReadAll(longest + "\r\n" + longest + "\n" + longest),
            (std::vector<std::string>{longest, longest, longest}));

  // Length is checked even for lines that would otherwise be skipped: 256 blanks and a
  // 256-character comment fail too. A good line before the long one does not prevent the failure.
  for (const std::string& input :
       {std::string(256, 'x'), std::string(256, 'x') + "\n", "ok\n" + std::string(256, ' ') + "\r\n",
        "//" + std::string(254, 'c') + "\n", "a\n" + std::string(10000, 'y')}) {
    try {
      ReadAll(input);
      // Unlike FAIL(), this records the failure without leaving the test, so the remaining inputs
      // are still tried.
      ADD_FAILURE() << "no failure for a line of " << input.size() << " bytes";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.Code(), kExitLineTooLong);
      EXPECT_NE(std::string(failure.what()).find("longer than 255 characters"), std::string::npos)
          << failure.what();
    }
  }
}

TEST(DataLineReaderTest, TooLongLineIsNamedByItsNumber) {
  try {
    ReadAll("// one\n\nthree\n" + std::string(300, 'z') + "\nfive\n");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_NE(std::string(failure.what()).find("Line 4 of input file "), std::string::npos)
        << failure.what();
  }
}

}  // namespace
}  // namespace linecoder
