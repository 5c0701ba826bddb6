#include "receiver/table_exchange_import.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/names.h"
#include "common/tadima_layout.h"
#include "common/tadima_unpack.h"
#include "receiver/run_context.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace receiver {
namespace {

using common::tadima::TableCode;
using common::tadima::Unpacker;

// The staging tables the import refills, in the order it empties them. TAB_BAN, TAB_ASE,
// TAB_SST and TAB_UMS are not among them: they are always used as delivered.
constexpr xbase::Table TDati_FromAs400::*kRefilled[] = {
    &TDati_FromAs400::tab_ageas, &TDati_FromAs400::tab_gruas, &TDati_FromAs400::tab_ideas,
    &TDati_FromAs400::tab_magas, &TDati_FromAs400::tab_claas, &TDati_FromAs400::tab_comas,
    &TDati_FromAs400::tab_catas, &TDati_FromAs400::tab_maras, &TDati_FromAs400::tab_linas,
    &TDati_FromAs400::tab_staas, &TDati_FromAs400::tab_ddtas, &TDati_FromAs400::tab_venas,
    &TDati_FromAs400::tab_docas, &TDati_FromAs400::tab_vetas, &TDati_FromAs400::Tab_T200as,
    &TDati_FromAs400::Tab_TCas,
};

// A read code with its staging table and, once a record of the code has come, its
// unpacker (made then, so that a staging table is only asked for its fields when a
// record needs them).
struct Destination {
  const TableCode* code;
  xbase::Table* staging;
  std::unique_ptr<Unpacker> unpacker;
  // The code's characters, kept beside the rest and compared in place, since every
  // record of the delivery is looked up among the destinations.
  std::array<char, common::tadima::kCodeWidth> chars{};
  bool Takes(std::string_view prefix) const {
    return std::memcmp(chars.data(), prefix.data(), chars.size()) == 0;
  }
};

std::vector<Destination> Destinations(const std::vector<xbase::Table*>& refilled) {
  std::vector<Destination> out;
  for (const TableCode& code : common::tadima::TableCodes()) {
    if (!code.Read()) continue;
    xbase::Table* staging = nullptr;
    for (xbase::Table* t : refilled)
      if (base::NameEquals(t->TableName(), code.staging)) staging = t;
    if (staging == nullptr)
      throw base::Error("the table-exchange code \"" + code.code + "\" unpacks into " +
                        code.staging + ", which the import does not refill");
    // A code of another width is not one any TABKEY starts with.
    if (code.code.size() != common::tadima::kCodeWidth) continue;
    out.push_back({&code, staging, nullptr});
    std::memcpy(out.back().chars.data(), code.code.data(), common::tadima::kCodeWidth);
  }
  return out;
}

// The destination of a record by its TABKEY, or nullptr when the receiver does not read
// its code.
Destination* Find(std::vector<Destination>& destinations, std::string_view tabkey) {
  if (tabkey.size() < common::tadima::kCodeWidth) return nullptr;
  const std::string_view code = tabkey.substr(0, common::tadima::kCodeWidth);
  for (Destination& d : destinations)
    if (d.Takes(code)) return &d;
  return nullptr;
}

// A field's text as AsString gives it; a character field's (TADIMA00 has no other) is
// read in place, since every record of the delivery goes through here.
std::string_view TextOf(const xbase::Field& field, std::string& copy) {
  if (field.DataType() == xbase::FieldType::kCharacter) return field.CharacterText();
  copy = field.AsString();
  return copy;
}

void Unpack(xbase::Query& tadi, std::vector<Destination>& destinations) {
  xbase::Field& key = tadi.FieldByName("TABKEY");
  xbase::Field& record = tadi.FieldByName("TABREC");
  std::string keyCopy, recordCopy;
  for (tadi.First(); !tadi.Eof(); tadi.Next()) {
    const std::string_view tabkey = TextOf(key, keyCopy);
    Destination* d = Find(destinations, tabkey);
    if (d == nullptr) continue;
    if (!d->unpacker) d->unpacker = std::make_unique<Unpacker>(*d->code, *d->staging);
    d->unpacker->Unpack(tadi.RecNo(), tabkey, TextOf(record, recordCopy));
  }
}

}  // namespace

void tadiAfterOpen(RunContext& run) {
  std::vector<xbase::Table*> refilled;
  for (xbase::Table TDati_FromAs400::*member : kRefilled)
    refilled.push_back(&(run.data.Dati_FromAs400.*member));
  auto closeAll = [&] {
    for (xbase::Table* t : refilled)
      if (t->state() == xbase::Table::State::kBrowse) t->Close();
    run.tadi.Close();
  };
  try {
    for (xbase::Table* t : refilled) {
      t->Open();
      t->EmptyTable();
    }
    std::vector<Destination> destinations = Destinations(refilled);
    Unpack(run.tadi, destinations);
  } catch (...) {
    closeAll();
    throw;
  }
  closeAll();
}

}  // namespace receiver
