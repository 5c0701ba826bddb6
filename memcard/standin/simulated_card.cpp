#include "memcard/standin/simulated_card.h"

namespace ase_standin {

SimulatedCard& SimulatedCard::Instance() {
  static SimulatedCard card;
  return card;
}

void SimulatedCard::Reset() {
  reader_block.clear();
  reported_size = 0;
  connect_handle = 1;
  connect_value = 0;
  password.clear();
  write_reply.clear();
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
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

}  // namespace ase_standin
