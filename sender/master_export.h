#pragma once
// The export of a master table and its dependent records, as data: the customer/supplier
// export and the article export are the same pass with other tables, keys and filters.
// For each selected row, in the selection's order, the pass
//   1. appends the row's staging copy and posts it;
//   2. flags the local record found under the row's key (TransferFlag);
//   3. copies, for each dependent table in turn, the local records its filter picks out
//      of it into its staging table (CopyDependents).
// The staging records carry the export's writes (ExportFields). The status label shows
// `status` with the row counts and pbar2 the share done (SelectionPass).
#include <string>
#include <string_view>
#include <vector>

#include "sender/export_fields.h"
#include "sender/phases.h"
#include "sender/send_context.h"
#include "xbase/sql/condition.h"

namespace sender {

// The two fields of a selected row that its key and its dependents' filters are built
// from: the type or group code, read as text, and the numeric code.
struct MasterRow {
  std::string group;
  const xbase::Field& code;
};

struct DependentTable {
  std::string_view table;  // catalogue name, for its field lists
  DatiTable local;
  DatiTable staging;
  ExportDifferences differences;
  xbase::Condition (*filter)(const MasterRow& row);
};

struct MasterExport {
  std::string_view status;  // "Anagrafica Articoli "
  std::string_view table;   // catalogue name of the master table
  DatiTable staging;
  ExportDifferences differences;
  std::string_view groupField;  // atipcf, agrupp
  std::string_view codeField;   // acodcf, acodar
  // The local master table, the index searched and the transfer flag written "X".
  DatiTable local;
  std::string_view index;
  std::string_view flagField;
  // The key of the row, from the group as text and the code as text.
  std::string (*key)(std::string_view group, std::string_view code);
  std::vector<DependentTable> dependents;
};

// The after-open handler's work over `selection`, on its first row.
void RunMasterExport(SendContext& run, xbase::Query& selection, const MasterExport& master);

}  // namespace sender
