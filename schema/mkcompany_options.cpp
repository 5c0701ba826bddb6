/*
 * Turns the arguments after the program name into a MkcompanyOptions in one left-to-right pass. A
 * bad command line is not thrown or printed: the first problem becomes the error text and ends the
 * pass, so a caller must look at help and error before it uses the other fields. Numeric options
 * go through WholeNumber, which checks form and range together.
 */
#include "schema/mkcompany_options.h"

#include <charconv>
#include <limits>
#include <optional>

#include "schema/company_generator.h"

namespace schema {

const char* const kMkcompanyUsage =
    "usage: mkcompany DIRECTORY [--demo] [--scale N] [--seed N]\n"
    "Creates a company database in DIRECTORY (new or empty) with its aliases.ini.\n"
    "  --demo       a generated company with an inbound delivery, ready for a receiver run\n"
    "  --scale N    a generated company of size N (1 to 10000000) with an inbound delivery\n"
    "  --seed N     the generator's seed (0 or more, default 1)\n"
    "  --help       prints this text\n";

namespace {

// The whole of `text` as a decimal number of at least `min`, else nullopt.
std::optional<std::uint64_t> WholeNumber(const std::string& text, std::uint64_t min,
                                         std::uint64_t max) {
  std::uint64_t n = 0;
  const char* end = text.data() + text.size();
  auto [stop, ec] = std::from_chars(text.data(), end, n);
  // std::from_chars accepts no sign, blank or prefix for an unsigned number, so "-5" and " 5" fail
  // at once, "12x" stops short of the end, and a number beyond 64 bits sets ec.
  if (text.empty() || ec != std::errc() || stop != end || n < min || n > max) return std::nullopt;
  return n;
}

}  // namespace

MkcompanyOptions ParseMkcompanyOptions(const std::vector<std::string>& args) {
  MkcompanyOptions o;
  // Keeps the first message only, since the code after a failed check may still run to the end of
  // its pass.
  auto fail = [&o](std::string message) {
    if (o.error.empty()) o.error = std::move(message);
  };
  bool optionsEnded = false;  // after "--" every argument is a directory
  for (std::size_t i = 0; i < args.size() && o.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    // A single dash does not make an option, so "-x" is taken as a directory. An empty argument on
    // its own leaves the directory unset and ends in "no directory given".
    if (optionsEnded || arg.rfind("--", 0) != 0) {
      if (!o.directory.empty())
        fail("more than one directory given: \"" + o.directory + "\" and \"" + arg + "\"");
      o.directory = arg;
      continue;
    }
    std::string name = arg, value;
    bool hasValue = false;
    if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
      name = arg.substr(0, eq);
      value = arg.substr(eq + 1);
      hasValue = true;
    }
    if (name == "--help" || name == "--demo") {
      if (hasValue) fail("option " + name + " takes no value (given \"" + value + "\")");
      (name == "--help" ? o.help : o.demo) = true;
      continue;
    }
    if (name != "--scale" && name != "--seed") {
      fail("unknown option \"" + arg + "\"");
      continue;
    }
    if (!hasValue) {
      if (i + 1 >= args.size()) {
        fail("option " + name + " needs a value: " + name + " N");
        continue;
      }
      // The next argument is consumed whatever it looks like: "--scale --demo" reports "--demo" as
      // a bad number.
      value = args[++i];
    }
    if (name == "--scale") {
      const auto n = WholeNumber(value, 1, kMaxScale);
      if (!n)
        fail("option --scale needs a whole number from 1 to " + std::to_string(kMaxScale) +
             ", not \"" + value + "\"");
      else o.scale = static_cast<int>(*n), o.fill = true;
    } else {
      const auto n = WholeNumber(value, 0, std::numeric_limits<std::uint64_t>::max());
      if (!n) fail("option --seed needs a whole number of 0 or more, not \"" + value + "\"");
      else o.seed = *n;
    }
  }
  if (o.error.empty() && !o.help && o.directory.empty()) fail("no directory given");
  return o;
}

}  // namespace schema
