#pragma once
// The six phases of a send run as data, in the order they run. A phase shows its status
// text, empties its staging tables (each in turn: closed, emptied, opened again; it stays
// open), prepares the local table its export flags, sets Pbar, then opens its queries;
// opening a query runs its export (export_hooks.h). An orders-only run skips the phases
// marked full-run-only, and the orders phase then empties their staging tables first, in
// the phases' order.
#include <string_view>
#include <vector>

#include "sender/data_module.h"
#include "sender/export_hooks.h"
#include "sender/form_queries.h"

namespace sender {

using DatiTable = xbase::Table Tdati::*;

struct PhaseQuery {
  FormQuery query;
  std::string_view statement;  // constant, issued as written
};

struct LocalPreparation {
  DatiTable table = nullptr;  // nullptr: the phase prepares none
  std::string_view index;     // selected before the table is opened
  bool closeFirst = false;    // closed before the index is selected
};

struct Phase {
  int number;
  std::string_view status;  // STATO, and the plain view's line for the phase
  bool fullRunOnly;         // skipped in an orders-only run
  std::vector<DatiTable> staging;
  LocalPreparation local;
  int pbar;
  std::vector<PhaseQuery> queries;
  // The local tables (KRV6DITTA) whose records the phase's export flags "X": every record
  // of them written during the phase counts as flagged in the phase's figures, as every
  // record appended to its staging tables counts as staged.
  std::vector<std::string_view> flagged;
};

const std::vector<Phase>& Phases();

// The documents phase's status text, with which both document passes begin.
inline constexpr std::string_view kDocumentsText = "Movimento Magazzino/Vendite/Corrispettivi ";

// The query of the year-99 pass, opened after the phases when the archive is complete.
const PhaseQuery& Year99Query();
// The year-99 pass as the plain view names its line (item 7 after the six phases).
inline constexpr int kYear99Item = 7;
inline constexpr std::string_view kYear99Text = "Movimento Vendite/Corrispettivi @";
// The archive's document headers, which the year-99 pass flags.
inline constexpr std::string_view kYear99Flagged = "mffbte99";

// The sixteen staging tables the send run counts at its end, in the order it opens and
// then closes them. The notes (MFANNO00) are not counted; MFRICF00 is, although no phase
// empties or fills it.
const std::vector<DatiTable>& CountedStagingTables();

}  // namespace sender
