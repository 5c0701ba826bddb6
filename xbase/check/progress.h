#pragma once
// Progress of a long check, for a line that a terminal keeps current. A check calls Step
// now and then with what it is doing and how far along it is.
#include <cstdint>
#include <string_view>

namespace xbase::check {

class Progress {
 public:
  virtual ~Progress() = default;
  // `what` names the table and the part being checked ("D4MAIN records", "D4MAIN tag
  // KEY_U"); `done` of `total` units are behind.
  virtual void Step(std::string_view what, std::uint64_t done, std::uint64_t total) = 0;
};

}  // namespace xbase::check
