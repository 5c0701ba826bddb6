// The note after a stopped run: where, what the step wrote before the error, and which
// steps before it kept their records, their numbers run together where they follow on.
#include "shell/run_summary.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(StoppedRunNote, SaysWhereWhatStaysAndWhichStepsBeforeKeptTheirRecords) {
  struct Case {
    StoppedRun stopped;
    std::string note;
  };
  const Case cases[] = {
      {{"operation 5 \"Listini Articoli\"", {{"added", 12}, {"changed", 3}}, "operation",
        {1, 2, 3, 4}, "records"},
       "run stopped by an error in operation 5 \"Listini Articoli\" (12 added, 3 changed before "
       "the error stay); operations 1 to 4 kept their records"},
      {{"operation 1 \"Anagrafica Clienti e Fornitori\"", {{"added", 0}, {"changed", 0}},
        "operation", {}, "records"},
       "run stopped by an error in operation 1 \"Anagrafica Clienti e Fornitori\" (0 added, 0 "
       "changed before the error stay); no operation ran before it"},
      {{"phase 2 \"Anagrafica Articoli\"", {{"staged", 4}, {"flagged", 2}}, "phase", {1},
        "staged and flagged records"},
       "run stopped by an error in phase 2 \"Anagrafica Articoli\" (4 staged, 2 flagged before "
       "the error stay); phase 1 kept its staged and flagged records"},
      {{"the year-99 pass", {}, "phase", {1, 2, 3, 5, 6}, "records"},
       "run stopped by an error in the year-99 pass; phases 1 to 3, 5 to 6 kept their records"},
      {{"x", {}, "phase", {2, 4, 6}, "records"},
       "run stopped by an error in x; phases 2, 4, 6 kept their records"},
  };
  for (const Case& c : cases) EXPECT_EQ(StoppedRunNote(c.stopped), c.note);
}

}  // namespace
}  // namespace shell
