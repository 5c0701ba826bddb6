#include "sender/sender_window.h"

#include "sender/phases.h"
#include "sender/send_context.h"

namespace sender {

// Client area 369 x 151 in "MS Sans Serif" bold, 11 pixels: the status label STATO (red)
// on top, pbar2 under it, the label "% Totale" and the overall bar Pbar, then "Esci" on
// the left and "Invia" on the right. The bars show "45 %".
ui::WindowSpec SenderWindow() {
  ui::WindowSpec spec;
  spec.caption = kCaption;
  spec.applicationTitle = kApplicationTitle;
  spec.clientWidth = 369;
  spec.clientHeight = 151;
  spec.fontName = "MS Sans Serif";
  spec.fontHeight = 11;
  spec.boldFont = true;
  spec.statusRect = {8, 8, 353, 14};
  spec.bars.resize(2);
  spec.bars[kPbar2] = {{8, 24, 353, 25}, /*vertical=*/false, " %"};
  spec.bars[kPbar] = {{8, 72, 353, 25}, /*vertical=*/false, " %"};
  spec.labels.push_back({"% Totale", {8, 56, 70, 14}});
  // No list is drawn; the plain view names each phase's line (and the year-99 pass's)
  // after these.
  for (const Phase& phase : Phases()) spec.operations.emplace_back(phase.status);
  spec.operations.emplace_back(kYear99Text);
  spec.buttons.push_back({"Esci", {8, 112, 81, 33}, ui::Input::kClose, 0, {"Esci"}});
  spec.buttons.push_back({"Invia", {272, 112, 89, 33}, ui::Input::kStart, 0, {"Invia"}});
  return spec;
}

}  // namespace sender
