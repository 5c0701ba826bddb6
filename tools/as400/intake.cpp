/*
 * Loads one cycle's outbound staging records into the central system's files. Constructing
 * Outbound opens the staging and central tables, builds the copiers and looks up the key fields,
 * so a malformed table throws before a record moves. TakeInto then runs over them: master records
 * are merged by key, the kept tables are appended, document lines also move the StockBook, and the
 * counted table only adds to the totals. The Received it returns carries the counts, keys and
 * record numbers the later steps work from. Empty is a separate last step that clears the staging
 * side.
 */
#include "tools/as400/intake.h"

#include <optional>

#include "base/names.h"
#include "common/catalogue.h"
#include "common/field_copy.h"
#include "tools/as400/central_code_tables.h"
#include "tools/as400/central_files.h"
#include "tools/as400/master_files.h"
#include "tools/as400/record_copy.h"
#include "tools/as400/stock_book.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace as400 {
namespace {

namespace gen = schema::gen;

// Kept as they come: the central system's own copies of the sender's documents,
// invoice summaries and orders.
constexpr std::string_view kKeptTables[] = {"MFFBTE00", "MFFBDE00", "MFFBTC00",
                                            "MFRIFA00", "MFRIAL00", "MFRISC00",
                                            "MFORTE00", "MFORDE00", "MFORTC00"};
// Only counted: the customer summaries the sender never fills.
constexpr std::string_view kCountedTables[] = {"MFRICF00"};
// The master tables the sender sends.
constexpr std::string_view kSentMasters[] = {"MFANCF00", "MFINSP00", "MFANNO00",
                                             "MFARTI00", "MFARBC00", "MFARLI00"};

// Runs `check` on an outbound table; an error of the layer, which names what is wrong,
// is passed on with the table it came from.
template <typename Check>
auto Checked(std::string_view table, Check check) {
  // The deduced return type lets one wrapper serve checks that build an object and checks that
  // return nothing. Only xbase::Error is rewrapped; other exceptions pass through unchanged.
  try {
    return check();
  } catch (const xbase::Error& e) {
    throw xbase::Error("outbound staging table " + std::string(table) + ": " + e.what());
  }
}

void OpenOutbound(xbase::Table& t, std::string_view table) {
  Checked(table, [&] { OpenTable(t, common::AliasName(common::Alias::kToAs400), table); });
}

// A copier from an outbound table whose fields are checked: a table without a field the
// product's layout has is malformed.
common::FieldCopier CheckedCopier(xbase::Table& from, xbase::Table& to, std::string_view table,
                                  std::span<const std::string_view> leaveOut = {}) {
  return Checked(table, [&] { return WholeRecordCopier(from, to, leaveOut); });
}

// The fields of a document line that move the central stock, looked up once for the run.
struct LineFields {
  explicit LineFields(xbase::Table& l)
      : group(l.FieldByName("dgrupp")),
        code(l.FieldByName("dcodar")),
        deposit(l.FieldByName("dcodde")),
        signs(l.FieldByName("dsegca")),
        quantity(l.FieldByName("dqtamo")) {}
  xbase::Field &group, &code, &deposit, &signs, &quantity;
};

}  // namespace

struct Outbound::Tables {
  struct Master {
    xbase::Table from;
    MasterFile to;
    common::FieldCopier copy;
    MasterKey key;
    // Members initialise in declaration order: `copy` calls Open, which opens `from`, and only
    // then can `key` look up its fields there. Moving `key` above `copy` would search a table that
    // is not open yet.
    Master(xbase::Session& s, std::string_view table)
        : from(s),
          to(s, kCentralAlias, MasterOf(table)),
          copy(Open(from, to, table)),
          key(Checked(table, [&] { return MasterKey(to.master(), from); })) {}
    static common::FieldCopier Open(xbase::Table& from, MasterFile& to, std::string_view table) {
      OpenOutbound(from, table);
      return CheckedCopier(from, to.table(), table, to.master().localOnly);
    }
  };
  struct Kept {
    xbase::Table from, to;
    common::FieldCopier copy;
    Kept(xbase::Session& s, std::string_view table) : from(s), to(s), copy(Open(from, to, table)) {}
    static common::FieldCopier Open(xbase::Table& from, xbase::Table& to, std::string_view table) {
      OpenOutbound(from, table);
      OpenTable(to, kCentralAlias, table);
      return CheckedCopier(from, to, table);
    }
  };

  explicit Tables(xbase::Session& s) : session(s), tadima(s) {
    // Each pair sits behind its own pointer because MasterKey holds Field pointers and MasterFile
    // cannot be copied or moved; growing the vector must not relocate them.
    for (std::string_view t : kSentMasters) masters.push_back(std::make_unique<Master>(s, t));
    for (std::string_view t : kKeptTables) kept.push_back(std::make_unique<Kept>(s, t));
    for (std::string_view t : kCountedTables) {
      counted.push_back(std::make_unique<xbase::Table>(s));
      OpenOutbound(*counted.back(), t);
    }
    OpenOutbound(tadima, "TADIMA00");
    Checked("TADIMA00", [&] { CheckTableExchange(tadima); });
  }

  xbase::Session& session;
  xbase::Table tadima;  // the code tables, packed
  std::vector<std::unique_ptr<Master>> masters;
  std::vector<std::unique_ptr<Kept>> kept;
  std::vector<std::unique_ptr<xbase::Table>> counted;
};

const std::vector<std::string>& KeysOf(const KeyLists& keys, const std::string& table) {
  static const std::vector<std::string> none;
  auto it = keys.find(table);
  return it == keys.end() ? none : it->second;
}

Outbound::Outbound(xbase::Session& session) : tables_(std::make_unique<Tables>(session)) {}
// Defined here because unique_ptr needs the complete Tables type to destroy it, and the header
// only declares that type.
Outbound::~Outbound() = default;

Received Outbound::TakeInto(StockBook& stock) {
  Received r;
  for (auto& m : tables_->masters) {
    const std::string table(m->to.master().table);
    std::uint64_t& n = r.records[table];
    std::vector<std::string>& keys = r.keys[table];
    auto& places = r.places[table];
    for (m->from.First(); !m->from.Eof(); m->from.Next(), ++n) {
      std::string key = m->key();
      m->to.EditOrAppend(key);
      m->copy.Copy();
      m->to.Post(key);
      // A key staged twice counts as two records in `n` but edits one central record, leaving the
      // later values. `emplace` succeeds only the first time, so `keys` lists it once. RecNo is
      // read after Post, when the record is in the file.
      if (places.emplace(key, m->to.table().RecNo()).second) keys.push_back(std::move(key));
    }
  }
  for (auto& k : tables_->kept) {
    std::uint64_t& n = r.records[std::string(common::Table(k->from.TableName()).name)];
    std::optional<LineFields> lines;
    if (base::NameEquals(k->from.TableName(), "MFFBDE00")) lines.emplace(k->from);
    for (k->from.First(); !k->from.Eof(); k->from.Next(), ++n) {
      // Appended without a key search, unlike the masters: these tables gain a record for each one
      // staged.
      k->to.Append();
      k->copy.Copy();
      k->to.Post();
      if (!lines) continue;
      gen::Article article;
      article.group = lines->group.AsString();
      // AsCurrency gives a fixed-point value; dividing by the scale returns the whole number, so
      // with four decimals code 1234 is read as 12340000 and becomes 1234 again. The quantity
      // below stays in fixed point, as StockBook adds it to fields read the same way.
      article.code = lines->code.AsCurrency() / xbase::kCurrencyScale;
      stock.Move(article, lines->deposit.AsInteger(), lines->signs.AsString(),
                 lines->quantity.AsCurrency());
    }
  }
  for (auto& t : tables_->counted)
    r.records[std::string(common::Table(t->TableName()).name)] = t->RecordCount();
  r.records["TADIMA00"] = tables_->tadima.RecordCount();
  TakeTableExchange(tables_->session, tables_->tadima);
  return r;
}

void Outbound::Empty() {
  for (auto& m : tables_->masters) m->from.EmptyTable();
  for (auto& k : tables_->kept) k->from.EmptyTable();
  for (auto& t : tables_->counted) t->EmptyTable();
  tables_->tadima.EmptyTable();
}

}  // namespace as400
