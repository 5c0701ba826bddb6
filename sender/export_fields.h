#pragma once
// An export's copy list: the fields the import copies for a table (common/table_fields),
// read the other way, local record to staging record. An export names, as data, the
// fields of that list it does not copy as they are (left empty, or written by steps of
// its own) and the fields it copies besides or with another kind.
#include <string_view>
#include <vector>

#include "common/table_fields.h"

namespace sender {

// The import's `copied` list of `table` in its order, without the fields of
// `notCopied` (names separated by blanks, "fcosp1..3" for a range), with the fields of
// `added` (written as the catalogue writes its lists, "C: faareg fnumre | D: fdatre"):
// an added field already in the list takes its place there with the new kind, any
// other goes at the end. Throws xbase::Error naming the field when `notCopied` names one
// that the import's list does not hold, so a misspelt exception cannot go unnoticed.
std::vector<common::FieldUse> ExportCopyList(std::string_view table, std::string_view notCopied,
                                             std::string_view added);

}  // namespace sender
