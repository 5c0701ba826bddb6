#pragma once
// The arguments of one command: words, and options written --name VALUE or
// --name=VALUE. A wrong argument is a UsageError, which ends the run with status 2.
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xbtool {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Arguments {
  std::vector<std::string> words;
  std::map<std::string, std::string> options;  // by name without the dashes
  bool help = false;                           // --help or -h
};

// `valued` names the options the command takes, each with a value. After "--" every
// argument is a word. Throws UsageError for an unknown option or an option without its
// value.
Arguments ParseArguments(const std::vector<std::string>& arguments,
                         std::initializer_list<std::string_view> valued);

// Throws UsageError unless there are between `least` and `most` words.
void RequireWords(const Arguments& arguments, std::size_t least, std::size_t most);

}  // namespace xbtool
