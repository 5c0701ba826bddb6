// The eight vendor functions of the stand-in card library, over the simulated card. Each
// logs the arguments it received, then behaves as the bridge relies on.

#include <algorithm>
#include <cstring>
#include <string>

#include "memcard/ase_memory.h"
#include "memcard/standin/simulated_card.h"

using memcard::standin::Hex;
using memcard::standin::SimulatedCard;

namespace {

// Logs presence, not the address, which could differ from run to run.
std::string Given(const void* pointer) { return pointer == nullptr ? "none" : "given"; }

// A null name logs as a bare none, so it stays distinct from a reader called none, which is logged
// within quotes.
std::string Quoted(const char* text) {
  if (text == nullptr) return "none";
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

}  // namespace

extern "C" {

// Answers the two calls of the size-then-fill protocol, told apart by the null buffer. The
// reported size and the block are separate settings and may disagree: with a reported size of 10
// and a 6-byte block, the fill copies 6 bytes and leaves the last 4 as the caller had them.
ASE_API AseStatus ASE_CALL ASEListReaders(char* buffer, std::uint32_t* size) {
  SimulatedCard& card = SimulatedCard::Instance();
  // Held until the return, so that one call's log entry, status and card changes are not mixed
  // with those of another call to these functions.
  std::lock_guard<std::mutex> hold(card.lock());
  if (buffer == nullptr) {
    card.Log("ASEListReaders buffer=none");
    const AseStatus status = card.StatusOf("ASEListReaders:size");
    if (status == 0) *size = card.reportedSize;
    return status;
  }
  card.Log("ASEListReaders buffer=given size=" + std::to_string(*size));
  const std::size_t count = std::min<std::size_t>(*size, card.readerBlock.size());
  // memcpy needs valid pointers even for zero bytes, and an empty container's data() need not give
  // one.
  if (count != 0) std::memcpy(buffer, card.readerBlock.data(), count);
  // Asked after the copy, so a fill told to fail still leaves names in the buffer; the bridge must
  // go by the status. The size and fill calls use separate keys, so either can be given its own
  // status.
  return card.StatusOf("ASEListReaders:fill");
}

ASE_API AseStatus ASE_CALL ASEMemConnect(AseHandle* handle, const char* readerName,
                                         std::uint32_t value, std::uint32_t* outValue) {
  SimulatedCard& card = SimulatedCard::Instance();
  std::lock_guard<std::mutex> hold(card.lock());
  card.Log("ASEMemConnect reader=" + Quoted(readerName) + " value=" + std::to_string(value));
  const AseStatus status = card.StatusOf("ASEMemConnect");
  // On failure neither output is touched, and the zeros the bridge started with reach the Java
  // holders.
  if (status == 0) {
    *handle = card.connectHandle;
    *outValue = card.connectValue;
  }
  return status;
}

// The handle is logged but not compared with the one ASEMemConnect gave out.
ASE_API AseStatus ASE_CALL ASEMemDisconnect(AseHandle handle, std::uint32_t value) {
  SimulatedCard& card = SimulatedCard::Instance();
  std::lock_guard<std::mutex> hold(card.lock());
  card.Log("ASEMemDisconnect handle=" + std::to_string(handle) +
           " value=" + std::to_string(value));
  return card.StatusOf("ASEMemDisconnect");
}

// The arguments go into the log alone; StatusOf is asked by the function's name.
ASE_API AseStatus ASE_CALL ASEWaitForCardEvent(const char* readerName, std::uint32_t value1,
                                               std::uint32_t value2) {
  SimulatedCard& card = SimulatedCard::Instance();
  std::lock_guard<std::mutex> hold(card.lock());
  card.Log("ASEWaitForCardEvent reader=" + Quoted(readerName) +
           " value1=" + std::to_string(value1) + " value2=" + std::to_string(value2));
  return card.StatusOf("ASEWaitForCardEvent");
}

ASE_API AseStatus ASE_CALL ASEMemVerifyPassword(AseHandle handle, std::uint8_t* password,
                                                std::uint32_t length, std::int32_t* outValue) {
  SimulatedCard& card = SimulatedCard::Instance();
  std::lock_guard<std::mutex> hold(card.lock());
  card.Log("ASEMemVerifyPassword handle=" + std::to_string(handle) +
           " password=" + Hex(password, length) + " length=" + std::to_string(length));
  const AseStatus status = card.StatusOf("ASEMemVerifyPassword");
  // A wrong password is not a failed call: the status stays 0 and the output becomes 0, against 1
  // for a match. Length is compared first, so a 2-byte attempt at a 3-byte password gives 0
  // without std::equal reading past its end.
  if (status == 0) {
    *outValue = length == card.password.size() &&
                std::equal(card.password.begin(), card.password.end(), password);
  }
  return status;
}

ASE_API AseStatus ASE_CALL ASEMemChangePassword(AseHandle handle, std::uint8_t* oldPassword,
                                                std::uint8_t* newPassword,
                                                std::uint32_t newLength,
                                                std::int32_t* outValue) {
  SimulatedCard& card = SimulatedCard::Instance();
  std::lock_guard<std::mutex> hold(card.lock());
  // The old password's length is not passed: the card compares over its own password's.
  card.Log("ASEMemChangePassword handle=" + std::to_string(handle) +
           " old=" + Hex(oldPassword, card.password.size()) +
           " new=" + Hex(newPassword, newLength) + " length=" + std::to_string(newLength));
  const AseStatus status = card.StatusOf("ASEMemChangePassword");
  if (status == 0) {
    // Kept in a variable because the assignment below replaces the password it was compared with.
    // The new one may have another length: after a change from 3 to 5 bytes, the next call logs
    // and compares 5 old bytes.
    const bool match = std::equal(card.password.begin(), card.password.end(), oldPassword);
    if (match) card.password.assign(newPassword, newPassword + newLength);
    *outValue = match;
  }
  return status;
}

ASE_API AseStatus ASE_CALL ASEMemWrite(AseHandle handle, std::uint16_t address,
                                       std::uint8_t* data, std::uint32_t count,
                                       std::uint32_t value) {
  SimulatedCard& card = SimulatedCard::Instance();
  std::lock_guard<std::mutex> hold(card.lock());
  card.Log("ASEMemWrite handle=" + std::to_string(handle) +
           " address=" + std::to_string(address) + " data=" + Hex(data, count) +
           " count=" + std::to_string(count) + " value=" + std::to_string(value));
  const AseStatus status = card.StatusOf("ASEMemWrite");
  if (status == 0) {
    // Stores into area 0, which ASEMemRead returns through its first buffer. The sum is formed in
    // 32 bits, so address 65535 with i = 1 gives 65536 and does not wrap to 0.
    for (std::uint32_t i = 0; i < count; ++i) card.At(0, address + i) = data[i];
  }
  // Overwrites the caller's buffer whatever the status, and after the store, so the card and the
  // log keep the bytes as sent. With count 4 and a 2-byte reply, the first two bytes change and
  // the last two stay.
  const std::size_t reply = std::min<std::size_t>(count, card.writeReply.size());
  if (reply != 0) std::memcpy(data, card.writeReply.data(), reply);
  return status;
}

ASE_API AseStatus ASE_CALL ASEMemRead(AseHandle handle, std::uint16_t address,
                                      std::uint8_t* first, std::uint8_t* second,
                                      std::uint32_t count) {
  SimulatedCard& card = SimulatedCard::Instance();
  std::lock_guard<std::mutex> hold(card.lock());
  card.Log("ASEMemRead handle=" + std::to_string(handle) +
           " address=" + std::to_string(address) + " first=" + Given(first) +
           " second=" + Given(second) + " count=" + std::to_string(count));
  const AseStatus status = card.StatusOf("ASEMemRead");
  // On failure the buffers keep what the bridge loaded from the Java arrays, so its copy back
  // changes nothing there.
  if (status == 0) {
    for (std::uint32_t i = 0; i < count; ++i) {
      // Both buffers cover the same addresses, first from area 0 and second from area 1; a null
      // one is skipped without affecting the other.
      if (first != nullptr) first[i] = card.At(0, address + i);
      if (second != nullptr) second[i] = card.At(1, address + i);
    }
  }
  return status;
}

}  // extern "C"
