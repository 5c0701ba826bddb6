#pragma once
// One exchange cycle of the AS/400 stand-in: the central system takes what the sender
// staged in the outbound alias, keeps it in its own files, does its own work (changed
// and new master records, documents of its own) and leaves a delivery in the inbound
// alias for the receiver. Everything it draws comes from the seed and the cycle number,
// so the same company and the same seed give the same deliveries, cycle after cycle.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "schema/generator_support.h"

namespace xbase {
class Session;
}

namespace as400 {

struct StandinOptions {
  std::string centralDirectory;  // the central system's own files
  std::uint64_t seed = 1;
  int scale = 1;
};

struct CycleReport {
  int cycle = 0;
  std::string centralDirectory;
  schema::gen::Counts received;   // outbound records taken, per table
  schema::gen::Counts delivered;  // inbound records written, per table
  std::size_t customersReceived = 0, customersChanged = 0, customersCreated = 0;
  std::size_t articlesReceived = 0, pricesChanged = 0, articlesCreated = 0;
  std::size_t documents = 0;
};

// Runs one cycle on the company whose aliases `session` holds. The outbound tables are
// checked before anything changes; a missing or malformed one throws xbase::Error
// naming it, and the outbound tables, the central files and the inbound alias keep what
// they held (a first run has created the central system's empty tables).
CycleReport RunCycle(xbase::Session& session, const StandinOptions& options);

// The report a person reads: per table what was received and what was delivered, and
// where the tables are.
void PrintReport(std::ostream& out, const CycleReport& report, const xbase::Session& session);

}  // namespace as400
