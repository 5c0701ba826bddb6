#pragma once
// A table from short texts to values for the lookups an import makes once or more for
// every record it writes (stock, cost and size/colour keys, article keys, reason codes):
// keys of up to 15 characters, which those keys are, are held in the slots of one array,
// so that a lookup reads one slot instead of a bucket, a node and its key; longer keys
// go to a std::unordered_map beside it. Values stay where they are until the next
// insertion.
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace receiver {

template <typename Value>
class ShortKeyTable {
 public:
  // The value of `key`, nullptr when the table has none.
  Value* Find(std::string_view key) {
    if (key.size() > kMaxShortKey) {
      auto it = longKeys_.find(std::string(key));
      return it == longKeys_.end() ? nullptr : &it->second;
    }
    if (slots_.empty()) return nullptr;
    Slot& s = slots_[SlotOf(key, Hash(key))];
    return s.used ? &s.value : nullptr;
  }

  // The value of `key`, added (value-initialised) when the table has none; the second
  // member says whether it was added.
  std::pair<Value*, bool> TryEmplace(std::string_view key) {
    if (key.size() > kMaxShortKey) {
      auto [it, added] = longKeys_.try_emplace(std::string(key));
      return {&it->second, added};
    }
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    const std::uint64_t hash = Hash(key);
    Slot& s = slots_[SlotOf(key, hash)];
    if (s.used) return {&s.value, false};
    s.used = true;
    s.hash = hash;
    s.length = static_cast<std::uint8_t>(key.size());
    std::memcpy(s.key, key.data(), key.size());
    ++used_;
    return {&s.value, true};
  }

 private:
  static constexpr std::size_t kMaxShortKey = 15;
  struct Slot {
    std::uint64_t hash = 0;
    bool used = false;
    std::uint8_t length = 0;
    char key[kMaxShortKey] = {};
    Value value{};
  };

  static std::uint64_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  // The slot holding `key`, or the free slot where it goes (linear probing; the table is
  // never more than half full, so there is always a free slot).
  std::size_t SlotOf(std::string_view key, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.used) return i;
      if (s.hash == hash && s.length == key.size() && std::memcmp(s.key, key.data(), key.size()) == 0)
        return i;
    }
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.clear();
    slots_.resize(old.empty() ? 1024 : old.size() * 2);
    for (Slot& s : old) {
      if (!s.used) continue;
      slots_[SlotOf(std::string_view(s.key, s.length), s.hash)] = std::move(s);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them
  std::size_t used_ = 0;
  std::unordered_map<std::string, Value> longKeys_;
};

}  // namespace receiver
