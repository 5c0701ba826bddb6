/*
 * Cuts the text into tokens in one pass from left to right, choosing the token kind by the first
 * character after any blanks. The list ends with a kEnd token, which lets a parser look at the
 * next token without testing for the end of the list. QuoteSqlText goes the other way and turns
 * plain text into a string literal that the tokenizer reads back unchanged.
 */
#include "xbase/sql/sql_lexer.h"

#include "xbase/error.h"
#include "xbase/sql/statement.h"

namespace xbase {
namespace {

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNamePart(char c) { return IsNameStart(c) || IsDigit(c); }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

}  // namespace

void SqlSyntaxError(std::string_view text, std::string_view source, std::size_t position,
                    const std::string& what) {
  throw Error("SQL error at position " + std::to_string(position) + ": " + what + " in " +
              std::string(source) + ": " + std::string(text));
}

std::vector<SqlToken> TokenizeSql(std::string_view text, std::string_view source) {
  std::vector<SqlToken> tokens;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (true) {
    while (i < n && IsBlank(text[i])) ++i;
    SqlToken token;
    // Taken after the blanks are skipped; at the end of the text it is one past the last
    // character.
    token.position = i + 1;
    if (i >= n) {
      token.kind = SqlToken::Kind::kEnd;
      tokens.push_back(std::move(token));
      return tokens;
    }
    const char c = text[i];
    if (IsNameStart(c)) {
      std::size_t start = i;
      while (i < n && IsNamePart(text[i])) ++i;
      token.kind = SqlToken::Kind::kName;
      token.text = std::string(text.substr(start, i - start));
    } else if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(text[i + 1]))) {
      std::size_t start = i;
      while (i < n && IsDigit(text[i])) ++i;
      // Digits after the point are optional, so 12. is a number, as is .5 through the test above.
      if (i < n && text[i] == '.') {
        ++i;
        while (i < n && IsDigit(text[i])) ++i;
      }
      // Without this test 12abc would become the number 12 and the name abc. The position given is
      // that of the offending character, here 3.
      if (i < n && IsNamePart(text[i])) {
        SqlSyntaxError(text, source, i + 1, "unexpected character '" + std::string(1, text[i]) +
                                        "' in a number");
      }
      token.kind = SqlToken::Kind::kNumber;
      token.text = std::string(text.substr(start, i - start));
    } else if (c == '\'') {
      // A quote inside a string is written twice: 'O''Brien'.
      ++i;
      std::string contents;
      while (true) {
        // Reports the opening quote, since the end of the text would not show where the string
        // began.
        if (i >= n) SqlSyntaxError(text, source, token.position, "unterminated string literal");
        if (text[i] == '\'') {
          if (i + 1 < n && text[i + 1] == '\'') {
            contents += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        contents += text[i++];
      }
      token.kind = SqlToken::Kind::kString;
      token.text = std::move(contents);
    } else if (c == ':') {
      ++i;
      std::size_t start = i;
      while (i < n && IsNamePart(text[i])) ++i;
      if (i == start) SqlSyntaxError(text, source, token.position, "parameter name expected after ':'");
      token.kind = SqlToken::Kind::kParameter;
      token.text = std::string(text.substr(start, i - start));
    } else if (c == '<' || c == '>') {
      token.kind = SqlToken::Kind::kSymbol;
      token.text = std::string(1, c);
      ++i;
      // Takes the longest operator: <= and <> and >= are one token each, while >< gives two.
      if (i < n && (text[i] == '=' || (c == '<' && text[i] == '>'))) token.text += text[i++];
    } else if (c == '=' || c == '(' || c == ')' || c == ',' || c == '*' || c == '-' ||
               c == ';') {
      token.kind = SqlToken::Kind::kSymbol;
      // A minus is its own symbol here; the parser joins it to a number.
      token.text = std::string(1, c);
      ++i;
    } else {
      SqlSyntaxError(text, source, token.position, "unexpected character '" + std::string(1, c) + "'");
    }
    tokens.push_back(std::move(token));
  }
}

std::string QuoteSqlText(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    // O'Brien becomes 'O''Brien'.
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  quoted += '\'';
  return quoted;
}

}  // namespace xbase
