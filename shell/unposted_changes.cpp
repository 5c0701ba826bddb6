/*
 * Cancels pending edits and inserts table by table, then calls Cancel on the open, live queries
 * whatever their state.
 */
#include "shell/unposted_changes.h"

namespace shell {

void DropUnpostedChanges(const std::vector<xbase::Table*>& tables,
                         const std::vector<xbase::Query*>& queries) {
  for (xbase::Table* t : tables) {
    if (t->state() == xbase::Table::State::kEdit || t->state() == xbase::Table::State::kInsert) {
      t->Cancel();
    }
  }
  for (xbase::Query* q : queries) {
    if (q->Active() && q->RequestLive()) q->Cancel();
  }
}

}  // namespace shell
