/*
 * Takes a command line apart into a program name and arguments, and builds one from them, scanning
 * character by character. Splitting reads the program name by its own plain quoting, then undoes
 * quotes and backslashes in the rest; joining escapes each argument so that the split reverses it.
 */
#include "platform/command_line.h"

namespace platform {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void AppendQuotedArgument(std::string& line, std::string_view arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos) {
    line += arg;
    return;
  }
  line += '"';
  // Backslashes are held back and counted because their number depends on what follows: one before
  // a quote is written as 2 * 1 + 1 = 3, one before a letter stays one.
  std::size_t slashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes are literal unless a quote follows them.
    line.append(c == '"' ? 2 * slashes + 1 : slashes, '\\');
    slashes = 0;
    line += c;
  }
  line.append(2 * slashes, '\\');  // before the closing quote
  line += '"';
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> args;
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  if (i == n) return args;

  // Program name: no backslash rules.
  std::string program;
  if (s[i] == '"') {
    ++i;
    while (i < n && s[i] != '"') program += s[i++];
    if (i < n) ++i;
  }
  while (i < n && !IsBlank(s[i])) program += s[i++];
  args.push_back(program);

  while (true) {
    while (i < n && IsBlank(s[i])) ++i;
    if (i == n) break;
    std::string arg;
    bool quoted = false;
    // A blank ends the argument only outside a group; a group left open runs to the end of the
    // line.
    while (i < n && (quoted || !IsBlank(s[i]))) {
      if (s[i] == '\\') {
        std::size_t slashes = 0;
        while (i < n && s[i] == '\\') ++slashes, ++i;
        // Three backslashes and a quote give 3 / 2 = 1 backslash and a literal quote.
        if (i < n && s[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2 == 1) {
            arg += '"';
            ++i;
          }
          // An even count leaves the quote to the grouping rule below.
        } else {
          arg.append(slashes, '\\');
        }
      } else if (s[i] == '"') {
        if (quoted && i + 1 < n && s[i + 1] == '"') {
          arg += '"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += s[i++];
      }
    }
    // Stored even when empty, so that "" on the line counts as an argument.
    args.push_back(arg);
  }
  return args;
}

std::string JoinCommandLine(std::string_view program, const std::vector<std::string>& arguments) {
  std::string line;
  if (program.find_first_of(" \t") != std::string_view::npos) {
    line += '"';
    line += program;
    line += '"';
  } else {
    line += program;
  }
  for (const std::string& arg : arguments) {
    line += ' ';
    AppendQuotedArgument(line, arg);
  }
  return line;
}

}  // namespace platform
