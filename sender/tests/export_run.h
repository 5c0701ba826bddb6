#pragma once
// What an export gets (SendContext) over a company's tables, with a fake view to show
// what it displayed: for the tests of the exports and of what they share.
#include "platform/testing/fake_clock.h"
#include "sender/send_context.h"
#include "sender/tests/sender_company.h"
#include "ui/testing/fake_view.h"

namespace sender::testing {

struct ExportRun {
  explicit ExportRun(SenderCompany& company) : dati(company.session), form(company.session) {}

  platform::testing::FakeClock clock;
  ui::testing::FakeView view{clock};
  Tdati dati;
  FormQueries form;
  shell::OperationProgress pbar2{view, kPbar2};
  SendContext run{dati, form, view, pbar2};
};

}  // namespace sender::testing
