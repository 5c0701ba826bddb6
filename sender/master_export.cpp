/*
 * Runs one master table's export: the copies and the flag are prepared once from the description,
 * then each selected row is staged, flagged and followed by its dependents.
 */
#include "sender/master_export.h"

#include <deque>

#include "sender/export_steps.h"
#include "sender/selection_pass.h"
#include "xbase/sql/query.h"

namespace sender {

void RunMasterExport(SendContext& run, xbase::Query& selection, const MasterExport& master) {
  Tdati& d = run.dati;
  StagingCopy parents(d.*master.staging, ExportFields(master.table, master.differences));
  TransferFlag flag(d.*master.local, std::string(master.index), std::string(master.flagField));
  std::deque<StagingCopy> dependents;  // stays where it is while more are added
  for (const DependentTable& t : master.dependents)
    dependents.emplace_back(d.*t.staging, ExportFields(t.table, t.differences));
  // Looked up once; read inside the pass, they give the values of the row the selection is then
  // on.
  xbase::Field& group = selection.FieldByName(master.groupField);
  xbase::Field& code = selection.FieldByName(master.codeField);

  SelectionPass(run, selection, master.status, master.status, [&] {
    parents.Append(selection);
    const MasterRow row{group.AsString(), code};
    flag.Set(master.key(row.group, code.AsString()));
    for (std::size_t i = 0; i < master.dependents.size(); ++i) {
      const DependentTable& t = master.dependents[i];
      // dependents[i] was built from master.dependents[i], so both lists must keep the same order.
      CopyDependents(d.*t.local, t.filter(row), dependents[i]);
    }
  });
}

}  // namespace sender
