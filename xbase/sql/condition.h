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

// Never changes once built: a condition and its copies (which share its nodes) may be
// used from several threads at once.
class Condition {
 public:
  enum class Kind { kAll, kCompare, kAnd, kOr, kNot };

  // The condition every record passes.
  Condition() = default;

  // `position` is where the comparison starts in a statement's text (1-based), 0 for a
  // condition built in code; messages about the comparison quote it.
  static Condition Compare(std::string field, CompareOp op, Operand operand,
                           std::size_t position = 0) {
    return MakeCompare(std::move(field), op, std::move(operand.value), std::move(operand.parameter),
                       position);
  }
  static Condition Compare(std::string field, CompareOp op, Value value) {
    return MakeCompare(std::move(field), op, std::move(value), std::string(), 0);
  }
  static Condition Equal(std::string field, Value value) {
    return MakeCompare(std::move(field), CompareOp::kEqual, std::move(value), std::string(), 0);
  }
  static Condition NotEqual(std::string field, Value value) {
    return MakeCompare(std::move(field), CompareOp::kNotEqual, std::move(value), std::string(), 0);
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
  // Conditions share their nodes and never change them.
  struct Node;
  static Condition MakeCompare(std::string&& field, CompareOp op, Value&& value,
                               std::string&& parameter, std::size_t position);
  explicit Condition(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;  // null for kAll
};

// The node is defined here so that walking a condition (binding it to a table once per
// parent record) costs no calls. Every member is given when it is made, so that nothing
// is cleared first.
struct Condition::Node {
  Node(std::string&& field, CompareOp op, Value&& value, std::string&& parameter,
       std::size_t position)
      : kind(Kind::kCompare),
        field(std::move(field)),
        op(op),
        operand{std::move(value), std::move(parameter)},
        position(position) {}
  Node(Kind kind, Condition&& left, Condition&& right)
      : kind(kind), children{std::move(left), std::move(right)} {}

  Kind kind;
  std::string field;
  CompareOp op = CompareOp::kEqual;
  Operand operand;
  std::size_t position = 0;
  Condition children[2];
};

inline Condition::Kind Condition::kind() const { return node_ ? node_->kind : Kind::kAll; }
inline const std::string& Condition::field() const { return node_->field; }
inline CompareOp Condition::op() const { return node_->op; }
inline const Operand& Condition::operand() const { return node_->operand; }
inline std::size_t Condition::position() const { return node_ ? node_->position : 0; }
inline const Condition& Condition::left() const { return node_->children[0]; }
inline const Condition& Condition::right() const { return node_->children[1]; }

inline Condition operator&&(Condition a, Condition b) {
  return Condition::And(std::move(a), std::move(b));
}
inline Condition operator||(Condition a, Condition b) {
  return Condition::Or(std::move(a), std::move(b));
}
inline Condition operator!(Condition a) { return Condition::Not(std::move(a)); }

}  // namespace xbase
