#pragma once
// Test support: a small JSON reader for the expected-content files of the fixtures.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace xbase::mdx::testing {

struct Json {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  std::string text;  // string value, or a number's digits
  bool boolean = false;
  std::vector<Json> items;
  std::map<std::string, Json> fields;

  const Json& operator[](const std::string& name) const { return fields.at(name); }
  const Json& operator[](std::size_t i) const { return items.at(i); }
  long long Int() const { return std::stoll(text); }
};

Json ParseJson(const std::string& text);
Json ReadJsonFile(const std::string& path);

}  // namespace xbase::mdx::testing
