/*
 * Describes how each master table's key is composed and gives keyed access to the central copies.
 * MasterOf picks a table's description; MasterKey uses it to compose keys from the records of an
 * open table, and MasterFile to open the central file on its index. A change runs as EditOrAppend,
 * then the caller's field writes, then Post with the same key.
 */
#include "tools/as400/master_files.h"

#include "base/names.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "xbase/error.h"

namespace as400 {
namespace {

std::string Text(const KeyFields& f, std::size_t i) { return f[i]->AsString(); }

std::string CustomerKeyOf(const KeyFields& f) { return common::CustomerKey(Text(f, 0), Text(f, 1)); }
std::string AddressKeyOf(const KeyFields& f) {
  return common::ShippingAddressKey(Text(f, 0), Text(f, 1), Text(f, 2));
}
std::string NoteKeyOf(const KeyFields& f) {
  return common::NoteKey(Text(f, 0), Text(f, 1), Text(f, 2));
}
std::string ArticleKeyOf(const KeyFields& f) { return common::ArticleKey(Text(f, 0), Text(f, 1)); }
std::string BarcodeKeyOf(const KeyFields& f) { return common::BarcodeKey(Text(f, 0), Text(f, 1)); }
std::string PriceListKeyOf(const KeyFields& f) {
  return common::PriceListKey(Text(f, 0), Text(f, 1), f[2]->AsInteger(), Text(f, 3), Text(f, 4));
}
// An article has one cost record, whatever deposit type a record names.
std::string CostKeyOf(const KeyFields& f) { return common::CostKey(Text(f, 0), Text(f, 1)); }
std::string StockKeyOf(const KeyFields& f) {
  return common::StockKey(Text(f, 0), Text(f, 1), Text(f, 2));
}

}  // namespace

const std::vector<MasterTable>& MasterTables() {
  // Each entry's key parts stand in the order its composing function reads them, and there may be
  // at most five, the size of KeyFields. The key field is also listed among the local-only fields,
  // so a record copy skips it and Post fills it. The vector is static, so references handed out by
  // MasterOf stay valid.
  static const std::vector<MasterTable> tables = {
      {"MFANCF00", {"atipcf", "acodcf"}, CustomerKeyOf, "key_U", {"atrasf", "key_U"}},
      {"MFINSP00", {"itipcf", "icodcf", "icospe"}, AddressKeyOf, "key_U", {"key_U"}},
      {"MFANNO00", {"itiacf", "icodcf", "icospe"}, NoteKeyOf, "Key_U", {"Key_U"}},
      {"MFARTI00",
       {"agrupp", "acodar"},
       ArticleKeyOf,
       "key_U",
       {"atrasr", "atraca", "atraca1", "key_U", "invmag"}},
      {"MFARBC00", {"btipre", "bbarco"}, BarcodeKeyOf, "keyb", {"key_u", "keyb"}},
      {"MFARLI00",
       {"lgrupp", "lcodar", "lcodli", "ltipcf", "lcftab"},
       PriceListKeyOf,
       "key_u",
       {"invmag", "key_u", "keyforart", "keyart"}},
      {"MFARCO00", {"sgrupp", "scodar"}, CostKeyOf, "key_U", {"key_U", "invmag"}},
      {"MFARSA00", {"sgrupp", "scodar", "scodde"}, StockKeyOf, "Key_U", {"Key_U", "InvMag"}},
  };
  return tables;
}

const MasterTable& MasterOf(std::string_view table) {
  for (const MasterTable& m : MasterTables())
    if (base::NameEquals(m.table, table)) return m;
  throw xbase::Error("'" + std::string(table) + "' is not a master file of the central system");
}

MasterKey::MasterKey(const MasterTable& master, xbase::Table& table) : compose_(master.compose) {
  // Slots past the table's own parts stay null; the composing function reads only the ones its
  // entry names, for instance two of the five for a customer.
  for (std::size_t i = 0; i < master.keyParts.size(); ++i)
    parts_[i] = &table.FieldByName(master.keyParts[i]);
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
  // The key is set here because the record copy leaves this field out; without it a later FindKey
  // would miss a newly appended record.
  keyField_->SetAsString(key);
  table_.Post();
}

}  // namespace as400
