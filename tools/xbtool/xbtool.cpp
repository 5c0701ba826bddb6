/*
 * Turns a command line into one call of a command and its outcome into an exit status. The first
 * argument is looked up in a table of names and functions, and the chosen function gets the rest
 * along with the console. Commands report failure by throwing; the exceptions become messages on
 * standard error here, so a command needs no error printing of its own for them.
 */
#include "tools/xbtool/xbtool.h"

#include <exception>
#include <string_view>

#include "tools/xbtool/command_line.h"
#include "tools/xbtool/commands.h"

namespace xbtool {
namespace {

constexpr std::string_view kUsage =
    "usage: xbtool COMMAND [ARGUMENTS]\n"
    "\n"
    "  check [ALIAS|DIR|TABLE]   check tables, their memo files and production indexes\n"
    "                            (no argument: the tables of the current directory)\n"
    "  reindex TABLE             rebuild every tag of a table's production index\n"
    "  dump TABLE [--fields A,B] [--where CONDITION]\n"
    "                            print a table's records as CSV\n"
    "  info TABLE                print a table's header, fields and tags\n"
    "\n"
    "A TABLE is a .DBF file (MFANCF00.DBF, or MFANCF00) or ALIAS:NAME with an alias of the\n"
    "aliases file (TESSARON_ALIASES, else aliases.ini beside xbtool or in the current\n"
    "directory). \"xbtool COMMAND --help\" describes a command.\n"
    "Exit status: 0 sound (or done), 1 a problem was found or the command failed, 2 bad usage.\n";

struct Command {
  std::string_view name;
  int (*run)(const std::vector<std::string>&, Console&);
};

// A new command needs its entry here and its lines in kUsage, which is not built from this table.
constexpr Command kCommands[] = {
    {"check", RunCheck}, {"reindex", RunReindex}, {"dump", RunDump}, {"info", RunInfo}};

}  // namespace

int RunXbtool(const std::vector<std::string>& arguments, Console& console) {
  if (arguments.empty()) {
    console.err << kUsage;
    return kBadUsage;
  }
  const std::string& name = arguments[0];
  if (name == "--help" || name == "-h" || name == "help") {
    // "help dump" runs again as "dump --help", so each command's help text is kept in one place.
    if (arguments.size() > 1 && name == "help") return RunXbtool({arguments[1], "--help"}, console);
    console.out << kUsage;
    return kSound;
  }
  for (const Command& command : kCommands) {
    if (command.name != name) continue;
    try {
      return command.run({arguments.begin() + 1, arguments.end()}, console);
    } catch (const UsageError& e) {
      // Output already written goes out before the message, which keeps the two in order when both
      // streams end in the same place.
      console.out.flush();
      console.err << "xbtool " << name << ": " << e.what() << " (see \"xbtool " << name << " --help\")\n";
      // A UsageError ends with 2 and points to the help; other exceptions end with 1 below.
      return kBadUsage;
    } catch (const std::exception& e) {
      console.out.flush();
      console.err << "xbtool " << name << ": " << e.what() << "\n";
      return kProblemFound;
    }
  }
  console.err << "xbtool: unknown command \"" << name << "\"\n\n" << kUsage;
  return kBadUsage;
}

}  // namespace xbtool
