#pragma once
// Progress of a long check, for a line that a terminal keeps current. A check calls Step
// now and then with what it is doing and how far along it is.
#include <cstdint>
#include <mutex>
#include <string_view>

namespace xbase::check {

class Progress {
 public:
  virtual ~Progress() = default;
  // `what` names the table and the part being checked ("D4MAIN records", "D4MAIN tag
  // KEY_U"); `done` of `total` units are behind.
  virtual void Step(std::string_view what, std::uint64_t done, std::uint64_t total) = 0;
};

// Steps from the threads of a check, passed on to one Progress a step at a time; a step
// that comes while another is being passed on is dropped (the next one tells more).
class SharedProgress : public Progress {
 public:
  explicit SharedProgress(Progress* to) : to_(to) {}
  void Step(std::string_view what, std::uint64_t done, std::uint64_t total) override {
    if (!to_) return;
    std::unique_lock<std::mutex> lock(lock_, std::try_to_lock);
    if (lock.owns_lock()) to_->Step(what, done, total);
  }

 private:
  Progress* to_;
  std::mutex lock_;
};

}  // namespace xbase::check
