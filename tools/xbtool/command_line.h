#pragma once
// The arguments of one command: words, and options written --name VALUE or
// --name=VALUE. A wrong argument is a UsageError, which ends the run with status 2.
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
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

// A command's arguments, read with ParseArguments and RequireWords; nullopt when they ask
// for --help, which is then printed to `out`.
std::optional<Arguments> CommandArguments(const std::vector<std::string>& arguments,
                                          std::initializer_list<std::string_view> valued, std::size_t least,
                                          std::size_t most, std::string_view help, std::ostream& out);

}  // namespace xbtool
