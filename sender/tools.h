#pragma once
// The product's tool that a send run started by hand starts when it staged something,
// chosen by TAB_PAR: `trasfdati` other than "N" (empty included) gives the save tool;
// "N" gives the transmission tool that `tipoconn` names ("M": the connection tool,
// anything else: the send/receive tool) with `studio`, `ditta` and `fildef` and "I".
// The values are company data: each goes to the tool as one argument of its own, exactly
// as the table layer returns it (an empty value included), never through a shell.
#include <string>
#include <vector>

#include "xbase/table.h"

namespace sender {

inline constexpr const char* kSaveTool = "c:\\tessaron6\\bin\\savetool";
inline constexpr const char* kConnectionTool = "c:\\tessaron6\\bin\\linktool.exe";
inline constexpr const char* kTransferTool = "c:\\tessaron6\\bin\\xfertool.exe";

struct ToolCommand {
  std::string program;
  std::vector<std::string> arguments;
};

// Reads the fields it needs, in the order named above, from the current record of the
// open TAB_PAR; compares each value exactly, letter case included.
ToolCommand ChooseTool(xbase::Table& param);

}  // namespace sender
