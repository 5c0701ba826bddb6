#pragma once
// Whole runs of this build's programs on test companies, for the tests that send records
// from one company and receive them into a second one: the send run through senddata's
// main form, the move of outbound staging tables to the other company's inbound alias
// (what the AS/400 side does in between) and the receiver run through recvdata's form.
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/fake_clock.h"
#include "sender/tests/sender_company.h"
#include "ui/testing/fake_view.h"

namespace sender::testing {

// A whole send run of `from` with this build's exports, started by `arguments` (an
// automatic run by default); its exit status.
int Send(SenderCompany& from, platform::testing::FakeClock& clock, ui::testing::FakeView& view,
         const std::vector<std::string>& arguments = {"A"});

// The outbound staging table `table` of `from` (with its index and memo file) becomes the
// inbound one of `to`, in place of what was there; the outbound files stay.
void Move(SenderCompany& from, SenderCompany& to, std::string_view table);

// A whole automatic receiver run of `to` with this build's operations; those not built
// yet stand aside.
void Receive(SenderCompany& to, platform::testing::FakeClock& clock, ui::testing::FakeView& view);

}  // namespace sender::testing
