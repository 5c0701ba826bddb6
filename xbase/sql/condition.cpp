#include "xbase/sql/condition.h"

#include <cassert>

namespace xbase {

struct Condition::Node {
  Kind kind = Kind::kAll;
  std::string field;
  CompareOp op = CompareOp::kEqual;
  Operand operand;
  std::size_t position = 0;
  Condition left;
  Condition right;
};

std::string_view CompareOpText(CompareOp op) {
  switch (op) {
    case CompareOp::kEqual: return "=";
    case CompareOp::kNotEqual: return "<>";
    case CompareOp::kLess: return "<";
    case CompareOp::kGreater: return ">";
    case CompareOp::kLessEqual: return "<=";
    case CompareOp::kGreaterEqual: return ">=";
  }
  return "?";
}

Condition::Condition() = default;

Condition Condition::Compare(std::string field, CompareOp op, Operand operand,
                             std::size_t position) {
  auto node = std::make_shared<Node>();
  node->kind = Kind::kCompare;
  node->field = std::move(field);
  node->op = op;
  node->operand = std::move(operand);
  node->position = position;
  return Condition(std::move(node));
}

Condition Condition::And(Condition left, Condition right) {
  auto node = std::make_shared<Node>();
  node->kind = Kind::kAnd;
  node->left = std::move(left);
  node->right = std::move(right);
  return Condition(std::move(node));
}

Condition Condition::Or(Condition left, Condition right) {
  auto node = std::make_shared<Node>();
  node->kind = Kind::kOr;
  node->left = std::move(left);
  node->right = std::move(right);
  return Condition(std::move(node));
}

Condition Condition::Not(Condition operand) {
  auto node = std::make_shared<Node>();
  node->kind = Kind::kNot;
  node->left = std::move(operand);
  return Condition(std::move(node));
}

Condition::Kind Condition::kind() const { return node_ ? node_->kind : Kind::kAll; }

const std::string& Condition::field() const {
  assert(kind() == Kind::kCompare);
  return node_->field;
}
CompareOp Condition::op() const {
  assert(kind() == Kind::kCompare);
  return node_->op;
}
const Operand& Condition::operand() const {
  assert(kind() == Kind::kCompare);
  return node_->operand;
}
std::size_t Condition::position() const { return node_ ? node_->position : 0; }
const Condition& Condition::left() const {
  assert(node_);
  return node_->left;
}
const Condition& Condition::right() const {
  assert(node_);
  return node_->right;
}

std::string Condition::Describe() const {
  switch (kind()) {
    case Kind::kAll:
      return "TRUE";
    case Kind::kCompare: {
      const Operand& o = operand();
      std::string rhs = o.IsParameter() ? ":" + o.parameter : o.value.Describe();
      return field() + " " + std::string(CompareOpText(op())) + " " + rhs;
    }
    case Kind::kAnd:
    case Kind::kOr: {
      std::string out = "(";
      out += left().Describe();
      out += kind() == Kind::kAnd ? " AND " : " OR ";
      out += right().Describe();
      out += ")";
      return out;
    }
    case Kind::kNot:
      return "NOT " + left().Describe();
  }
  return {};
}

}  // namespace xbase
