/*
 * Builds small dBase tables on disk for tests. The constructor maps each alias to its own folder
 * and creates the parameter and customer tables; the other methods reopen a table by alias and
 * name through the shared session, fill or count it, and close it again. TADIMA00 exists only
 * after CreateInboundTableExchange has run.
 */
#include "receiver/tests/receiver_fixture.h"

#include <filesystem>

namespace receiver::testing {
namespace {

xbase::TableLayout Layout(xbase::DbfLevel level, std::vector<xbase::FieldDef> fields) {
  xbase::TableLayout layout;
  layout.level = level;
  layout.fields = std::move(fields);
  layout.ComputeOffsets();
  return layout;
}

xbase::FieldDef Text(const char* name, int width) {
  // Brace initialisation rejects narrowing from int, hence the cast; a width above 65535 would
  // wrap.
  return {name, xbase::FieldType::kCharacter, static_cast<std::uint16_t>(width), 0, 0};
}
xbase::FieldDef Number(const char* name, int width, int decimals) {
  return {name, xbase::FieldType::kNumeric, static_cast<std::uint16_t>(width),
          static_cast<std::uint8_t>(decimals), 0};
}

// Alias, then subfolder of the temporary directory. Separate folders let the local and the inbound
// MFANCF00 share a name.
const char* const kAliases[][2] = {
    {"KRV6DITTA", "ditta"},           {"KRV6DITTAFROMAS400", "fromas400"},
    {"KRV6TABCOMUNI", "tabcomuni"},   {"KRV6DITTECOMUNI", "dittecomuni"},
};

}  // namespace

CompanyFixture::CompanyFixture() {
  for (const auto& alias : kAliases) {
    std::filesystem::path folder = dir.path() / alias[1];
    std::filesystem::create_directories(folder);
    session.SetAlias(alias[0], folder.string());
  }
  // Level 7: TrasfPercRic is longer than ten characters.
  xbase::Table::Create(session.TablePath("KRV6DITTA", "TAB_PAR"),
                       Layout(xbase::DbfLevel::kDBase7,
                              {Text("TrasfPCPC", 1), Text("TrasfPercRic", 254)}));
  xbase::Table tabPar(session);
  tabPar.SetDatabaseName("KRV6DITTA");
  tabPar.SetTableName("TAB_PAR");
  tabPar.Open();
  // Posts a record with no field set, because SetParameters edits the first record and never
  // appends one.
  tabPar.Append();
  tabPar.Post();
  tabPar.Close();

  auto customers = Layout(xbase::DbfLevel::kDBase4, {Number("acodcf", 10, 0), Text("aragso", 30)});
  xbase::Table::Create(session.TablePath("KRV6DITTA", "MFANCF00"), customers);
  xbase::Table::Create(session.TablePath("KRV6DITTAFROMAS400", "MFANCF00"), customers);
}

void CompanyFixture::SetParameters(const std::string& trasfPCPC,
                                   const std::string& trasfPercRic) {
  xbase::Table t(session);
  t.SetDatabaseName("KRV6DITTA");
  t.SetTableName("TAB_PAR");
  t.Open();
  // Repeated calls overwrite this same record, so the last values win.
  t.First();
  t.Edit();
  t.FieldByName("TrasfPCPC").SetAsString(trasfPCPC);
  t.FieldByName("TrasfPercRic").SetAsString(trasfPercRic);
  t.Post();
  t.Close();
}

void CompanyFixture::AddInboundCustomers(int n) {
  xbase::Table t(session);
  t.SetDatabaseName("KRV6DITTAFROMAS400");
  t.SetTableName("MFANCF00");
  t.Open();
  // Codes restart at 1 on every call: calls with 3 and then 2 leave 1, 2, 3, 1, 2.
  for (int i = 1; i <= n; ++i) {
    t.Append();
    t.FieldByName("acodcf").SetAsInteger(i);
    t.FieldByName("aragso").SetAsString("Cliente " + std::to_string(i));
    t.Post();
  }
  t.Close();
}

void CompanyFixture::CreateInboundTableExchange(int records) {
  xbase::Table::Create(session.TablePath("KRV6DITTAFROMAS400", "TADIMA00"),
                       Layout(xbase::DbfLevel::kDBase4,
                              {Text("TABAN", 1), Text("TABKEY", 16), Text("TABREC", 239)}));
  xbase::Table t(session);
  t.SetDatabaseName("KRV6DITTAFROMAS400");
  t.SetTableName("TADIMA00");
  t.Open();
  // Keys count from 0, so 2 records get CL0 and CL1; with 0 the table exists but stays empty.
  // TABAN and TABREC are left unset.
  for (int i = 0; i < records; ++i) {
    t.Append();
    t.FieldByName("TABKEY").SetAsString("CL" + std::to_string(i));
    t.Post();
  }
  t.Close();
}

int CompanyFixture::CountRecords(const std::string& alias, const std::string& table) {
  xbase::Table t(session);
  // The alias decides which MFANCF00 is counted, the local or the inbound one.
  t.SetDatabaseName(alias);
  t.SetTableName(table);
  t.Open();
  int n = static_cast<int>(t.RecordCount());
  t.Close();
  return n;
}

}  // namespace receiver::testing
