#pragma once
// A condition on the field values of one record: comparisons of a field with a value (or,
// in a statement, with a named parameter), combined with and, or, not. SQL WHERE clauses
// parse into it, and record filters are built from it in code:
//
//   table.SetFilter(Condition::Equal("dtipdo", Value::Text(type)) &&
//                   Condition::Equal("daareg", Value::Number(year)));
//
// A condition is only a description by field name; BoundCondition ties it to a table's
// layout and evaluates it on raw records.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/sql/value.h"

namespace xbase {

enum class CompareOp { kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual };

// "=", "<>", "<", ">", "<=", ">=".
std::string_view CompareOpText(CompareOp op);

// The right-hand side of a comparison: a value, or a parameter of a statement that
// receives its value before the statement runs.
struct Operand {
  static Operand Of(Value value) { return Operand{std::move(value), {}}; }
  static Operand Parameter(std::string name) { return Operand{Value(), std::move(name)}; }
  bool IsParameter() const { return !parameter.empty(); }

  Value value;
  std::string parameter;  // name without the colon; empty for a value
};

class Condition {
 public:
  enum class Kind { kAll, kCompare, kAnd, kOr, kNot };

  // The condition every record passes.
  Condition();

  // `position` is where the comparison starts in a statement's text (1-based), 0 for a
  // condition built in code; messages about the comparison quote it.
  static Condition Compare(std::string field, CompareOp op, Operand operand,
                           std::size_t position = 0);
  static Condition Compare(std::string field, CompareOp op, Value value) {
    return Compare(std::move(field), op, Operand::Of(std::move(value)));
  }
  static Condition Equal(std::string field, Value value) {
    return Compare(std::move(field), CompareOp::kEqual, std::move(value));
  }
  static Condition NotEqual(std::string field, Value value) {
    return Compare(std::move(field), CompareOp::kNotEqual, std::move(value));
  }
  static Condition And(Condition left, Condition right);
  static Condition Or(Condition left, Condition right);
  static Condition Not(Condition operand);

  Kind kind() const;
  // kCompare only.
  const std::string& field() const;
  CompareOp op() const;
  const Operand& operand() const;
  std::size_t position() const;
  // kAnd and kOr: both; kNot: left.
  const Condition& left() const;
  const Condition& right() const;

  // Readable form for messages and tests: (a = 'x' AND b > 3).
  std::string Describe() const;

 private:
  struct Node;
  explicit Condition(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;  // null for kAll
};

inline Condition operator&&(Condition a, Condition b) {
  return Condition::And(std::move(a), std::move(b));
}
inline Condition operator||(Condition a, Condition b) {
  return Condition::Or(std::move(a), std::move(b));
}
inline Condition operator!(Condition a) { return Condition::Not(std::move(a)); }

}  // namespace xbase
