/*
 * Checks the table catalogue and the per-table field lists, against each other and against fixed
 * samples. FindTable answers an unknown name with null and Table with a base::Error, while
 * FieldsOf gives the copied and other fields of one table. The loops over Tables() and
 * AllTableFields() take in new entries by themselves, whereas the literal counts, aliases and
 * index names must be changed along with the lists they pin.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/error.h"
#include "base/names.h"
#include "common/catalogue.h"
#include "common/table_fields.h"

namespace common {
namespace {

TEST(Catalogue, FindsTablesInAnyLetterCase) {
  // ASSERT, because the next line dereferences the pointer: a failed lookup has to end the test
  // here.
  ASSERT_NE(FindTable("mfancf00"), nullptr);
  EXPECT_EQ(FindTable("mfancf00")->name, "MFANCF00");
  EXPECT_EQ(FindTable("ID_REG")->name, "id_reg");
  EXPECT_EQ(FindTable("MFFBTE99")->name, "mffbte99");
  EXPECT_EQ(FindTable("NOPE00"), nullptr);
  try {
    Table("NOPE00");
    FAIL();
  } catch (const base::Error& e) {
    EXPECT_NE(std::string(e.what()).find("NOPE00"), std::string::npos);
  }
}

TEST(Catalogue, EveryTableLivesInItsHomeAlias) {
  std::set<std::string> names;
  for (const TableEntry& t : Tables()) {
    EXPECT_TRUE(t.aliases.Has(t.home)) << t.name;
    // insert gives false for a name already in the set. A table is found by name alone, so a name
    // may stand only once.
    EXPECT_TRUE(names.insert(std::string(t.name)).second) << "twice: " << t.name;
  }
}

TEST(Catalogue, StagingAliasesOfTheExchange) {
  const TableEntry& cost = Table("MFARCO00");
  EXPECT_TRUE(cost.aliases.Has(Alias::kFromAs400));
  EXPECT_FALSE(cost.aliases.Has(Alias::kToAs400));
  const TableEntry& orders = Table("MFORTE00");
  EXPECT_FALSE(orders.aliases.Has(Alias::kFromAs400));
  EXPECT_TRUE(orders.aliases.Has(Alias::kToAs400));
  EXPECT_EQ(orders.flagField, "oktra");
  EXPECT_TRUE(Table("MFRISC00").aliases.Has(Alias::kFromAs400Doc));
  EXPECT_EQ(Table("TAB_PAG").home, Alias::kTabComuni);
  EXPECT_EQ(Table("TAB_SST").home, Alias::kDitteComuni);
  EXPECT_EQ(Table("MFANNO00").index, "Key_U");
  EXPECT_EQ(Table("MFARBC00").index, "keyb");
}

TEST(Catalogue, AliasNamesInTheSendersOrder) {
  std::string joined;
  for (Alias a : kAllAliases) joined += std::string(AliasName(a)) + " ";
  EXPECT_EQ(joined,
            "KRV6DITTA KRV6ARCHIVI KRV6DITTAFROMAS400 KRV6DITTAFROMAS400DOC KRV6DITTATEMP "
            "KRV6DITTATOAS400 KRV6DITTECOMUNI KRV6TABCOMUNI KRV6USERS ");
}

TEST(TableFields, EveryCatalogueTableHasItsFieldListAndBack) {
  // The two loops close the circle: a table without a field list fails the first, a field list
  // whose table is not in the catalogue fails the second.
  for (const TableEntry& t : Tables()) EXPECT_NO_THROW(FieldsOf(t.name)) << t.name;
  for (const TableFields& f : AllTableFields()) EXPECT_NE(FindTable(f.table), nullptr) << f.table;
}

TEST(TableFields, CopyListsHaveTheirStatedLengths) {
  const struct { const char* table; std::size_t copied; } cases[] = {
      {"MFINSP00", 37}, {"MFARBC00", 18}, {"MFARLI00", 31}, {"MFORTE00", 67},
      {"MFORDE00", 52}, {"MFORTC00", 11}, {"MFANNO00", 6},  {"TAB_PAG", 12},
      {"t200", 32},     {"tc00", 27},     {"TAB_TEC", 117}};
  for (auto c : cases) EXPECT_EQ(FieldsOf(c.table).copied.size(), c.copied) << c.table;
}

TEST(TableFields, RangesExpandWithTheirDigits) {
  const auto& arti = FieldsOf("MFARTI00").copied;
  std::set<std::string> names;
  for (const FieldUse& f : arti) names.insert(f.name);
  EXPECT_TRUE(names.count("aflg01") && names.count("aflg20") && !names.count("aflg21"));
  const auto& fbte = FieldsOf("MFFBTE00").copied;
  names.clear();
  for (const FieldUse& f : fbte) names.insert(f.name);
  // The one-digit run includes fflag0, and the two-digit run starts at 11, so fflg10 must not
  // appear.
  EXPECT_TRUE(names.count("fflag1") && names.count("fflag9") && names.count("fflag0"));
  EXPECT_TRUE(names.count("fflg11") && names.count("fflg20") && !names.count("fflg10"));
}

TEST(TableFields, NoFieldCopiedTwice) {
  for (const TableFields& t : AllTableFields()) {
    std::set<std::string> seen;
    for (const FieldUse& f : t.copied) {
      std::string upper;
      // Folding the case makes aflg01 and AFLG01 collide. std::toupper is undefined for negative
      // values, hence the cast to unsigned char.
      for (char c : f.name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_TRUE(seen.insert(upper).second) << t.table << "." << f.name;
    }
  }
}

TEST(TableFields, FlagFieldsAreTextFieldsOfTheirTables) {
  for (const TableEntry& t : Tables()) {
    if (t.flagField.empty()) continue;
    const TableFields& f = FieldsOf(t.name);
    bool found = false;
    // The flag field may stand in either list; a name match with a kind other than text does not
    // count.
    for (const auto* list : {&f.copied, &f.other})
      for (const FieldUse& u : *list)
        if (base::NameEquals(u.name, t.flagField) && u.kind == Kind::kText) found = true;
    EXPECT_TRUE(found) << t.name << "." << t.flagField;
  }
}

}  // namespace
}  // namespace common
