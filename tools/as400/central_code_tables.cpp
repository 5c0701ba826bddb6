/*
 * Selects the code tables from the common catalogue and creates, checks, merges and delivers them.
 * PrepareCodeTables has to run before the merge and the delivery, which open the tables through
 * the central alias. CheckTableExchange changes nothing, so calling it before TakeTableExchange
 * reports a bad slot while the central rows are still untouched. Check and merge both pick their
 * records with ReadCode, so they work on the same set.
 */
#include "tools/as400/central_code_tables.h"

#include <filesystem>
#include <map>

#include "base/names.h"
#include "base/text.h"
#include "common/catalogue.h"
#include "common/field_copy.h"
#include "common/tadima_layout.h"
#include "common/tadima_unpack.h"
#include "schema/code_tables.h"
#include "schema/company_database.h"
#include "schema/delivery_code_tables.h"
#include "schema/layouts.h"
#include "tools/as400/central_files.h"
#include "tools/as400/record_copy.h"
#include "xbase/error.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400 {
namespace fs = std::filesystem;
namespace {

namespace tadima = common::tadima;
constexpr common::Alias kInbound = common::Alias::kFromAs400;

std::string TrimRight(std::string_view s) { return std::string(base::TrimRight(s)); }

// The characters of `slot` in a record as read (positions past the end are blank).
std::string SlotChars(const tadima::Slot& slot, const std::string& tabkey,
                      const std::string& tabrec) {
  std::string field = slot.area == tadima::Area::kKey ? tabkey : tabrec;
  // The text may be shorter than its area, and substr throws when it starts past the end; padding
  // to the full width makes every slot inside the area readable.
  field.resize(slot.area == tadima::Area::kKey ? tadima::kKeyWidth : tadima::kRecordWidth, ' ');
  return field.substr(slot.Offset(), slot.width);
}

// The layout of a record's code when the receiver reads it, else nullptr.
const tadima::TableCode* ReadCode(const std::string& tabkey) {
  // A key shorter than the code width is no error here: substr returns what there is and the
  // lookup decides.
  const tadima::TableCode* code = tadima::FindTableCode(tabkey.substr(0, tadima::kCodeWidth));
  return code && code->Read() ? code : nullptr;
}

}  // namespace

const std::vector<std::string_view>& CentralCodeTables() {
  // Built on the first call and kept for the life of the program.
  static const std::vector<std::string_view> tables = [] {
    std::vector<std::string_view> names;
    for (const common::TableEntry& e : common::Tables()) {
      // Names beginning with MF are record tables and TADIMA00 is the packed form, so what is left
      // of the inbound tables are the code tables: MFARTI00, for example, is left out although it
      // is inbound.
      const bool records = e.name.substr(0, 2) == "MF" || base::NameEquals(e.name, "TADIMA00");
      if (e.aliases.Has(kInbound) && !records) names.push_back(e.name);
    }
    return names;
  }();
  return tables;
}

void PrepareCodeTables(xbase::Session& session, const std::string& directory) {
  // Stays true only if not one code table exists. A single existing table clears it, and missing
  // ones are then created but left empty, since the generator's rows would also go into the tables
  // that already hold data.
  bool fresh = true;
  for (std::string_view table : CentralCodeTables()) {
    if (fs::exists(session.TablePath(kCentralAlias, table))) {
      fresh = false;
      continue;
    }
    schema::CreateTable(directory, schema::SchemaOf(table));
  }
  if (!fresh) return;
  // The generator writes its delivery's code tables into the inbound alias: here that
  // alias is the central directory. The packed copy it writes beside them is not kept.
  const std::string packed =
      (fs::path(directory) / schema::TableFileName(common::tables::kTableExchange)).string();
  schema::CreateTable(directory, schema::SchemaOf(common::tables::kTableExchange));
  // A session of its own, so that binding the inbound alias to the central directory does not
  // redirect that alias in the caller's session.
  xbase::Session seed;
  seed.SetAlias(common::AliasName(kInbound), directory);
  // The generator's call needs counts, but these rows are not part of a delivery and the numbers
  // are dropped.
  schema::gen::Counts counts;
  schema::gen::WriteInboundCodeTables(seed, counts);
  fs::remove(packed);
}

void CheckTableExchange(xbase::Table& tadima) {
  std::uint32_t recordNumber = 0;
  for (tadima.First(); !tadima.Eof(); tadima.Next()) {
    // Counted before any record is skipped, so the number in an error message is the record's
    // place in the whole table, not among the checked ones.
    ++recordNumber;
    const std::string tabkey = tadima.FieldByName("TABKEY").AsString();
    const std::string tabrec = tadima.FieldByName("TABREC").AsString();
    const tadima::TableCode* code = ReadCode(tabkey);
    if (!code) continue;
    for (const tadima::Slot& slot : code->slots) {
      if (slot.read == tadima::Read::kNotRead) continue;
      const std::string chars = SlotChars(slot, tabkey, tabrec);
      try {
        // The converted value is dropped; the call is made only for the error it throws on
        // characters that do not fit the slot.
        tadima::ConvertSlot(slot, chars);
      } catch (const xbase::Error& e) {
        throw xbase::Error("record " + std::to_string(recordNumber) + " (code " + code->code +
                           "), slot " + slot.Where() + " (" + slot.field + "): " + e.what());
      }
    }
  }
}

void TakeTableExchange(xbase::Session& session, xbase::Table& tadima) {
  struct Row {
    std::uint32_t recordNumber;
    std::string tabkey, tabrec;
  };
  // Per code, the last record of each key, in the order of their first arrival.
  std::map<const tadima::TableCode*, std::vector<Row>> rows;
  // Trimmed key to the row's index in rows[code]; the two maps have to be kept in step.
  std::map<const tadima::TableCode*, std::map<std::string, std::size_t>> byKey;
  std::uint32_t recordNumber = 0;
  for (tadima.First(); !tadima.Eof(); tadima.Next()) {
    Row row{++recordNumber, tadima.FieldByName("TABKEY").AsString(),
            tadima.FieldByName("TABREC").AsString()};
    const tadima::TableCode* code = ReadCode(row.tabkey);
    if (!code) continue;
    // The size before the push is the index a new key gets. With keys A, B, A the first two get 0
    // and 1; the third record finds A at 0 and replaces that row, leaving A with its last content,
    // then B.
    const auto [it, added] = byKey[code].emplace(TrimRight(row.tabkey), rows[code].size());
    if (added)
      rows[code].push_back(std::move(row));
    else
      rows[code][it->second] = std::move(row);
  }
  // A code without received records has no entry here, so its table is not touched.
  for (const auto& [code, received] : rows) {
    xbase::Table table(session);
    OpenTable(table, kCentralAlias, code->staging);
    const auto& keys = byKey[code];
    // Each central row is packed again to get the key it would have in TADIMA00, and goes if that
    // key was received. The loop relies on Delete leaving the table on the following row; a Next
    // after it would skip one.
    for (table.First(); !table.Eof();) {
      if (keys.count(TrimRight(schema::gen::PackDelivered(*code, table).tabkey)))
        table.Delete();
      else
        table.Next();
    }
    // Unpacking starts only when all old rows of the received keys are gone; otherwise the
    // deletion would also meet the new rows, which have the same keys.
    tadima::Unpacker unpack(*code, table);
    for (const Row& r : received) unpack.Unpack(r.recordNumber, r.tabkey, r.tabrec);
  }
}

// Rows are only appended, so the inbound tables must be empty on entry, as WriteDelivery makes
// them; otherwise the old rows would stay beside the new ones.
void DeliverCodeTables(xbase::Session& session, schema::gen::Counts& counts) {
  static constexpr std::string_view kFlag[] = {"trasf"};
  for (std::string_view name : CentralCodeTables()) {
    xbase::Table central(session), inbound(session);
    OpenTable(central, kCentralAlias, name);
    OpenTable(inbound, common::AliasName(kInbound), name);
    const common::FieldCopier copy = WholeRecordCopier(central, inbound, kFlag);
    // Taking the reference creates the entry, so an empty table is reported with 0 records.
    std::uint64_t& n = counts[std::string(common::Table(name).name)];
    for (central.First(); !central.Eof(); central.Next(), ++n) {
      inbound.Append();
      copy.Copy();
      inbound.Post();
    }
  }
  // Comes after the loop because it is handed no rows, only the session, whose staging tables are
  // filled by now.
  schema::gen::WriteTableExchange(session, counts);
}

}  // namespace as400
