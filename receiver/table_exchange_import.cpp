#include "receiver/table_exchange_import.h"

#include <cstdint>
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
  // The code's two characters as one number, kept beside the rest and compared at once,
  // since every record of the delivery is looked up among the destinations.
  std::uint16_t chars = 0;
};

// The first two characters of `code` as one number.
std::uint16_t CodeNumber(std::string_view code) {
  static_assert(common::tadima::kCodeWidth == sizeof(std::uint16_t));
  std::uint16_t number;
  std::memcpy(&number, code.data(), sizeof number);
  return number;
}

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
    out.push_back({&code, staging, nullptr, CodeNumber(code.code)});
  }
  return out;
}

// The destination of a record by its TABKEY, or nullptr when the receiver does not read
// its code.
Destination* Find(std::vector<Destination>& destinations, std::string_view tabkey) {
  if (tabkey.size() < common::tadima::kCodeWidth) return nullptr;
  const std::uint16_t code = CodeNumber(tabkey);
  for (Destination& d : destinations)
    if (d.chars == code) return &d;
  return nullptr;
}

// The unpacker of the record's code, or nullptr when the receiver does not read it.
Unpacker* UnpackerFor(std::vector<Destination>& destinations, std::string_view tabkey) {
  Destination* d = Find(destinations, tabkey);
  if (d == nullptr) return nullptr;
  if (!d->unpacker) d->unpacker = std::make_unique<Unpacker>(*d->code, *d->staging);
  return d->unpacker.get();
}

void Unpack(xbase::Query& tadi, std::vector<Destination>& destinations) {
  xbase::Field& key = tadi.FieldByName("TABKEY");
  xbase::Field& record = tadi.FieldByName("TABREC");
  if (key.DataType() == xbase::FieldType::kCharacter &&
      record.DataType() == xbase::FieldType::kCharacter) {
    // Every record of the delivery goes through here: both fields are read in place in
    // the file, with their blank padding, so that a slot lies in the text even where the
    // record's values end before it.
    const xbase::FieldDef& k = key.Def();
    const xbase::FieldDef& r = record.Def();
    auto text = [](const xbase::FieldDef& f, const std::uint8_t* bytes) {
      return std::string_view(reinterpret_cast<const char*>(bytes) + f.offset, f.length);
    };
    tadi.VisitRows([&](std::uint32_t recno, const std::uint8_t* bytes) {
      const std::string_view tabkey = text(k, bytes);
      if (Unpacker* u = UnpackerFor(destinations, tabkey)) u->Unpack(recno, tabkey, text(r, bytes));
    });
    return;
  }
  // A table-exchange file of other field types: its fields as text.
  for (tadi.First(); !tadi.Eof(); tadi.Next()) {
    const std::string tabkey = key.AsString();
    if (Unpacker* u = UnpackerFor(destinations, tabkey)) u->Unpack(tadi.RecNo(), tabkey, record.AsString());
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
