#pragma once
// A small JSON reader for the expected-content dumps that sit beside test fixtures.
// Numbers keep their source text so that tests compare them without rounding.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessaron::test {

class Json {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };

  static Json Parse(std::string_view text);  // throws std::runtime_error
  static Json ParseFile(const std::string& path);

  Kind kind() const { return kind_; }
  bool AsBool() const { return boolean_; }
  // The text of a string, or the source text of a number.
  const std::string& AsString() const { return text_; }
  double AsNumber() const;
  const std::vector<Json>& Items() const { return items_; }
  const Json& operator[](std::size_t i) const { return items_.at(i); }
  const Json& operator[](const std::string& key) const;
  bool Has(const std::string& key) const { return members_.count(key) != 0; }

 private:
  friend class JsonParser;
  Kind kind_ = Kind::kNull;
  bool boolean_ = false;
  std::string text_;
  std::vector<Json> items_;
  std::map<std::string, Json> members_;
};

}  // namespace tessaron::test
