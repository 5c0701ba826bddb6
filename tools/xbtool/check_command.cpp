// xbtool check [ALIAS|DIR|TABLE]: one line for each problem (and note) found, then a
// summary; status 1 when any table has a problem.
#include <filesystem>
#include <optional>
#include <string_view>

#include "tools/xbtool/command_line.h"
#include "tools/xbtool/commands.h"
#include "tools/xbtool/progress_line.h"
#include "tools/xbtool/table_argument.h"
#include "tools/xbtool/xbtool.h"
#include "xbase/check/table_check.h"

namespace xbtool {
namespace {

constexpr std::string_view kHelp =
    "usage: xbtool check [ALIAS|DIR|TABLE]\n"
    "\n"
    "Checks every table of an alias or a directory (no argument: the current directory), or\n"
    "one table: the table file's header (record count against the file, last-update date,\n"
    "field layout), its end-of-file marker and deletion flags, the memo pointers of its\n"
    "records against its memo file, and its production index: the header's page count, the\n"
    "free-block list, and every tag's tree walked and compared with the records.\n"
    "\n"
    "Prints one line for each problem, naming the table and, where they apply, the tag,\n"
    "the index page and the record; lines marked \"note:\" are harmless. A long check shows\n"
    "its progress on standard error when that is a terminal. Every file is only read.\n"
    "Exit status: 0 every table is sound, 1 a problem was found, 2 bad usage.\n";

}  // namespace

int RunCheck(const std::vector<std::string>& arguments, Console& console) {
  const std::optional<Arguments> parsed = CommandArguments(arguments, {}, 0, 1, kHelp, console.out);
  // An empty result means the help text was printed, which counts as success.
  if (!parsed) return kSound;
  const std::vector<std::string> tables = ResolveTables(parsed->words.empty() ? "" : parsed->words[0]);

  // Stays empty unless standard error is a terminal. Its destructor wipes a line still drawn if an
  // exception leaves the loop.
  std::optional<ProgressLine> progress;
  if (console.progressOnTerminal) progress.emplace(console.err);
  xbase::check::TableCheckOptions options;
  // The options hold a plain pointer, so the progress line must live as long as they are used; it
  // is null when nothing is to be drawn.
  options.progress = progress ? &*progress : nullptr;

  std::size_t problems = 0, unsound = 0;
  for (const std::string& path : tables) {
    const xbase::check::TableCheck check = xbase::check::CheckTable(path, options);
    // On a terminal that shows both streams, the findings would otherwise run on from the progress
    // text.
    if (progress) progress->Clear();
    // Notes are printed here as well, so the totals come from check.problems and Sound(), not from
    // the number of lines.
    for (const xbase::check::Finding& f : check.findings) console.out << FormatFinding(f) << "\n";
    // Shows this table's findings before the possibly long check of the next one begins.
    console.out.flush();
    problems += check.problems;
    // Counts tables where problems counts findings: three tables, one of them with two problems,
    // end as "3 tables checked, 1 with problems (2 problems)".
    if (!check.Sound()) ++unsound;
  }
  const std::string counted = std::to_string(tables.size()) + (tables.size() == 1 ? " table" : " tables");
  if (unsound == 0)
    console.out << counted << " checked, all sound\n";
  else
    console.out << counted << " checked, " << unsound << " with problems (" << problems
                << (problems == 1 ? " problem" : " problems") << ")\n";
  return unsound == 0 ? kSound : kProblemFound;
}

}  // namespace xbtool
