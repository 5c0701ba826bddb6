// An export's field list: the import's list of the table with the export's exceptions.
#include "sender/export_fields.h"

#include <gtest/gtest.h>

#include "base/error.h"

namespace sender {
namespace {

using common::FieldUse;
using common::Kind;

std::vector<std::string> Names(const std::vector<FieldUse>& list) {
  std::vector<std::string> names;
  for (const FieldUse& f : list) names.push_back(f.name);
  return names;
}

TEST(ExportFields, TheImportsListWithFieldsLeftOutAndAdded) {
  const std::vector<FieldUse>& imported = common::FieldsOf("MFRISC00").copied;
  const std::vector<FieldUse> list = ExportFields(
      "mfrisc00",
      {.writtenOtherwise = {"BNUMDO"},
       .added = {{{"bnoris", Kind::kText}, "bfla10"}, {{"baareg", Kind::kInteger}, ""}}});
  std::vector<std::string> expected;
  for (const FieldUse& f : imported) {
    if (f.name == "bnumdo") continue;
    expected.push_back(f.name);
    if (f.name == "bfla10") expected.push_back("bnoris");
  }
  expected.push_back("baareg");
  EXPECT_EQ(Names(list), expected);
  // Every field keeps the kind of the import's list; the added ones have their own.
  for (const FieldUse& f : list) {
    if (f.name == "bnoris") {
      EXPECT_EQ(f.kind, Kind::kText);
    } else if (f.name == "baareg") {
      EXPECT_EQ(f.kind, Kind::kInteger);
    } else {
      for (const FieldUse& g : imported) {
        if (g.name == f.name) {
          EXPECT_EQ(f.kind, g.kind) << f.name;
        }
      }
    }
  }
  EXPECT_EQ(Names(ExportFields("MFORTC00")), Names(common::FieldsOf("MFORTC00").copied));
}

TEST(ExportFields, AnExceptionNamingNoFieldOfTheListIsAnError) {
  const ExportExceptions wrong[] = {
      {.writtenOtherwise = {"rtipon"}},
      {.added = {{{"bnoris", Kind::kText}, "bfla11"}}},
      {.added = {{{"bfla01", Kind::kText}, ""}}},  // copied already
  };
  for (const ExportExceptions& e : wrong) {
    const char* table = e.writtenOtherwise.empty() ? "MFRISC00" : "MFORDE00";
    EXPECT_THROW(ExportFields(table, e), base::Error) << table;
  }
}

}  // namespace
}  // namespace sender
