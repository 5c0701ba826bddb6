/*
 * Splits a command's raw arguments into words and named option values, and reports misuse as
 * exceptions. CommandArguments parses first, answers a request for help next and counts the words
 * last, so help works without the words a command requires.
 */
#include "tools/xbtool/command_line.h"

#include <algorithm>

namespace xbtool {

Arguments ParseArguments(const std::vector<std::string>& arguments,
                         std::initializer_list<std::string_view> valued) {
  Arguments parsed;
  bool wordsOnly = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" is a word too, being shorter than two characters.
    if (wordsOnly || a.size() < 2 || a[0] != '-') {
      parsed.words.push_back(a);
      continue;
    }
    if (a == "--") {
      wordsOnly = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      parsed.help = true;
      continue;
    }
    const std::size_t eq = a.find('=');
    // In "--where=a=b" the first '=' is at 7, so the name is the 5 characters from 2, "where", and
    // the value is "a=b".
    const std::string name = a.substr(a[1] == '-' ? 2 : 1, eq == std::string::npos ? std::string::npos : eq - (a[1] == '-' ? 2 : 1));
    if (a[1] != '-' || std::find(valued.begin(), valued.end(), name) == valued.end())
      throw UsageError("unknown option \"" + a + "\"");
    if (eq != std::string::npos) {
      parsed.options[name] = a.substr(eq + 1);
    } else if (i + 1 < arguments.size()) {
      // Takes the next argument as it is, even one that starts with a dash; a repeated option
      // keeps its last value.
      parsed.options[name] = arguments[++i];
    } else {
      throw UsageError("option --" + name + " needs a value");
    }
  }
  return parsed;
}

void RequireWords(const Arguments& arguments, std::size_t least, std::size_t most) {
  const std::size_t n = arguments.words.size();
  if (n < least) throw UsageError("missing argument");
  if (n > most) throw UsageError("unexpected argument \"" + arguments.words[most] + "\"");
}

std::optional<Arguments> CommandArguments(const std::vector<std::string>& arguments,
                                          std::initializer_list<std::string_view> valued, std::size_t least,
                                          std::size_t most, std::string_view help, std::ostream& out) {
  Arguments parsed = ParseArguments(arguments, valued);
  if (parsed.help) {
    out << help;
    return std::nullopt;
  }
  RequireWords(parsed, least, most);
  return parsed;
}

}  // namespace xbtool
