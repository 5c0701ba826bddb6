/*
 * Holds the one card of the process, puts it back to its starting state, looks up configured
 * statuses and renders bytes as hex text.
 */
#include "memcard/standin/simulated_card.h"

namespace memcard::standin {

SimulatedCard& SimulatedCard::Instance() {
  static SimulatedCard card;
  return card;
}

// Leaves lock_ alone, so a caller's lock stays held across the reset.
void SimulatedCard::Reset() {
  readerBlock.clear();
  reportedSize = 0;
  connectHandle = 1;
  connectValue = 0;
  password.clear();
  writeReply.clear();
  statuses_.clear();
  log_.clear();
  for (auto& plane : planes_) plane.fill(0);
}

std::uint32_t SimulatedCard::StatusOf(const std::string& call) const {
  auto found = statuses_.find(call);
  return found == statuses_.end() ? 0 : found->second;
}

std::string Hex(const std::uint8_t* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    // High half first: 0x1f gives '1', then 'f'.
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace memcard::standin
