// Registered handlers run when their query opens, with the run's context; the standard
// build gives every query a phase or the year-99 check opens a handler of its own.
#include "sender/export_hooks.h"

#include <gtest/gtest.h>

#include "sender/phases.h"
#include "sender/tests/export_run.h"
#include "tests/support/temp_dir.h"

namespace sender {
namespace {

TEST(ExportHooks, AnOpenedQueryRunsItsLatestHandlerWithTheRunsContext) {
  tessaron::test::TempDir dir;
  testing::SenderCompany company(dir.path());
  testing::ExportRun bench(company);
  SendContext& run = bench.run;
  FormQueries& form = bench.form;

  std::vector<std::string> calls;
  ExportHooks hooks;
  hooks.Register(&FormQueries::sql_clifor, [&](SendContext&, xbase::Query&) { calls.push_back("first"); });
  hooks.Register(&FormQueries::sql_clifor, [&](SendContext& context, xbase::Query& query) {
    EXPECT_EQ(&context, &run);
    EXPECT_EQ(&query, &form.sql_clifor);
    EXPECT_TRUE(query.Active());
    calls.push_back("clifor");
  });
  EXPECT_TRUE(hooks.Has(&FormQueries::sql_clifor));
  EXPECT_FALSE(hooks.Has(&FormQueries::sql_articoli));
  hooks.Attach(form, run);
  form.sql_articoli.Open();  // no handler: opens and does nothing more
  form.sql_clifor.Open();
  EXPECT_EQ(calls, std::vector<std::string>{"clifor"});
}

TEST(StandardExports, EveryQueryTheSendRunOpensHasItsExport) {
  ExportHooks standard = StandardExports();
  for (const Phase& phase : Phases()) {
    for (const PhaseQuery& q : phase.queries) EXPECT_TRUE(standard.Has(q.query)) << q.statement;
  }
  EXPECT_TRUE(standard.Has(Year99Query().query));
}

}  // namespace
}  // namespace sender
