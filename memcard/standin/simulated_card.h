// The state behind the stand-in card library: the readers, one card with two memory
// planes and a password, the statuses calls are to return, and the log of calls received.
// One instance per process, shared by the vendor functions and the test controls.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace memcard::standin {

class SimulatedCard {
 public:
  static constexpr std::size_t kPlaneSize = 65536;

  static SimulatedCard& Instance();

  // Everything below is guarded by this lock; callers hold it for a whole call.
  std::mutex& lock() { return lock_; }

  void Reset();

  // Status configured for `call` (0 unless set).
  std::uint32_t StatusOf(const std::string& call) const;
  void SetStatus(const std::string& call, std::uint32_t status) { statuses_[call] = status; }

  // Appends one line to the call log.
  void Log(const std::string& line) { log_ += line + "\n"; }
  const std::string& log() const { return log_; }

  std::uint8_t& At(int plane, std::uint32_t address) {
    return planes_[plane & 1][address % kPlaneSize];
  }

  std::vector<std::uint8_t> readerBlock;
  std::uint32_t reportedSize = 0;
  std::int32_t connectHandle = 1;
  std::uint32_t connectValue = 0;
  std::vector<std::uint8_t> password;
  std::vector<std::uint8_t> writeReply;

 private:
  SimulatedCard() { Reset(); }

  std::mutex lock_;
  std::map<std::string, std::uint32_t> statuses_;
  std::string log_;
  std::array<std::array<std::uint8_t, kPlaneSize>, 2> planes_;
};

// "0a0b0c" for the bytes 10, 11, 12: how the log shows data.
std::string Hex(const std::uint8_t* bytes, std::size_t count);

}  // namespace memcard::standin
