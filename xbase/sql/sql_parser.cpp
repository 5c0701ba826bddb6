// Recursive-descent parser of the local SQL dialect (grammar in statement.h):
//   condition := and-term { OR and-term }
//   and-term  := factor { AND factor }
//   factor    := NOT factor | '(' condition ')' | term op term   (one term a column)
//   term      := name | 'string' | [-]number | :parameter
#include <optional>

#include "xbase/error.h"
#include "xbase/layout.h"
#include "xbase/sql/sql_lexer.h"
#include "xbase/sql/statement.h"

namespace xbase {
namespace {

// These words are refused as table and column names, in any letter case, so that a clause's
// opening word is not taken for a name.
bool IsKeyword(std::string_view name) {
  static constexpr std::string_view kKeywords[] = {
      "SELECT", "FROM", "WHERE", "ORDER", "BY", "UPDATE", "SET", "DELETE", "AND", "OR", "NOT"};
  for (std::string_view k : kKeywords) {
    if (NameEquals(name, k)) return true;
  }
  return false;
}

// Mirror of a comparison when the column is on the right: 0 < x is x > 0.
CompareOp Mirror(CompareOp op) {
  // Equal and not-equal read the same from both sides and pass through unchanged.
  switch (op) {
    case CompareOp::kLess: return CompareOp::kGreater;
    case CompareOp::kGreater: return CompareOp::kLess;
    case CompareOp::kLessEqual: return CompareOp::kGreaterEqual;
    case CompareOp::kGreaterEqual: return CompareOp::kLessEqual;
    default: return op;
  }
}

class Parser {
 public:
  // The text is viewed, not copied, for use in error messages, so it must outlive the parser.
  Parser(std::string_view text, std::string_view source)
      : text_(text), source_(source), tokens_(TokenizeSql(text, source)) {}

  Condition ParseWholeCondition() {
    Condition c = ParseCondition();
    // Without this check x = 1 y = 2 would be accepted as x = 1 and the rest ignored.
    if (Peek().kind != SqlToken::Kind::kEnd) Fail("unexpected text after the end of the condition");
    return c;
  }

  const std::vector<std::string>& Parameters() const { return parameters_; }

  // Reads one statement from its first word to the end of the text. Call it once per parser, since
  // it uses up the tokens and moves the parameter names into the result.
  Statement Parse() {
    Statement st;
    if (AcceptKeyword("SELECT")) {
      st.kind = StatementKind::kSelect;
      ExpectSymbol("*", "'*' after SELECT (only SELECT * is supported)");
      ExpectKeyword("FROM");
      st.table = ExpectName("a table name");
      if (AcceptKeyword("WHERE")) st.where = ParseCondition();
      if (AcceptKeyword("ORDER")) {
        ExpectKeyword("BY");
        do {
          st.orderBy.push_back(ExpectName("a column name"));
        } while (AcceptSymbol(","));
      }
    } else if (AcceptKeyword("UPDATE")) {
      st.kind = StatementKind::kUpdate;
      st.table = ExpectName("a table name");
      ExpectKeyword("SET");
      do {
        Assignment a;
        a.column = ExpectName("a column name");
        ExpectSymbol("=", "'=' after the column name");
        auto value = ParseValueTerm();
        // ParseValueTerm consumed nothing in this case, so the message points at the token that
        // should have been a value.
        if (!value) Fail("expected a value (a string, a number or a :parameter)");
        a.value = std::move(*value);
        st.assignments.push_back(std::move(a));
      } while (AcceptSymbol(","));
      if (AcceptKeyword("WHERE")) st.where = ParseCondition();
    } else if (AcceptKeyword("DELETE")) {
      st.kind = StatementKind::kDelete;
      ExpectKeyword("FROM");
      st.table = ExpectName("a table name");
      if (AcceptKeyword("WHERE")) st.where = ParseCondition();
    } else {
      Fail("expected SELECT, UPDATE or DELETE");
    }
    // One closing semicolon is optional; a second one, or another statement after it, fails the
    // check below.
    AcceptSymbol(";");
    if (Peek().kind != SqlToken::Kind::kEnd) Fail("unexpected text after the end of the statement");
    st.parameters = std::move(parameters_);
    return st;
  }

 private:
  const SqlToken& Peek() const { return tokens_[pos_]; }
  // Never steps past the final kEnd token, so Peek has a token to return. The Accept methods need
  // no such guard, because they advance only over a name or a symbol.
  const SqlToken& Take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }

  [[noreturn]] void Fail(const std::string& what) const {
    // Reports the next unread token, so callers must fail before they consume the token at fault.
    const SqlToken& t = Peek();
    std::string near = t.kind == SqlToken::Kind::kEnd ? " (at the end of the statement)"
                                                      : " (found " + Quote(t) + ")";
    SqlSyntaxError(text_, source_, t.position, what + near);
  }

  static std::string Quote(const SqlToken& t) {
    switch (t.kind) {
      case SqlToken::Kind::kString: return "'" + t.text + "'";
      case SqlToken::Kind::kParameter: return ":" + t.text;
      default: return "\"" + t.text + "\"";
    }
  }

  bool AcceptKeyword(std::string_view keyword) {
    if (Peek().kind == SqlToken::Kind::kName && NameEquals(Peek().text, keyword)) {
      ++pos_;
      return true;
    }
    return false;
  }
  void ExpectKeyword(std::string_view keyword) {
    if (!AcceptKeyword(keyword)) Fail("expected " + std::string(keyword));
  }
  bool AcceptSymbol(std::string_view symbol) {
    if (Peek().kind == SqlToken::Kind::kSymbol && Peek().text == symbol) {
      ++pos_;
      return true;
    }
    return false;
  }
  void ExpectSymbol(std::string_view symbol, const std::string& what) {
    if (!AcceptSymbol(symbol)) Fail("expected " + what);
  }
  NamedColumn ExpectName(const std::string& what) {
    const SqlToken& t = Peek();
    // The keyword test makes SELECT * FROM WHERE fail at WHERE, where a table name is missing, and
    // not later.
    if (t.kind != SqlToken::Kind::kName || IsKeyword(t.text)) Fail("expected " + what);
    Take();
    // The reference is still good after Take, because the token list does not change once it is
    // built.
    return NamedColumn{t.text, t.position};
  }

  Condition ParseCondition() {
    // AND binds tighter than OR because each side of an OR is a whole and-term: a = 1 OR b = 2 AND
    // c = 3 becomes Or(a = 1, And(b = 2, c = 3)). Repeated ORs group from the left.
    Condition c = ParseAndTerm();
    while (AcceptKeyword("OR")) c = Condition::Or(std::move(c), ParseAndTerm());
    return c;
  }
  Condition ParseAndTerm() {
    Condition c = ParseFactor();
    while (AcceptKeyword("AND")) c = Condition::And(std::move(c), ParseFactor());
    return c;
  }
  Condition ParseFactor() {
    // NOT takes just the next factor, so NOT a = 1 AND b = 2 negates only a = 1. The call to
    // itself lets NOT be repeated.
    if (AcceptKeyword("NOT")) return Condition::Not(ParseFactor());
    if (AcceptSymbol("(")) {
      // Parentheses leave no node of their own; they only decide how the conditions nest.
      Condition c = ParseCondition();
      ExpectSymbol(")", "')'");
      return c;
    }
    return ParseComparison();
  }

  Condition ParseComparison() {
    // The position of the left term, whether that is the column or the value; it is stored with
    // the comparison.
    const std::size_t start = Peek().position;
    std::optional<NamedColumn> leftColumn;
    std::optional<Operand> leftValue;
    if (Peek().kind == SqlToken::Kind::kName && !IsKeyword(Peek().text)) {
      leftColumn = ExpectName("a column name");
    } else {
      leftValue = ParseValueTerm();
      if (!leftValue) Fail("expected a condition (a column compared with a value)");
    }
    CompareOp op = ParseCompareOp();
    if (leftColumn) {
      auto value = ParseValueTerm();
      if (!value) {
        // Two columns get their own message, as a = b is well formed but outside the dialect.
        if (Peek().kind == SqlToken::Kind::kName && !IsKeyword(Peek().text)) {
          Fail("a column can only be compared with a value, not with another column");
        }
        Fail("expected a value (a string, a number or a :parameter)");
      }
      return Condition::Compare(leftColumn->name, op, std::move(*value), start);
    }
    if (Peek().kind != SqlToken::Kind::kName || IsKeyword(Peek().text)) {
      Fail("expected a column name: a comparison needs a column on one side");
    }
    NamedColumn column = ExpectName("a column name");
    // The stored form has the column on the left, so 5 < x is kept as x > 5.
    return Condition::Compare(column.name, Mirror(op), std::move(*leftValue), start);
  }

  CompareOp ParseCompareOp() {
    const SqlToken& t = Peek();
    if (t.kind == SqlToken::Kind::kSymbol) {
      static constexpr std::pair<std::string_view, CompareOp> kOps[] = {
          {"=", CompareOp::kEqual},         {"<>", CompareOp::kNotEqual},
          {"<", CompareOp::kLess},          {">", CompareOp::kGreater},
          {"<=", CompareOp::kLessEqual},    {">=", CompareOp::kGreaterEqual}};
      // The tokenizer delivers <= as one symbol and the match is on the whole text, so the order
      // of this table does not matter.
      for (const auto& [symbol, op] : kOps) {
        if (t.text == symbol) {
          Take();
          return op;
        }
      }
    }
    Fail("expected a comparison operator (=, <>, <, >, <=, >=)");
  }

  // A string, a number (optionally negative) or a parameter; nullopt when the next token
  // is none of these (nothing is consumed then).
  std::optional<Operand> ParseValueTerm() {
    const SqlToken& t = Peek();
    switch (t.kind) {
      case SqlToken::Kind::kString:
        Take();
        return Operand::Of(Value::Text(t.text));
      case SqlToken::Kind::kNumber:
        Take();
        return Operand::Of(Value::Number(ParseNumber(t, false)));
      case SqlToken::Kind::kParameter:
        Take();
        NoteParameter(t.text);
        return Operand::Parameter(t.text);
      case SqlToken::Kind::kSymbol:
        // A minus is never the last token, since kEnd follows it, so looking one ahead stays
        // inside the list. A minus without a number after it is left unread for the caller to
        // report.
        if (t.text == "-" && tokens_[pos_ + 1].kind == SqlToken::Kind::kNumber) {
          Take();
          const SqlToken& number = Take();
          return Operand::Of(Value::Number(ParseNumber(number, true)));
        }
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  Currency ParseNumber(const SqlToken& t, bool negative) const {
    // The sign is joined before conversion, so the range check applies to the signed value. An
    // error gives the position of the digits, not of the minus.
    auto value = ParseCurrency(negative ? "-" + t.text : t.text);
    if (!value) SqlSyntaxError(text_, source_, t.position, "number " + t.text + " is out of range");
    return *value;
  }

  void NoteParameter(const std::string& name) {
    // A parameter used twice, even as :id and :ID, is listed once, spelled as it first appears.
    for (const std::string& known : parameters_) {
      if (NameEquals(known, name)) return;
    }
    parameters_.push_back(name);
  }

  std::string_view text_;
  std::string_view source_;
  std::vector<SqlToken> tokens_;
  std::size_t pos_ = 0;
  std::vector<std::string> parameters_;
};

}  // namespace

Statement ParseStatement(std::string_view text) { return Parser(text, "statement").Parse(); }

Condition ParseFilter(std::string_view text) {
  Parser parser(text, "filter");
  Condition c = parser.ParseWholeCondition();
  // Checked after parsing, so a syntax error is reported first. The message names the first
  // parameter in the text.
  if (!parser.Parameters().empty()) {
    throw Error("a filter takes values, not parameters (:" + parser.Parameters().front() +
                ") in filter: " + std::string(text));
  }
  return c;
}

}  // namespace xbase
