#include "sender/tests/sender_company.h"

#include <fstream>
#include <functional>

#include "schema/company_database.h"
#include "sender/year99.h"
#include "xbase/table.h"

namespace sender::testing {

SenderCompany::SenderCompany(const std::filesystem::path& root, bool create) : root_(root) {
  session.Load(create ? schema::CreateCompany(root.string()) : AliasesFile().string());
}

namespace {

// Runs `use` on the table of the alias, open.
void WithTable(xbase::Session& session, common::Alias alias, std::string_view table,
               const std::function<void(xbase::Table&)>& use) {
  // The table lives only for this call, so `use` must not keep the reference it is given.
  xbase::Table t(session);
  t.SetDatabaseName(std::string(common::AliasName(alias)));
  t.SetTableName(std::string(table));
  t.Open();
  use(t);
  t.Close();
}

}  // namespace

void SenderCompany::SetParameter(const std::string& field, const std::string& value) {
  WithTable(session, common::Alias::kDitta, common::tables::kParameters, [&](xbase::Table& t) {
    // The edit applies to the first record, so the parameter table must already hold one.
    t.First();
    t.Edit();
    t.FieldByName(field).SetAsString(value);
    t.Post();
  });
}

void SenderCompany::AddRecords(common::Alias alias, std::string_view table, int n) {
  WithTable(session, alias, table, [&](xbase::Table& t) {
    for (int i = 0; i < n; ++i) {
      t.Append();
      t.Post();
    }
  });
}

void SenderCompany::SetRecords(common::Alias alias, std::string_view table, int n) {
  // Emptying comes first because AddRecords only appends; with `n` 0 the table is left empty.
  WithTable(session, alias, table, [](xbase::Table& t) { t.EmptyTable(); });
  AddRecords(alias, table, n);
}

int SenderCompany::Count(common::Alias alias, std::string_view table) {
  int n = 0;
  WithTable(session, alias, table, [&](xbase::Table& t) { n = static_cast<int>(t.RecordCount()); });
  return n;
}

void SenderCompany::FillStaging() {
  for (const common::TableEntry& t : common::Tables()) {
    // The record is added to those already there, so exactly one results only where the table was
    // empty.
    if (t.aliases.Has(common::Alias::kToAs400)) AddRecords(common::Alias::kToAs400, t.name, 1);
  }
}

void SenderCompany::SetDefaultCompany(const std::optional<std::string>& value) {
  // Opening truncates the file even for nullopt, and a value replaces the whole content, not just
  // its key.
  std::ofstream out(RegistryFile(), std::ios::binary | std::ios::trunc);
  if (value) out << "[software\\ombrix\\tessaron 6.0\\intestazione]\nDitta di Default=" << *value << "\n";
}

void SenderCompany::CreateYear99Files(const std::string& studio, const std::string& company,
                                      int leaveOut) {
  std::filesystem::remove_all(ProductRoot() / "archivi");
  const std::filesystem::path folder = ProductRoot() / "archivi" / studio / ("Ditta-" + company);
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < kYear99Files.size(); ++i) {
    // The default of -1 matches no index, so every file is made.
    if (static_cast<int>(i) == leaveOut) continue;
    // The file name is the list entry without its first character.
    std::ofstream(folder / std::string(kYear99Files[i].substr(1)), std::ios::binary) << "";
  }
}

}  // namespace sender::testing
