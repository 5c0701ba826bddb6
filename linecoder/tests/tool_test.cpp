// The built linecoder program itself: its exit codes and messages, and the exact bytes it
// writes for the encoding vectors of vectors.txt. Those vectors come from an independent
// replay of the encoder (reference_linecoder.py); the Linux build checks that they are that
// script's output, and both builds check that the program writes them byte for byte, so
// the Linux and the Windows program write the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "linecoder/tests/test_support.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace linecoder {
namespace {

namespace fs = std::filesystem;
using testing::LinecoderTool;
using testing::ProcessResult;
using testing::ReadBytes;
using testing::RunProgram;
using testing::ScratchDir;
using testing::SplitMessageLines;
using testing::TestsSourceDir;
using testing::WriteBytes;

struct Vector {
  std::string name;
  std::string input;
  std::string output;
};

std::string FromHex(const std::string& hex) {
  if (hex.size() % 2 != 0) throw std::runtime_error("odd hex text in vectors.txt");
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

std::vector<Vector> ReadVectors() {
  std::istringstream in(ReadBytes(TestsSourceDir() / "vectors.txt"));
  std::vector<Vector> vectors;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("case ", 0) == 0) {
      vectors.push_back({line.substr(5), "", ""});
    } else if (line.rfind("in:", 0) == 0 && !vectors.empty()) {
      vectors.back().input = FromHex(line.substr(3));
    } else if (line.rfind("out:", 0) == 0 && !vectors.empty()) {
      vectors.back().output = FromHex(line.substr(4));
    }
  }
  return vectors;
}

TEST(ToolTest, WritesTheReferenceBytesForEveryVector) {
  const std::vector<Vector> vectors = ReadVectors();
  ASSERT_GE(vectors.size(), 10u) << "vectors.txt is missing or cut short";
  for (const Vector& vector : vectors) {
    SCOPED_TRACE(vector.name);
    ScratchDir scratch;
    WriteBytes(scratch.File("in.txt"), vector.input);
    const ProcessResult run = RunProgram(
        LinecoderTool(), {scratch.File("in.txt").string(), scratch.File("out.txt").string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadBytes(scratch.File("out.txt")), vector.output);
  }
}

TEST(ToolTest, ExitCodesAndMessages) {
  ScratchDir scratch;
  const std::string good = scratch.File("good.txt").string();
  const std::string tooLong = scratch.File("long.txt").string();
  const std::string missing = scratch.File("missing.txt").string();
  const std::string out = scratch.File("out.txt").string();
  const std::string uncreatable = (scratch.File("no-folder") / "out.txt").string();
  WriteBytes(good, "  42\nline\n");
  WriteBytes(tooLong, "1\n" + std::string(256, 'x') + "\n");

  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::vector<std::string> messages;  // a message ending in "*" is matched by its start
  };
  const std::vector<Case> cases{
      {{}, 1, {"Missing input file (pkinst.txt)", "Usage: linecoder INPUT-FILE OUTPUT-FILE"}},
      {{good}, 2, {"Missing output file (pkinst.zip)", "Usage: linecoder INPUT-FILE OUTPUT-FILE"}},
      {{"--help"}, 2, {"Usage: linecoder INPUT-FILE OUTPUT-FILE"}},
      {{missing, out}, 3, {"Encoding " + missing + " ...", "Cannot open input file " + missing + "*"}},
      {{tooLong, out}, 4,
       {"Encoding " + tooLong + " ...",
        "Line 2 of input file " + tooLong + " is longer than 255 characters: nothing encoded"}},
      {{good, uncreatable}, 5,
       {"Encoding " + good + " ...", "Cannot create output file " + uncreatable + "*"}},
      {{good, out, "third"}, 0, {"Encoding " + good + " ...", "Encoded " + out}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("exit code " + std::to_string(c.exitCode));
    const ProcessResult run = RunProgram(LinecoderTool(), c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    const std::vector<std::string> messages = SplitMessageLines(run.output);
    ASSERT_EQ(messages.size(), c.messages.size()) << run.output;
    for (std::size_t i = 0; i < messages.size(); ++i) {
      const std::string& expected = c.messages[i];
      if (!expected.empty() && expected.back() == '*') {
        EXPECT_EQ(messages[i].rfind(expected.substr(0, expected.size() - 1), 0), 0u) << messages[i];
      } else {
        EXPECT_EQ(messages[i], expected);
      }
    }
    // Only the successful run creates the output file.
    EXPECT_EQ(fs::exists(out), c.exitCode == 0);
  }
}

#ifndef _WIN32
// The independent replay runs with the Linux build (Python is a Linux program).

fs::path ReferenceScript() { return TestsSourceDir() / "reference_linecoder.py"; }

TEST(ReferenceTest, VectorsAreTheOutputOfTheIndependentReplay) {
  const ProcessResult run = RunProgram("python3", {ReferenceScript().string(), "vectors"});
  ASSERT_EQ(run.exitCode, 0) << "python3 " << ReferenceScript() << " failed: " << run.output;
  EXPECT_EQ(run.output, ReadBytes(TestsSourceDir() / "vectors.txt"))
      << "vectors.txt differs from `reference_linecoder.py vectors` (is the README's first seed "
         "the tool's?)";
}

TEST(ReferenceTest, ToolMatchesTheReplayOnEveryByteValue) {
  // Every byte value but the line feed inside lines, lone carriage returns, zero bytes and
  // codes above 127 included: the two must agree beyond the printable input too.
  std::string input = "\t+2024 numbers\n";
  unsigned state = 12345;
  for (int line = 0; line < 400; ++line) {
    state = state * 1103515245u + 12345u;
    const std::size_t length = (state >> 8) % 256;
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      const char c = static_cast<char>((state >> 16) & 0xFF);
      text.push_back(c == '\n' ? 'n' : c);
    }
    input += text + (line % 3 == 0 ? "\r\n" : "\n");
  }
  ScratchDir scratch;
  WriteBytes(scratch.File("in.txt"), input);
  const ProcessResult reference = RunProgram(
      "python3", {ReferenceScript().string(), "encode", scratch.File("in.txt").string(),
                  scratch.File("expected.txt").string()});
  ASSERT_EQ(reference.exitCode, 0) << reference.output;
  const ProcessResult run = RunProgram(
      LinecoderTool(), {scratch.File("in.txt").string(), scratch.File("out.txt").string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::string expected = ReadBytes(scratch.File("expected.txt"));
  EXPECT_GT(expected.size(), 10000u);
  EXPECT_EQ(ReadBytes(scratch.File("out.txt")), expected);
}

// Killed while it writes, the tool leaves the output as it was: the encoding goes to a
// file beside it until complete. The kill comes as soon as the tool has begun to write
// (its part file, or a changed output, is seen); a tool that finishes first leaves the
// complete encoding, which is as good.
TEST(ToolTest, KilledWhileWritingLeavesTheOutputAsItWas) {
  ScratchDir scratch;
  std::string input = "7 seed\n";
  for (int i = 0; i < 300000; ++i) input += "data line number " + std::to_string(i) + "\n";
  WriteBytes(scratch.File("in.txt"), input);
  const ProcessResult complete = RunProgram(
      LinecoderTool(), {scratch.File("in.txt").string(), scratch.File("complete.zip").string()});
  ASSERT_EQ(complete.exitCode, 0) << complete.output;
  const std::string previous = "previous output\r\n";
  const fs::path out = scratch.File("out.zip");
  WriteBytes(out, previous);

  const std::string tool = LinecoderTool().string(), in = scratch.File("in.txt").string(),
                    outName = out.string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    execl(tool.c_str(), tool.c_str(), in.c_str(), outName.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  bool killed = false;
  for (int status = 0;;) {
    if (waitpid(child, &status, WNOHANG) == child) break;
    std::error_code ec;
    const bool writing =
        fs::exists(outName + ".linecoder-part", ec) || fs::file_size(out, ec) != previous.size();
    if (writing && !killed) {
      kill(child, SIGKILL);
      killed = true;
    }
  }
  const std::string after = ReadBytes(out);
  EXPECT_TRUE(after == previous || after == ReadBytes(scratch.File("complete.zip")))
      << (killed ? "killed: " : "finished: ") << after.size() << " bytes, a partial encoding";
  if (!killed) std::cout << "the tool finished before the kill" << std::endl;
}
#endif

}  // namespace
}  // namespace linecoder
