// The tool is chosen from TAB_PAR, reading only the fields the choice needs.
#include "sender/tools.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "xbase/error.h"

namespace sender {
namespace {

// Builds TAB_PAR with trasfdati alone or with the four transmission fields as well. The short
// layout shows which fields ChooseTool touches, since asking for one that the table lacks throws.
xbase::TableLayout ParamLayout(bool withTransmissionFields) {
  xbase::TableLayout layout;
  layout.level = xbase::DbfLevel::kDBase7;
  auto text = [](const char* name, int width) {
    return xbase::FieldDef{name, xbase::FieldType::kCharacter, static_cast<std::uint16_t>(width), 0, 0};
  };
  layout.fields = {text("trasfdati", 1)};
  if (withTransmissionFields) {
    for (auto f : {text("tipoconn", 1), text("studio", 2), text("ditta", 4), text("fildef", 20)})
      layout.fields.push_back(f);
  }
  // Has to follow the last push_back, as the offsets depend on the complete list of fields.
  layout.ComputeOffsets();
  return layout;
}

TEST(ChooseTool, TheSaveToolNeedsOnlyTrasfdati) {
  tessaron::test::TempDir dir;
  xbase::Table::Create(dir.File("TAB_PAR.DBF"), ParamLayout(false));
  xbase::Table param;
  param.SetTableName(dir.File("TAB_PAR.DBF"));
  param.Open();
  param.Append();
  param.FieldByName("trasfdati").SetAsString("S");
  param.Post();
  // Passes only if the choice is made before tipoconn, studio, ditta or fildef is asked for: this
  // table has none of them.
  ToolCommand tool = ChooseTool(param);
  EXPECT_EQ(tool.program, kSaveTool);
  EXPECT_EQ(tool.arguments, std::vector<std::string>{"I"});
  // "N" needs the transmission fields: their absence is the table layer's error.
  param.Edit();
  param.FieldByName("trasfdati").SetAsString("N");
  param.Post();
  EXPECT_THROW(ChooseTool(param), xbase::Error);
}

TEST(ChooseTool, TransmissionToolsGetTheThreeValuesAndI) {
  tessaron::test::TempDir dir;
  xbase::Table::Create(dir.File("TAB_PAR.DBF"), ParamLayout(true));
  xbase::Table param;
  param.SetTableName(dir.File("TAB_PAR.DBF"));
  param.Open();
  param.Append();
  param.FieldByName("trasfdati").SetAsString("N");
  param.FieldByName("tipoconn").SetAsString("M");
  param.FieldByName("studio").SetAsString("01");
  // The leading blanks are part of the value: they fill the field's four characters, and a trimmed
  // "23" would fail the comparison below.
  param.FieldByName("ditta").SetAsString("  23");
  param.FieldByName("fildef").SetAsString("");
  param.Post();
  ToolCommand tool = ChooseTool(param);
  EXPECT_EQ(tool.program, kConnectionTool);
  // The empty fildef keeps its place as the third argument; dropping it would move "I" up from
  // fourth to third.
  EXPECT_EQ(tool.arguments, (std::vector<std::string>{"01", "  23", "", "I"}));
  param.Edit();
  // An empty tipoconn stands for the values other than "M".
  param.FieldByName("tipoconn").SetAsString("");
  param.Post();
  EXPECT_EQ(ChooseTool(param).program, kTransferTool);
}

}  // namespace
}  // namespace sender
