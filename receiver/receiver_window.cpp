#include "receiver/receiver_window.h"

#include "receiver/operation_items.h"

namespace receiver {

// Client area 643 x 341: the progress bar p2 along the left edge (73 wide, full height),
// the radio group Operazioni (569 x 289) right of it, the two buttons below the group.
ui::WindowSpec ReceiverWindow() {
  ui::WindowSpec spec;
  spec.caption = kCaption;
  spec.clientWidth = 643;
  spec.clientHeight = 341;
  spec.bars.push_back({{0, 0, 73, 341}, /*vertical=*/true, "%"});
  spec.operationsRect = {73, 0, 569, 289};
  for (std::string_view item : kOperationItems) spec.operations.emplace_back(item);
  spec.operationColumns = 2;
  // SpeedButton9 closes, SpeedButton10 starts a run; MainMenu1 gives them F12 and F9.
  spec.buttons.push_back({"[F12] Ritorno", {97, 297, 160, 36}, ui::Input::kClose, 12, {"F12"}});
  spec.buttons.push_back({"[F9] Conferma", {457, 297, 160, 36}, ui::Input::kStart, 9, {"F9"}});
  return spec;
}

}  // namespace receiver
