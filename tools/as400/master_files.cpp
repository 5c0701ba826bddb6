#include "tools/as400/master_files.h"

#include "base/names.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "xbase/error.h"

namespace as400 {
namespace {

std::string Text(xbase::Table& t, std::string_view field) {
  return t.FieldByName(field).AsString();
}

std::string CustomerKeyOf(xbase::Table& t) {
  return common::CustomerKey(Text(t, "atipcf"), Text(t, "acodcf"));
}
std::string AddressKeyOf(xbase::Table& t) {
  return common::ShippingAddressKey(Text(t, "itipcf"), Text(t, "icodcf"), Text(t, "icospe"));
}
std::string NoteKeyOf(xbase::Table& t) {
  return common::NoteKey(Text(t, "itiacf"), Text(t, "icodcf"), Text(t, "icospe"));
}
std::string ArticleKeyOf(xbase::Table& t) {
  return common::ArticleKey(Text(t, "agrupp"), Text(t, "acodar"));
}
std::string BarcodeKeyOf(xbase::Table& t) {
  return common::BarcodeKey(Text(t, "btipre"), Text(t, "bbarco"));
}
std::string PriceListKeyOf(xbase::Table& t) {
  return common::PriceListKey(Text(t, "lgrupp"), Text(t, "lcodar"),
                              t.FieldByName("lcodli").AsInteger(), Text(t, "ltipcf"),
                              Text(t, "lcftab"));
}
// An article has one cost record, whatever deposit type a record names.
std::string CostKeyOf(xbase::Table& t) {
  return common::CostKey(Text(t, "sgrupp"), Text(t, "scodar"));
}
std::string StockKeyOf(xbase::Table& t) {
  return common::StockKey(Text(t, "sgrupp"), Text(t, "scodar"), Text(t, "scodde"));
}

}  // namespace

const std::vector<MasterTable>& MasterTables() {
  static const std::vector<MasterTable> tables = {
      {"MFANCF00", CustomerKeyOf, "key_U", {"atrasf", "key_U"}},
      {"MFINSP00", AddressKeyOf, "key_U", {"key_U"}},
      {"MFANNO00", NoteKeyOf, "Key_U", {"Key_U"}},
      {"MFARTI00", ArticleKeyOf, "key_U", {"atrasr", "atraca", "atraca1", "key_U", "invmag"}},
      {"MFARBC00", BarcodeKeyOf, "keyb", {"key_u", "keyb"}},
      {"MFARLI00", PriceListKeyOf, "key_u", {"invmag", "key_u", "keyforart", "keyart"}},
      {"MFARCO00", CostKeyOf, "key_U", {"key_U", "invmag"}},
      {"MFARSA00", StockKeyOf, "Key_U", {"Key_U", "InvMag"}},
  };
  return tables;
}

const MasterTable& MasterOf(std::string_view table) {
  for (const MasterTable& m : MasterTables())
    if (base::NameEquals(m.table, table)) return m;
  throw xbase::Error("'" + std::string(table) + "' is not a master file of the central system");
}

MasterFile::MasterFile(xbase::Session& session, std::string_view alias, const MasterTable& master)
    : master_(master), table_(session) {
  table_.SetDatabaseName(std::string(alias));
  table_.SetTableName(std::string(master.table));
  table_.SetIndexName(std::string(common::Table(master.table).index));
  table_.Open();
  keyField_ = &table_.FieldByName(master.keyField);
}

void MasterFile::EditOrAppend(std::string_view key) {
  if (table_.FindKey(key)) {
    table_.Edit();
  } else {
    table_.Append();
  }
}

void MasterFile::Post(std::string_view key) {
  keyField_->SetAsString(key);
  table_.Post();
}

}  // namespace as400
