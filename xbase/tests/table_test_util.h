#pragma once
// Small helpers shared by the table tests: layouts built from a short field list and
// raw reads of a table file that bypass the layer.
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "xbase/layout.h"

namespace xbase::test {

struct FieldSpec {
  const char* name;
  FieldType type;
  int length = 0;
  int decimals = 0;
};

inline TableLayout MakeLayout(DbfLevel level, std::initializer_list<FieldSpec> specs) {
  TableLayout layout;
  layout.level = level;
  for (const FieldSpec& s : specs) layout.AddField(s.name, s.type, s.length, s.decimals);
  return layout;
}

inline std::vector<std::uint8_t> ReadAllBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t LE32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint16_t LE16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace xbase::test
