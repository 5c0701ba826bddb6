// senddata.exe itself under the real window manager (Wine in CI): started with "A" on a
// created company, it shows its window, runs by itself three seconds later, empties the
// staging tables of the phases, starts no tool and ends with status 0.
#include <windows.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "common/catalogue.h"
#include "platform/command_line.h"
#include "platform/env.h"
#include "sender/tests/sender_company.h"
#include "tests/support/temp_dir.h"

namespace sender {
namespace {

std::filesystem::path ExecutableDirectory() {
  char path[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path();
}

TEST(SenddataProgram, AnAutomaticRunEmptiesTheStagingTablesAndEnds) {
  tessaron::test::TempDir dir;
  testing::SenderCompany company(dir.path() / "co");
  company.FillStaging();
  ASSERT_TRUE(SetEnvironmentVariableA("TESSARON_ALIASES", company.AliasesFile().string().c_str()));
  const std::string program = (ExecutableDirectory().parent_path() / "senddata.exe").string();
  std::unique_ptr<platform::Env> env = platform::Env::Create(platform::Settings{});
  platform::ProcessOutcome outcome =
      env->RunAndWait(platform::JoinCommandLine(program, {"A"}), dir.path().string());
  ASSERT_TRUE(outcome.started) << outcome.error;
  EXPECT_EQ(outcome.exitCode, 0);
  namespace t = common::tables;
  for (std::string_view table : {t::kCustomers, t::kNotes, t::kArticles, t::kDocumentHeaders,
                                 t::kInvoiceSummaries, t::kTableExchange, t::kOrderHeaders}) {
    EXPECT_EQ(company.Count(common::Alias::kToAs400, table), 0) << table;
  }
  EXPECT_EQ(company.Count(common::Alias::kToAs400, t::kCustomerSummaries), 1);
}

}  // namespace
}  // namespace sender
