#pragma once
// The round trips of the exports: what one company stages is moved into the inbound alias
// of a second and imported there by the receiver's operations.
#include <string_view>

#include "sender/tests/sender_company.h"

namespace sender::testing {

// Moves every file of `table` (the table, its index, its memo file) from the outbound
// alias of `from` into the inbound alias of `to`, in place of what was there.
void MoveStaging(SenderCompany& from, SenderCompany& to, std::string_view table);

// Runs the receiver's operations first to last over the company.
void Import(SenderCompany& company, int first, int last);

}  // namespace sender::testing
