// The export's differences from the import's lists must name fields of those lists: a
// misspelt name would otherwise send a field the export means to leave out, or with the
// wrong kind, without a word.
#include "sender/export_fields.h"

#include <gtest/gtest.h>

#include "xbase/error.h"

namespace sender {
namespace {

TEST(ExportFields, ADifferenceNamingAFieldOutsideTheImportsListsIsRefused) {
  struct Case {
    const char* table;
    ExportDifferences differences;
    bool refused;
  };
  const Case cases[] = {
      {"MFARTI00", {.leftOut = {"adesar2"}}, false},  // a crossed field
      {"MFANNO00", {.leftOut = {"VALIND"}}, false},   // any letter case
      {"MFARTI00", {.leftOut = {"adesar3"}}, true},
      {"MFARBC00", {.retyped = {{"blisti", common::Kind::kCurrency}}}, false},
      {"MFARBC00", {.retyped = {{"blistx", common::Kind::kCurrency}}}, true},
      {"MFANCF00", {.leftOut = {"atrasf"}}, true},  // the import writes it, but as a constant
  };
  for (const Case& c : cases) {
    bool refused = false;
    try {
      ExportFields(c.table, c.differences);
    } catch (const xbase::Error& e) {
      refused = true;
      EXPECT_NE(std::string(e.what()).find(c.table), std::string::npos) << e.what();
    }
    EXPECT_EQ(refused, c.refused) << c.table;
  }
}

}  // namespace
}  // namespace sender
