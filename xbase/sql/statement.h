#pragma once
// A parsed statement of the local SQL dialect:
//   SELECT * FROM t [WHERE c] [ORDER BY col [, col ...]]
//   UPDATE t SET col = v [, col = v ...] [WHERE c]
//   DELETE FROM t [WHERE c]
// Keywords and names in any letter case; v is a string or number literal or a :name
// parameter. Names stay as written; they are matched to the table when it runs.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/sql/condition.h"

namespace xbase {

enum class StatementKind { kSelect, kUpdate, kDelete };

struct NamedColumn {
  std::string name;
  std::size_t position = 0;  // 1-based, in the statement text
};

struct Assignment {
  NamedColumn column;
  Operand value;
};

struct Statement {
  StatementKind kind = StatementKind::kSelect;
  NamedColumn table;
  Condition where;                       // Condition() when there is no WHERE
  std::vector<NamedColumn> orderBy;      // SELECT only
  std::vector<Assignment> assignments;   // UPDATE only
  std::vector<std::string> parameters;   // names in order of first use, each once
};

// Parses `text`; throws xbase::Error naming the fault, its 1-based position and the text.
Statement ParseStatement(std::string_view text);

// Parses a table filter written as a condition ("itipcf='1' and icodcf=42"); the same
// grammar as a WHERE clause, without parameters.
Condition ParseFilter(std::string_view text);

// `text` as a string literal of the dialect: in single quotes, each quote doubled, so
// that whatever it holds stays one value.
std::string QuoteSqlText(std::string_view text);

}  // namespace xbase
