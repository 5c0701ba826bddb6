// Whole runs of the encoder on small inputs: the edge cases of the encoding, every output
// decoded back to its data lines, and the failures with their messages and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "linecoder/encode_file.h"
#include "linecoder/encoded_file_writer.h"
#include "linecoder/failure.h"
#include "linecoder/line_encoder.h"
#include "linecoder/ms_random.h"
#include "linecoder/tests/line_decoder.h"
#include "linecoder/tests/test_support.h"

namespace linecoder {
namespace {

namespace fs = std::filesystem;
using testing::DecodeFile;
using testing::ReadBytes;
using testing::ScratchDir;
using testing::SplitMessageLines;
using testing::WriteBytes;

// The exit code starts at -1, which no ExitCode has, so a result that was not filled in cannot
// pass for a run.
struct RunResult {
  int exitCode = -1;
  std::vector<std::string> messages;
  bool outputExists = false;
  std::string output;
};

// Runs the tool in the test's own process and picks up the output afterwards. An output that is a
// folder or a device counts as not existing here, since only a regular file is read back.
RunResult RunOn(const std::vector<std::string>& arguments) {
  std::ostringstream messages;
  RunResult result;
  result.exitCode = RunLinecoder(arguments, messages);
  result.messages = SplitMessageLines(messages.str());
  if (arguments.size() >= 2 && fs::is_regular_file(arguments[1])) {
    result.outputExists = true;
    result.output = ReadBytes(arguments[1]);
  }
  return result;
}

// The output bytes are copied into the result before the scratch folder goes out of scope, so
// callers need no file.
RunResult Encode(const std::string& input) {
  ScratchDir scratch;
  WriteBytes(scratch.File("in.txt"), input);
  return RunOn({scratch.File("in.txt").string(), scratch.File("out.txt").string()});
}

// The encoded file as lines, each without its "\r\n"; checks that every line has one.
std::vector<std::string> OutputLines(const std::string& output) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find("\r\n", start);
    // EXPECT and not ASSERT, because gtest's fatal assertions need a function returning void. The
    // break below then ends the loop: npos + 2 would wrap to 1 and scan the same bytes again.
    EXPECT_NE(end, std::string::npos) << "line without CR LF at byte " << start;
    if (end == std::string::npos) break;
    lines.push_back(output.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// `text` shifted by primer number `primerIndex` (0 = first) after seeding with `seed`.
std::string KeyedWith(const std::string& text, std::uint32_t seed, int primerIndex) {
  // Builds the expected text from MsRandom alone, without DrawPrimer or AutokeyEncode, so a
  // mistake in those two shows up as a difference.
  MsRandom random(seed);
  // Each earlier primer used eight draws: index 1 skips 8 of them, index 2 skips 16.
  for (int i = 0; i < primerIndex * 8; ++i) random.Next();
  std::string primer;
  for (int i = 0; i < 8; ++i) primer.push_back(static_cast<char>('A' + random.Next() % 26));
  std::string encoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char key = i < 8 ? primer[i] : text[i - 8];
    // The sum is an int and is cut to one byte: 'I' + 'A' is 73 + 65 = 138, which a signed char
    // would hold as -118.
    encoded.push_back(static_cast<char>(static_cast<unsigned char>(text[i] + key)));
  }
  return encoded;
}

// The blanks before 42 are left out of the encoded text and skipped again when the seed is read.
// The generator is reseeded after the first line, so the second line takes primer 0 of seed 42,
// and the third line primer 1.
TEST(EncodingTest, BlanksAnd42FirstThenTwoLinesKeyedAfterSeed42) {
  const RunResult run = Encode("  42\nsecond data line\nthird data line\n");
  ASSERT_EQ(run.exitCode, kExitEncoded);
  const std::vector<std::string> lines = OutputLines(run.output);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], KeyedWith("42", kFirstSeed, 0));
  EXPECT_EQ(lines[1], KeyedWith("second data line", 42, 0));
  EXPECT_EQ(lines[2], KeyedWith("third data line", 42, 1));
}

// Also covers names after the second, which change nothing, and a last line without a line feed,
// which still gets CR LF in the output.
TEST(EncodingTest, MessagesAndCrLfLineEnds) {
  ScratchDir scratch;
  WriteBytes(scratch.File("in.txt"), "one\ntwo");
  const std::string in = scratch.File("in.txt").string();
  const std::string out = scratch.File("out.txt").string();
  const RunResult run = RunOn({in, out, "ignored", "extra"});
  EXPECT_EQ(run.exitCode, kExitEncoded);
  EXPECT_EQ(run.messages, (std::vector<std::string>{"Encoding " + in + " ...", "Encoded " + out}));
  // Layout of the ten bytes: "one" at 0 to 2, CR LF at 3, "two" at 5 to 7, CR LF at 8.
  ASSERT_EQ(run.output.size(), 3u + 2u + 3u + 2u);
  EXPECT_EQ(run.output.substr(3, 2), "\r\n");
  EXPECT_EQ(run.output.substr(8, 2), "\r\n");
}

// The number must come first in the line: reading stops at 'a' with no digit seen, so the 42
// further on does not count and the seed is 0.
TEST(EncodingTest, FirstLineStartingWithLettersSeedsWithZero) {
  const RunResult run = Encode("abc 42\nnext\nmore\n");
  const std::vector<std::string> lines = OutputLines(run.output);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], KeyedWith("next", 0, 0));
  EXPECT_EQ(lines[2], KeyedWith("more", 0, 1));
}

// Eight characters use up the primer exactly and twenty go twelve beyond it. The leading "0" line
// sets a known seed for both.
TEST(EncodingTest, ShortLinesKeyedByPrimerLongerByPlainText) {
  const std::string eight = "12345678";
  const std::string longer = "ABCDEFGHIJKLMNOPQRST";
  const RunResult run = Encode("0\n" + eight + "\n" + longer + "\n");
  const std::vector<std::string> lines = OutputLines(run.output);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], KeyedWith(eight, 0, 0));
  EXPECT_EQ(lines[2], KeyedWith(longer, 0, 1));
  // From the ninth character on the key is the plain text eight places before.
  for (std::size_t i = 8; i < longer.size(); ++i) {
    // Both sides are cast because the sum on the right is an int that can exceed 127, while the
    // char on the left may be negative.
    EXPECT_EQ(static_cast<unsigned char>(lines[2][i]),
              static_cast<unsigned char>(longer[i] + longer[i - 8]))
        << "position " << i;
  }
}

// A skipped line that drew a primer would shift the primers of the lines after it, and a comment
// taken as the first data line would change the second seed. Equal output rules out both. The
// control characters 1 and 2 alone also make a blank line.
TEST(EncodingTest, CommentsAndBlankLinesLeaveNoTraceAndDrawNothing) {
  const std::string plain = "  7 seven\nsecond\nthird\n";
  const std::string noisy =
      "// head\n\n \t \r\n  7 seven\n// between\n\r\n\x01\x02\nsecond\n//\n \nthird\n// end\n\n";
  const RunResult bare = Encode(plain);
  const RunResult withNoise = Encode(noisy);
  ASSERT_EQ(bare.exitCode, kExitEncoded);
  EXPECT_EQ(withNoise.output, bare.output);
  EXPECT_EQ(OutputLines(bare.output).size(), 3u);
}

// The comment check looks at the first two characters of the untrimmed line, so one blank in front
// turns a comment into data. Trimming happens later, in the encoder.
TEST(EncodingTest, BlankThenSlashesIsEncodedFromTheSlashes) {
  const RunResult run = Encode(" //x\n");
  const std::vector<std::string> lines = OutputLines(run.output);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], KeyedWith("//x", kFirstSeed, 0));
}

// A missing last line feed and CR LF line ends must leave no trace in the encoded text: all three
// inputs give the same bytes.
TEST(EncodingTest, LastLineWithoutLineEndAndCrLfInputEncodeLikeAnyOther) {
  const RunResult reference = Encode("5\nlast line\n");
  EXPECT_EQ(Encode("5\nlast line").output, reference.output);
  EXPECT_EQ(Encode("5\r\nlast line\r\n").output, reference.output);
  EXPECT_EQ(OutputLines(reference.output).size(), 2u);
}

// The writer is opened and closed without a line between, so the output exists with no bytes and
// the run still counts as complete. The second input ends in a tab without a line feed, a blank
// last line.
TEST(EncodingTest, NoDataLineGivesAnEmptyOutputFile) {
  for (const std::string input : {"", "// only comments\n\n  \r\n\t", "\n"}) {
    const RunResult run = Encode(input);
    EXPECT_EQ(run.exitCode, kExitEncoded);
    EXPECT_TRUE(run.outputExists);
    EXPECT_EQ(run.output, "");
    ASSERT_EQ(run.messages.size(), 2u);
    // rfind with position 0 can match only at the start, so this is a test for a prefix.
    EXPECT_EQ(run.messages[1].rfind("Encoded ", 0), 0u);
  }
}

TEST(EncodingTest, ExistingOutputIsReplaced) {
  ScratchDir scratch;
  WriteBytes(scratch.File("in.txt"), "1\n");
  WriteBytes(scratch.File("out.txt"), std::string(1000, 'o'));
  const RunResult run = RunOn({scratch.File("in.txt").string(), scratch.File("out.txt").string()});
  EXPECT_EQ(run.exitCode, kExitEncoded);
  // One encoded character and CR LF make 3 bytes; more would mean that some of the 1000 old bytes
  // were left.
  EXPECT_EQ(run.output.size(), 3u);
}

// The names in a folder, to see that a run leaves no file behind.
std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // A directory iterator gives entries in no set order; sorting makes the list comparable.
  std::sort(names.begin(), names.end());
  return names;
}

// Until the encoding is complete the output keeps what it held (or stays absent): a run
// killed while it writes leaves no partial encoding under the output's name. A writer
// that goes without Close (the run stopped by a failure) leaves the output as it was and
// takes its part file with it.
TEST(EncodedFileWriterTest, OutputChangesOnlyWhenTheEncodingIsComplete) {
  const std::string previous = "previous output\r\n";
  for (const bool closed : {true, false}) {
    for (const bool outputExisted : {true, false}) {
      SCOPED_TRACE(std::string(closed ? "closed" : "not closed") +
                   (outputExisted ? ", output existed" : ", no output"));
      ScratchDir scratch;
      const fs::path out = scratch.File("out.zip");
      if (outputExisted) WriteBytes(out, previous);
      {
        // The inner block ends the writer's life before the folder is looked at. Without Close,
        // its destructor has to discard the part file.
        EncodedFileWriter writer(out.string());
        writer.WriteLine("first");
        writer.WriteLine("second");
        // Both lines are already written and flushed here, but to the part file; the output's own
        // name must show nothing of them.
        EXPECT_EQ(fs::exists(out), outputExisted);
        if (outputExisted) EXPECT_EQ(ReadBytes(out), previous);
        if (closed) writer.Close();
      }
      // Only one of the four cases leaves no output: not closed, and none there before.
      const bool outputNow = closed || outputExisted;
      // Comparing the whole folder, not just the output, also catches a part file left behind.
      EXPECT_EQ(FolderNames(scratch.path()),
                outputNow ? std::vector<std::string>{"out.zip"} : std::vector<std::string>{});
      if (outputNow) EXPECT_EQ(ReadBytes(out), closed ? "first\r\nsecond\r\n" : previous);
    }
  }
}

// The texts a decoder must give back: the data lines without their leading characters of
// code 32 or below, worked out here straight from the input.
std::vector<std::string> DataTexts(const std::string& input) {
  std::vector<std::string> texts;
  std::istringstream in(input);
  for (std::string line; std::getline(in, line);) {
    // getline sets eof when the last line has no line feed; its carriage return then belongs to
    // the text, as it does in DataLineReader.
    if (!in.eof() && !line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("//", 0) == 0) continue;
    std::size_t first = 0;
    while (first < line.size() && static_cast<unsigned char>(line[first]) <= 32) ++first;
    // An empty line ends here as well, since both sides are 0.
    if (first == line.size()) continue;
    texts.push_back(line.substr(first));
  }
  return texts;
}

// Compares two results reached apart from each other: the decoded output, and the texts DataTexts
// takes straight from the input.
TEST(EncodingTest, EveryEncodedFileDecodesBackToItsDataLines) {
  // A negative number behind blanks, so that the second seed goes through the sign and the wrap to
  // unsigned.
  std::string many = "  -31337 start\n";
  for (int i = 0; i < 300; ++i) {
    // Every ninth line has 0 to 3 characters, the others 1 to 255, so none goes over the limit.
    // For i = 1 the length is 1 + 37 = 38.
    std::string line(static_cast<std::size_t>(i % 9 == 0 ? i % 4 : 1 + (i * 37) % 255), ' ');
    for (std::size_t k = 0; k < line.size(); ++k) line[k] = static_cast<char>(32 + (i * 7 + k * 13) % 95);
    // Makes a comment line; the cut keeps it at 102 characters or fewer.
    if (i % 11 == 0) line = "//" + line.substr(0, 100);
    // Runs after the comment step, so when i divides by both 11 and 13, as 143 does, the line
    // becomes a tab, a blank and "//", which is data again.
    if (i % 13 == 0) line = "\t " + line.substr(0, 200);
    // Puts a tab inside the text, where it must be kept and not trimmed. Such a line has at least
    // five characters, so the tab lands at index 2 or later and leaves a leading "//" whole.
    if (!line.empty() && line.size() % 5 == 0) line[line.size() / 2] = '\t';
    // Odd lines end in CR LF and even ones in a line feed, so one input mixes both.
    many += line + (i % 2 ? "\r\n" : "\n");
  }
  // The fixed inputs sit on the edges: lines of exactly 255 characters, one of them blank but for
  // its last character; slashes that do not open the line as a pair; 8 and 9 characters around the
  // primer length; and a first number one above INT_MAX.
  const std::vector<std::string> inputs{
      "  42\nsecond data line\nthird data line\n",
      "abc\n" + std::string(255, '~') + "\n" + std::string(254, ' ') + "x\n",
      " //x\n\t// y\n/ /z",
      "12345678\n123456789\nABCDEFGHIJKLMNOPQRSTUVWXYZ\n",
      "2147483648 beyond\na\nb\n",
      many,
  };
  for (const std::string& input : inputs) {
    const RunResult run = Encode(input);
    ASSERT_EQ(run.exitCode, kExitEncoded);
    const std::vector<std::string> expected = DataTexts(input);
    const std::vector<std::string> encoded = OutputLines(run.output);
    // Must be fatal, because the loop below uses the index of one list in the other.
    ASSERT_EQ(encoded.size(), expected.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
      EXPECT_EQ(encoded[i].size(), expected[i].size()) << "line " << i;  // lengths kept
      // These texts hold only tabs and codes 32 to 126. Under plain-text keys the sums run from 9
      // + 9 = 18 to 126 + 126 = 252, and primer letters keep them within that range, so no encoded
      // byte can look like a line end.
      EXPECT_EQ(encoded[i].find_first_of(std::string("\r\n\0", 3)), std::string::npos);
    }
    EXPECT_EQ(DecodeFile(run.output), expected);
  }
}

// Too few file names: the message, then the usage line. "--help" alone prints only the
// usage line and ends as a missing output file does; with a second name it is an input
// file like any other.
TEST(EncodingFailureTest, TooFewArgumentsAndHelp) {
  // Spelled out instead of taken from kUsage, so a change to the printed text is noticed here.
  const std::string usage = "Usage: linecoder INPUT-FILE OUTPUT-FILE";
  struct Case {
    std::vector<std::string> arguments;
    ExitCode exitCode;
    std::vector<std::string> messages;
  };
  // The first three cases return from the argument checks before a file is opened. The last one
  // gets as far as opening its input and counts on the working folder holding no file named
  // "--help".
  const std::vector<Case> cases{
      {{}, kExitMissingInput, {"Missing input file (pkinst.txt)", usage}},
      {{"in.txt"}, kExitMissingOutput, {"Missing output file (pkinst.zip)", usage}},
      {{"--help"}, kExitMissingOutput, {usage}},
      {{"--help", "out.txt"}, kExitInputUnreadable,
       {"Encoding --help ...", "Cannot open input file --help*"}},
  };
  for (const Case& c : cases) {
    // front() on an empty vector is undefined, so the case without arguments needs its own label.
    SCOPED_TRACE(c.arguments.empty() ? "no argument" : c.arguments.front());
    const RunResult run = RunOn(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    ASSERT_EQ(run.messages.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
      const std::string& expected = c.messages[i];  // ending in "*": matched by its start
      // The star stands for the system's reason after the file name, whose wording differs between
      // systems. back() needs a text that is not empty, so no expected message may be "".
      if (expected.back() == '*')
        EXPECT_EQ(run.messages[i].rfind(expected.substr(0, expected.size() - 1), 0), 0u)
            << run.messages[i];
      else
        EXPECT_EQ(run.messages[i], expected);
    }
  }
}

// Failures of the input leave the output as it was: absent, or an existing file untouched.
TEST(EncodingFailureTest, BadInputLeavesOutputAlone) {
  struct Case {
    const char* what;
    // When false the input file is not written at all, which differs from an empty one: that would
    // encode without error.
    bool makeInput;
    std::string input;
    ExitCode exitCode;
    std::string messageStart;
  };
  // 256 characters is the shortest line refused. The 300-character one is given up after 257,
  // before its end is seen. The line number counts physical lines, and the long comment shows that
  // the limit applies before comments are dropped.
  const std::vector<Case> cases{
      {"missing input", false, "", kExitInputUnreadable, "Cannot open input file "},
      {"long data line", true, "1\nok\n" + std::string(256, 'x') + "\nmore\n", kExitLineTooLong,
       "Line 3 of input file "},
      {"long last line", true, "1\n" + std::string(300, 'x'), kExitLineTooLong, "Line 2 of input file "},
      {"long comment", true, "//" + std::string(260, '-') + "\n1\n", kExitLineTooLong,
       "Line 1 of input file "},
  };
  for (const Case& c : cases) {
    for (const bool outputExisted : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (outputExisted ? ", output existed" : ", no output"));
      ScratchDir scratch;
      const std::string in = scratch.File("in.txt").string();
      const std::string out = scratch.File("out.txt").string();
      if (c.makeInput) WriteBytes(in, c.input);
      if (outputExisted) WriteBytes(out, "previous output\r\n");
      const RunResult run = RunOn({in, out});
      EXPECT_EQ(run.exitCode, c.exitCode);
      // The "Encoding" message is printed before the input is read, so a failed run has it too,
      // followed by the reason.
      ASSERT_EQ(run.messages.size(), 2u);
      EXPECT_EQ(run.messages[0], "Encoding " + in + " ...");
      // The input's name must follow the start directly; the rest of the message is left open.
      EXPECT_EQ(run.messages[1].rfind(c.messageStart + in, 0), 0u) << run.messages[1];
      EXPECT_EQ(run.outputExists, outputExisted);
      if (outputExisted) {
        EXPECT_EQ(run.output, "previous output\r\n");
      }
    }
  }
}

// On Linux fopen opens a folder for reading and only the first read fails, so it is the ferror
// check in ReadLine that reports it. Without that check the folder would give an empty output and
// exit code 0.
TEST(EncodingFailureTest, InputThatIsAFolderIsNotReadAsEmpty) {
  ScratchDir scratch;
  const std::string out = scratch.File("out.txt").string();
  const RunResult run = RunOn({scratch.path().string(), out});
  EXPECT_EQ(run.exitCode, kExitInputUnreadable);
  EXPECT_FALSE(fs::exists(out));
}

TEST(EncodingFailureTest, OutputThatCannotBeCreatedIsAFailure) {
  ScratchDir scratch;
  WriteBytes(scratch.File("in.txt"), "1\ntwo\n");
  // The two names fail by different ways. Under the missing folder neither the part file nor the
  // output itself can be opened; the existing folder is no regular file, so the writer tries it in
  // place at once and is refused.
  for (const fs::path& out : {scratch.File("no-such-folder") / "out.txt", scratch.path()}) {
    const RunResult run = RunOn({scratch.File("in.txt").string(), out.string()});
    EXPECT_EQ(run.exitCode, kExitOutputNotCreatable) << out;
    ASSERT_EQ(run.messages.size(), 2u);
    EXPECT_EQ(run.messages[1].rfind("Cannot create output file " + out.string(), 0), 0u)
        << run.messages[1];
  }
}

#ifndef _WIN32
// /dev/full opens normally but refuses the data with "no space left". The flush after each line
// brings that out in the first WriteLine, hence the code for writing and not the one for creating.
TEST(EncodingFailureTest, OutputThatCannotBeWrittenIsAFailureAndTheDeviceStays) {
  ScratchDir scratch;
  WriteBytes(scratch.File("in.txt"), "1\ntwo\n");
  const RunResult run = RunOn({scratch.File("in.txt").string(), "/dev/full"});
  EXPECT_EQ(run.exitCode, kExitOutputNotWritable);
  ASSERT_EQ(run.messages.size(), 2u);
  EXPECT_EQ(run.messages[1].rfind("Cannot write output file /dev/full", 0), 0u) << run.messages[1];
  // Discard removes only regular files, so the device must still be there after the failure.
  EXPECT_TRUE(fs::exists("/dev/full"));
}
#endif

}  // namespace
}  // namespace linecoder
