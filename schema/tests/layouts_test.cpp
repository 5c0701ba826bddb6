// The layouts agree with the exchange catalogue and the tables' field lists: every field
// a program reads or writes exists in the table with a type that fits its accessor
// kinds, every index a program selects is a tag of the table's .MDX, and every composed
// key field holds the longest key its parts can build.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "base/names.h"
#include "common/catalogue.h"
#include "common/keys.h"
#include "common/table_fields.h"
#include "schema/layouts.h"
#include "xbase/layout.h"

namespace schema {
namespace {

using common::Kind;
using xbase::FieldType;

// Returns null for an unknown name, so callers can report a missing field themselves. The pointer
// leads into the schema's own list and is valid as long as that list is unchanged.
const xbase::FieldDef* Field(const TableSchema& s, std::string_view name) {
  int i = s.layout.FindField(name);
  return i < 0 ? nullptr : &s.layout.fields[static_cast<std::size_t>(i)];
}

// Every kind through which the programs reach each field of a table (upper-case names).
std::map<std::string, std::set<Kind>> KindsByField(const common::TableFields& t) {
  // Upper-casing the name merges different spellings of a field into one entry, which gathers its
  // kinds from both lists. A field that is read as text in one place and as a number in another
  // ends up with both kinds.
  std::map<std::string, std::set<Kind>> kinds;
  for (const auto* list : {&t.copied, &t.other})
    for (const common::FieldUse& u : *list) kinds[xbase::UpperName(u.name)].insert(u.kind);
  return kinds;
}

// Numbers whose width the exchange itself fixes: bank codes of five digits, the size-row
// sequence digit of the table-exchange record.
bool FixedWidthNumber(std::string_view table, std::string_view field) {
  // Misfit excuses these fields from its rule of seven digits; its other rules still apply to
  // them.
  return (base::NameEquals(table, "TAB_BAN") &&
          (base::NameEquals(field, "abi") || base::NameEquals(field, "cab"))) ||
         (base::NameEquals(table, "t200") && base::NameEquals(field, "tcpro"));
}

// Why a field's type does not fit the kinds it is reached with; empty when it fits.
std::string Misfit(std::string_view table, const xbase::FieldDef& f,
                   const std::set<Kind>& kinds) {
  // The kinds are tested in the order number, date, text, and the first that applies decides. A
  // field reached both as a number and as text must therefore be numeric, and one reached as a
  // date and as text must be a date.
  const bool numeric = kinds.count(Kind::kCurrency) || kinds.count(Kind::kInteger) ||
                       kinds.count(Kind::kFloat);
  const bool isNumber = f.type == FieldType::kNumeric || f.type == FieldType::kFloat;
  if (numeric) {
    if (!isNumber) return "a number is stored in a non-numeric field";
    // One fractional use is enough to require four decimals, even if the field is also read as an
    // integer.
    const bool fraction = kinds.count(Kind::kCurrency) || kinds.count(Kind::kFloat);
    if (fraction && f.decimals < 4) return "fewer than four decimals for a fixed-point value";
    if (!fraction && f.decimals != 0) return "decimals on an integer field";
    // The whole digits are the width less the decimals and less one for the point, if there is
    // one. A width of 18 with 4 decimals leaves 18 - 4 - 1 = 13, and a width of 7 without decimals
    // just passes.
    if (f.length - f.decimals - (f.decimals ? 1 : 0) < 7 && !FixedWidthNumber(table, f.name))
      return "a code of 7 digits does not fit";
    return {};
  }
  if (kinds.count(Kind::kDate)) return f.type == FieldType::kDate ? "" : "a date field is not D";
  return f.type == FieldType::kCharacter ? "" : "a text field is not C";
}

TEST(Layouts, EveryCatalogueTableHasALayout) {
  // The two loops check both directions: a catalogue table without a layout fails in the first, a
  // layout without a catalogue entry in the second.
  for (const common::TableEntry& t : common::Tables()) EXPECT_NO_THROW(SchemaOf(t.name));
  for (const TableSchema& s : AllSchemas()) EXPECT_NE(common::FindTable(s.name), nullptr) << s.name;
}

TEST(Layouts, EveryFieldAProgramReachesExistsWithAFittingType) {
  for (const common::TableEntry& t : common::Tables()) {
    const TableSchema& s = SchemaOf(t.name);
    // The names arrive in upper case, so the lookup depends on FindField ignoring case.
    for (const auto& [name, kinds] : KindsByField(common::FieldsOf(t.name))) {
      const xbase::FieldDef* f = Field(s, name);
      // A missing field is reported and skipped, so the null pointer is not used below and the
      // remaining fields are still checked.
      if (f == nullptr) {
        ADD_FAILURE() << t.name << "." << name << " is missing";
        continue;
      }
      EXPECT_EQ(Misfit(t.name, *f, kinds), "") << t.name << "." << f->name;
    }
  }
}

TEST(Layouts, NoFieldThatNoProgramReaches) {
  for (const TableSchema& s : AllSchemas()) {
    // Just the names matter here, not the kinds. This is the reverse of the test above: together
    // they keep the layouts and the field lists equal, so a field added to one must be added to
    // the other.
    const auto kinds = KindsByField(common::FieldsOf(s.name));
    for (const xbase::FieldDef& f : s.layout.fields)
      EXPECT_TRUE(kinds.count(xbase::UpperName(f.name))) << s.name << "." << f.name;
  }
}

TEST(Layouts, EveryIndexAProgramSelectsIsATagOnTheFieldOfItsName) {
  for (const common::TableEntry& t : common::Tables()) {
    const TableSchema& s = SchemaOf(t.name);
    if (!t.index.empty()) {
      bool found = false;
      for (const TagDef& tag : s.tags) found = found || base::NameEquals(tag.tag, t.index);
      EXPECT_TRUE(found) << t.name << " has no tag " << t.index;
    }
    for (const TagDef& tag : s.tags) {
      // A tag bears the name of its field, apart from case, so selecting an index by name also
      // tells which field it orders.
      EXPECT_TRUE(base::NameEquals(tag.tag, tag.field)) << t.name << " tag " << tag.tag;
      EXPECT_NE(Field(s, tag.field), nullptr) << t.name << " tag " << tag.tag;
      // Ten characters is the limit for a tag name in an .MDX file.
      EXPECT_LE(tag.tag.size(), 10u) << t.name << " tag " << tag.tag;
    }
  }
}

TEST(Layouts, LongFieldNamesOnlyInLevel7Tables) {
  for (const TableSchema& s : AllSchemas()) {
    bool longName = false;
    for (const xbase::FieldDef& f : s.layout.fields) longName = longName || f.name.size() > 10;
    // The rule holds in both directions: a name of eleven characters or more requires level 7, and
    // a table without one must stay at level 4.
    EXPECT_EQ(s.layout.level, longName ? xbase::DbfLevel::kDBase7 : xbase::DbfLevel::kDBase4)
        << s.name;
  }
  // Makes sure that the level 7 side of the rule is met by at least one table.
  EXPECT_EQ(SchemaOf("TAB_PAR").layout.level, xbase::DbfLevel::kDBase7);
}

TEST(Layouts, StagingRecordOfTheTableExchangeHasItsFixedWidths) {
  const TableSchema& s = SchemaOf("TADIMA00");
  // The three widths add up to 1 + 16 + 239 = 256 characters.
  EXPECT_EQ(Field(s, "TABAN")->length, 1);
  EXPECT_EQ(Field(s, "TABKEY")->length, 16);
  EXPECT_EQ(Field(s, "TABREC")->length, 239);
}

// The longest text a field can give: its width in characters, or the digits of the
// largest whole number a numeric field holds.
struct Longest {
  // Holds a reference, so the schema must outlive this object.
  const TableSchema& s;
  std::string operator()(std::string_view name) const {
    const xbase::FieldDef* f = Field(s, name);
    // A misspelt field name in a case below stops the test with its name instead of leading to a
    // null pointer.
    if (f == nullptr) throw std::runtime_error("no field " + std::string(name));
    // The text is filled with letters, not blanks, so a key function that trims its parts cannot
    // shorten it. A width of 6 gives WWWWWW.
    if (f->type == FieldType::kCharacter) return std::string(f->length, 'W');
    // A numeric field of width 7 without decimals gives 9999999, and one of width 18 with 4
    // decimals gives thirteen nines.
    return std::string(f->length - f->decimals - (f->decimals ? 1 : 0), '9');
  }
  // Meant for numeric fields: the W text of a character field makes stoll throw. Up to 18 nines
  // fit into 64 bits, while 19 would be out of range and throw as well.
  std::int64_t Int(std::string_view name) const { return std::stoll((*this)(name)); }
};

struct KeyCase {
  // The table and field whose width is checked, and the function that composes the key from the
  // longest value of each part.
  const char* table;
  const char* field;
  std::function<std::string(const Longest&)> longest;
};

TEST(Layouts, ComposedKeyFieldsHoldTheirLongestComposition) {
  using namespace common;
  // The keys come from the same functions of common that build them elsewhere, so a change in how
  // a key is composed is measured here against the width of its field. A new composed key field
  // needs its own entry.
  const KeyCase cases[] = {
      {"MFANCF00", "key_U", [](const Longest& l) { return CustomerKey(l("atipcf"), l("acodcf")); }},
      {"MFINSP00", "key_U",
       [](const Longest& l) { return ShippingAddressKey(l("itipcf"), l("icodcf"), l("icospe")); }},
      {"MFANNO00", "Key_U",
       [](const Longest& l) { return NoteKey(l("itiacf"), l("icodcf"), l("icospe")); }},
      {"MFARTI00", "key_U", [](const Longest& l) { return ArticleKey(l("agrupp"), l("acodar")); }},
      {"MFARTI00", "invmag", [](const Longest& l) { return ArticleKey(l("agrupp"), l("acodar")); }},
      {"MFARBC00", "key_u",
       [](const Longest& l) {
         return BarcodeRecordKey(l("bgrupp"), l("bcodar"), l("btipre"), l("bcopri"));
       }},
      {"MFARBC00", "keyb", [](const Longest& l) { return BarcodeKey(l("btipre"), l("bbarco")); }},
      {"MFARLI00", "invmag", [](const Longest& l) { return ArticleKey(l("lgrupp"), l("lcodar")); }},
      {"MFARLI00", "key_u",
       [](const Longest& l) {
         return PriceListKey(l("lgrupp"), l("lcodar"), l.Int("lcodli"), l("ltipcf"), l("lcftab"));
       }},
      {"MFARLI00", "keyforart",
       [](const Longest& l) {
         return PriceListKeyForArticle(l("lgrupp"), l("lcodar"), l.Int("lcodli"), l("ltipcf"),
                                       l("lcftab"), l("lcopri"));
       }},
      {"MFARLI00", "keyart",
       [](const Longest& l) { return PriceListArticleKey(l("lgrupp"), l("lcodar"), l.Int("lcodli")); }},
      {"MFARCO00", "key_U",
       [](const Longest& l) { return CostKey(l("sgrupp"), l("scodar"), l("stipde")); }},
      {"MFARCO00", "invmag", [](const Longest& l) { return ArticleKey(l("sgrupp"), l("scodar")); }},
      {"MFARSA00", "Key_U",
       [](const Longest& l) { return StockKey(l("sgrupp"), l("scodar"), l("scodde")); }},
      {"MFARSA00", "InvMag", [](const Longest& l) { return ArticleKey(l("sgrupp"), l("scodar")); }},
      {"MFARST00", "key_u",
       [](const Longest& l) {
         return SizeColourStockKey(l("tgrupp"), l("tcodar"), l("tcodde"), l("trifri"), l("trifco"));
       }},
      {"MFFBTE00", "key_U",
       [](const Longest& l) { return DocumentKey(l("ftipdo"), l("faareg"), l("fnumre")); }},
      {"MFFBTE00", "clifor",
       [](const Longest& l) { return DocumentCustomerSupplier(l("ftipcf"), l("fclifo")); }},
      {"mffbte99", "key_U",
       [](const Longest& l) { return DocumentKey(l("ftipdo"), l("faareg"), l("fnumre")); }},
      {"MFFBDE00", "KEY_U",
       [](const Longest& l) { return DocumentKey(l("dtipdo"), l("daareg"), l("dnumre")); }},
      {"MFFBDE00", "KEYTC",
       [](const Longest& l) {
         return DocumentLineArticleKey(l("dtipdo"), l("daareg"), l("dnumre"), l("dgrupp"),
                                       l("dcodar"), l("dnumri"));
       }},
      {"MFFBTC00", "key_u",
       [](const Longest& l) {
         return SizeColourRecordKey(l("mtipdo"), l("maareg"), l("mnumre"), l("mnumri"),
                                    l("mrifri"), l("mrifco"));
       }},
      {"MFFBTC00", "KEYTC",
       [](const Longest& l) {
         return SizeColourRecordArticleKey(l("mtipdo"), l("maareg"), l("mnumre"), l("mgrupp"),
                                           l("mcodar"), l("mnumri"));
       }},
      {"MFRIFA00", "key_u",
       [](const Longest& l) {
         return InvoiceSummaryKey(l("taareg"), l("tnumdo"), l("tletdo"), l("tidedo"));
       }},
      {"MFRIAL00", "key_u",
       [](const Longest& l) { return VatRateKey(l("iaareg"), l("inumdo"), l("iletdo"), l("iidedo")); }},
      {"MFRISC00", "key_u",
       [](const Longest& l) {
         return DueDateKey(l("baareg"), l("bnumdo"), l("bletdo"), l("bidedo"), l("bnumra"));
       }},
      {"MFRICF00", "key_U",
       [](const Longest& l) {
         return CustomerSummaryKey(l("caareg"), l("ctipcf"), l("cclifo"), l("ccodfi"));
       }},
      {"TAB_BAN", "Key_Ban", [](const Longest& l) { return BankKey(l("abi"), l("cab")); }},
  };
  for (const KeyCase& c : cases) {
    const TableSchema& s = SchemaOf(c.table);
    const xbase::FieldDef* f = Field(s, c.field);
    // The field is dereferenced in the next check, so a missing one ends the test here.
    ASSERT_NE(f, nullptr) << c.table << "." << c.field;
    // The field may be wider than the longest key but not narrower, or the end of a long key would
    // not fit into it.
    EXPECT_GE(f->length, c.longest(Longest{s}).size()) << c.table << "." << c.field;
  }
}

TEST(Layouts, SameLayoutForTheArchiveCopies) {
  const std::pair<const char*, const char*> pairs[] = {
      {"MFFBTE00", "mffbte99"}, {"MFFBDE00", "mffbde99"}, {"MFFBTC00", "mffbtc99"}};
  for (auto [current, archive] : pairs) {
    const auto& a = SchemaOf(current).layout.fields;
    const auto& b = SchemaOf(archive).layout.fields;
    // The sizes must agree before the loop, which uses one index for both lists.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Fields are compared position by position and with their exact spelling, so the archive
      // copy must keep the order of the current table too.
      EXPECT_EQ(a[i].name, b[i].name);
      EXPECT_EQ(a[i].length, b[i].length);
    }
  }
}

}  // namespace
}  // namespace schema
