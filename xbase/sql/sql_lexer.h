#pragma once
// Splits a statement of the local SQL dialect into tokens, each with its position.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

struct SqlToken {
  enum class Kind { kName, kString, kNumber, kParameter, kSymbol, kEnd };
  Kind kind = Kind::kEnd;
  std::string text;          // name as written, string contents, digits, parameter name, symbol
  std::size_t position = 0;  // 1-based offset of the token's first character
};

// Throws xbase::Error (through SqlSyntaxError) for an unterminated string, a lone ':' or
// a character the dialect does not use. The last token is kEnd. `source` names what the
// text is in messages ("statement", "filter").
std::vector<SqlToken> TokenizeSql(std::string_view text, std::string_view source);

// The error for a fault at `position` of `text`: "SQL error at position 12: <what>
// in statement: <text>".
[[noreturn]] void SqlSyntaxError(std::string_view text, std::string_view source,
                                 std::size_t position, const std::string& what);

}  // namespace xbase
