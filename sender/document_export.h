#pragma once
// The document export, shared by its two passes: the current documents (sql_fbte, phase
// 3) and the year-99 archive's (Sql_Fbte99, after the phases when the archive is
// complete). For each selected header that qualifies it stages, in this order, the
// header without its totals, then flags the local header "X", then stages each line
// followed by that line's size/colour rows, and last writes the staged header's totals.
// Nothing is undone when a step fails: what was staged and flagged before stays.
#include <string_view>

#include "sender/phases.h"
#include "sender/send_context.h"

namespace sender {

// What tells the two passes apart.
struct DocumentPassKind {
  DatiTable headers;           // the local headers flagged "X", searched on "key_u"
  DatiTable lines;             // the local lines, filtered per header
  FormQuery sizeColour;        // the query of a line's size/colour rows
  std::string_view rowPrefix;  // STATO before each row
  bool currentPass;            // a line's `dtipcf` "0" is sent empty
};

extern const DocumentPassKind kCurrentDocuments;  // MFFBTE00, MFFBDE00, tagliaecolore
extern const DocumentPassKind kYear99Documents;   // mffbte99, mffbde99, Tagliaecolore99

// The pass over `selection`, open on its first row: the after-open handler of the
// pass's selection query.
void ExportDocuments(SendContext& run, xbase::Query& selection, const DocumentPassKind& kind);

// Appends the rows of a size/colour query, in its order, to the staging MFFBTC00, then
// closes the query: the after-open handler of both passes' size/colour queries.
void CopySizeColourRows(SendContext& run, xbase::Query& rows);

// The statement of the size/colour queries, the line's values as parameters.
inline constexpr std::string_view kSizeColourStatement =
    "select * from mffbtc00 where mtipdo=:mtipdo and maareg=:maareg and mnumre=:mnumre"
    " and mnumri=:mnumri";

}  // namespace sender
