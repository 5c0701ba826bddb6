/*
 * Turns one TAB_PAR record into a program and its arguments, without starting it.
 */
#include "sender/tools.h"

namespace sender {

ToolCommand ChooseTool(xbase::Table& param) {
  if (param.FieldByName("trasfdati").AsString() != "N") return {kSaveTool, {"I"}};
  const char* tool = param.FieldByName("tipoconn").AsString() == "M" ? kConnectionTool : kTransferTool;
  // Braces evaluate from left to right, which fixes the order of these reads.
  return {tool,
          {param.FieldByName("studio").AsString(), param.FieldByName("ditta").AsString(),
           param.FieldByName("fildef").AsString(), "I"}};
}

}  // namespace sender
