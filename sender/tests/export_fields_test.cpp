// An export's copy list built from the import's list of the same table and the export's
// exceptions.
#include "sender/export_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "xbase/error.h"

namespace sender {
namespace {

std::string Written(const std::vector<common::FieldUse>& list) {
  std::string out;
  for (const common::FieldUse& f : list)
    out += (out.empty() ? "" : " ") + f.name + ":" + std::string(common::KindName(f.kind)).substr(0, 1);
  return out;
}

TEST(ExportCopyList, TheImportsListWithoutTheLeftOutFieldsAndWithTheAddedOnes) {
  // MFFBTC00: T: mgrupp mtipdo | I: mcodar mnumri mcodde mrifco mrifri | C: mqtamo | D: datadoc
  struct Case {
    std::string notCopied, added, expected;
  };
  const Case cases[] = {
      {"", "", "mgrupp:t mtipdo:t mcodar:i mnumri:i mcodde:i mrifco:i mrifri:i mqtamo:f datadoc:d"},
      {"mtipdo  mrifco", "", "mgrupp:t mcodar:i mnumri:i mcodde:i mrifri:i mqtamo:f datadoc:d"},
      // a field named again takes its new kind where it stands; a new one goes last
      {"MGRUPP", "C: mcodar | I: maareg", "mtipdo:t mcodar:f mnumri:i mcodde:i mrifco:i mrifri:i mqtamo:f datadoc:d maareg:i"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Written(ExportCopyList("mffbtc00", c.notCopied, c.added)), c.expected) << c.notCopied;
}

TEST(ExportCopyList, AFieldLeftOutThatTheImportsListLacksIsAnError) {
  for (const char* notCopied : {"mgrupo", "key_u", "mgrupp mgrupp"}) {
    try {
      ExportCopyList("MFFBTC00", notCopied, "");
      ADD_FAILURE() << notCopied << " accepted";
    } catch (const xbase::Error& e) {
      EXPECT_NE(std::string(e.what()).find("is not in the import's list"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace sender
