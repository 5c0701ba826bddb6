// The test controls of the stand-in card library (see ase_sim.h).

#include <algorithm>
#include <cstring>

#include "memcard/standin/allocation_fault.h"
#include "memcard/standin/ase_sim.h"
#include "memcard/standin/simulated_card.h"

using memcard::standin::SimulatedCard;

namespace {

// Member order matters: card is initialised before hold, which needs its mutex. Used as a
// temporary, as in Locked().card.Reset(), the lock lasts until the end of the full expression. The
// mutex is not recursive, so a control creates one Locked at most.
struct Locked {
  Locked() : card(SimulatedCard::Instance()), hold(card.lock()) {}
  SimulatedCard& card;
  std::lock_guard<std::mutex> hold;
};

}  // namespace

extern "C" {

ASE_SIM_API void ASESim_Reset(void) { Locked().card.Reset(); }

ASE_SIM_API void ASESim_SetReaderBlock(const uint8_t* block, uint32_t length) {
  Locked locked;
  locked.card.readerBlock.assign(block, block + length);
  // Replaces an earlier size override too, so ASESim_SetReportedSize has to come after this call
  // to have an effect.
  locked.card.reportedSize = length;
}

ASE_SIM_API void ASESim_SetReportedSize(uint32_t size) { Locked().card.reportedSize = size; }

ASE_SIM_API void ASESim_SetStatus(const char* call, uint32_t status) {
  Locked().card.SetStatus(call, status);
}

ASE_SIM_API void ASESim_SetConnectResult(int32_t handle, uint32_t value) {
  Locked locked;
  locked.card.connectHandle = handle;
  locked.card.connectValue = value;
}

ASE_SIM_API void ASESim_SetCardPassword(const uint8_t* password, uint32_t length) {
  Locked().card.password.assign(password, password + length);
}

ASE_SIM_API void ASESim_SetMemory(int plane, uint32_t address, const uint8_t* bytes,
                                  uint32_t count) {
  Locked locked;
  // At reduces the address modulo 65536: address 65535 with count 2 writes bytes 65535 and 0.
  for (uint32_t i = 0; i < count; ++i) locked.card.At(plane, address + i) = bytes[i];
}

ASE_SIM_API void ASESim_GetMemory(int plane, uint32_t address, uint8_t* bytes, uint32_t count) {
  Locked locked;
  for (uint32_t i = 0; i < count; ++i) bytes[i] = locked.card.At(plane, address + i);
}

ASE_SIM_API void ASESim_SetWriteReply(const uint8_t* bytes, uint32_t length) {
  Locked().card.writeReply.assign(bytes, bytes + length);
}

ASE_SIM_API int ASESim_FailNextAllocation(size_t minimum) {
  return memcard::standin::ArmAllocationFailure(minimum) ? 1 : 0;
}

ASE_SIM_API uint32_t ASESim_CallLog(char* out, uint32_t capacity) {
  Locked locked;
  const std::string& log = locked.card.log();
  // With capacity 0 nothing is written, so out may be null, and capacity - 1 cannot wrap around.
  if (capacity > 0) {
    const std::size_t count = std::min<std::size_t>(log.size(), capacity - 1);
    std::memcpy(out, log.data(), count);
    out[count] = '\0';
  }
  // The length before any truncation and without the zero byte; a caller needs one byte more to
  // hold the whole log.
  return static_cast<uint32_t>(log.size());
}

}  // extern "C"
