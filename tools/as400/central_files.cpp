/*
 * Sets up the central directory and keeps the cycle log. The CentralFiles constructor binds the
 * alias and creates only what is absent, so it must run before anything opens a table through
 * kCentralAlias, and running it again leaves existing data alone. Between cycles the counters live
 * only in the log: Last reads them back, the cycle advances them and Log appends the result as a
 * new record.
 */
#include "tools/as400/central_files.h"

#include <filesystem>

#include "schema/company_database.h"
#include "schema/layout_spec.h"
#include "schema/layouts.h"
#include "tools/as400/central_code_tables.h"
#include "xbase/error.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400 {
namespace fs = std::filesystem;
namespace {

// The two record counts are numeric fields of twelve digits, so Last and Log pass them through
// currency values; the other fields are plain integers.
constexpr std::string_view kLogFields =
    "cycle:int parties:int articles:int documents:int received:N12.0 delivered:N12.0";

}  // namespace

void OpenTable(xbase::Table& t, std::string_view alias, std::string_view table) {
  t.SetDatabaseName(std::string(alias));
  t.SetTableName(std::string(table));
  t.Open();
}

const std::vector<std::string_view>& CentralTables() {
  static const std::vector<std::string_view> tables = {
      "MFANCF00", "MFINSP00", "MFANNO00", "MFARTI00", "MFARBC00", "MFARLI00",
      "MFARCO00", "MFARSA00", "MFFBTE00", "MFFBDE00", "MFFBTC00", "MFRIFA00",
      "MFRIAL00", "MFRISC00", "MFORTE00", "MFORDE00", "MFORTC00"};
  return tables;
}

CentralFiles::CentralFiles(xbase::Session& session, std::string directory)
    : session_(session), directory_(std::move(directory)) {
  // With an error code create_directories does not throw, and a directory that already exists is
  // no error, so only a real failure reaches the exception below.
  std::error_code ec;
  fs::create_directories(directory_, ec);
  if (ec) throw xbase::Error("cannot create directory '" + directory_ + "': " + ec.message());
  // Has to precede the checks below, since TablePath resolves the alias to the directory.
  session_.SetAlias(kCentralAlias, directory_);
  // Each table is tested by itself, so a directory that holds only some of them is completed
  // without emptying the others.
  for (std::string_view table : CentralTables())
    if (!fs::exists(session_.TablePath(kCentralAlias, table)))
      schema::CreateTable(directory_, schema::SchemaOf(table));
  PrepareCodeTables(session_, directory_);
  if (!fs::exists(session_.TablePath(kCentralAlias, kCycleLog)))
    xbase::Table::Create((fs::path(directory_) / schema::TableFileName(kCycleLog)).string(),
                         schema::ParseLayout(kCycleLog, kLogFields));
}

CycleState CentralFiles::Last() const {
  xbase::Table log(session_);
  OpenTable(log, kCentralAlias, kCycleLog);
  CycleState state;
  // Every record overwrites the one before, so the last in the log remains; an empty log leaves
  // the zeros of CycleState.
  for (log.First(); !log.Eof(); log.Next()) {
    state.cycle = log.FieldByName("cycle").AsInteger();
    state.parties = log.FieldByName("parties").AsInteger();
    state.articles = log.FieldByName("articles").AsInteger();
    state.documents = log.FieldByName("documents").AsInteger();
    // Undoes the scaling done in Log: a count of 1500 is stored through 1500 * kCurrencyScale and
    // comes back as 1500.
    state.received = log.FieldByName("received").AsCurrency() / xbase::kCurrencyScale;
    state.delivered = log.FieldByName("delivered").AsCurrency() / xbase::kCurrencyScale;
  }
  return state;
}

void CentralFiles::Log(const CycleState& state) const {
  xbase::Table log(session_);
  OpenTable(log, kCentralAlias, kCycleLog);
  log.Append();
  log.FieldByName("cycle").SetAsInteger(state.cycle);
  // The running totals have 64 bits in memory but 32 in the log, so they must stay within
  // 2147483647 to be read back unchanged.
  log.FieldByName("parties").SetAsInteger(static_cast<std::int32_t>(state.parties));
  log.FieldByName("articles").SetAsInteger(static_cast<std::int32_t>(state.articles));
  log.FieldByName("documents").SetAsInteger(static_cast<std::int32_t>(state.documents));
  log.FieldByName("received").SetAsCurrency(state.received * xbase::kCurrencyScale);
  log.FieldByName("delivered").SetAsCurrency(state.delivered * xbase::kCurrencyScale);
  log.Post();
  log.Close();
}

}  // namespace as400
