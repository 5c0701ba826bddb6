#include "xbase/sql/bound_condition.h"

#include <algorithm>
#include <map>

#include "xbase/error.h"

namespace xbase {

struct BoundCondition::Node {
  Condition::Kind kind = Condition::Kind::kCompare;
  // kCompare
  int fieldIndex = -1;
  FieldDef field;
  CompareDomain domain = CompareDomain::kText;
  CompareOp op = CompareOp::kEqual;
  std::string text;
  Currency number = 0;
  // kAnd, kOr: both; kNot: left
  std::unique_ptr<Node> left;
  std::unique_ptr<Node> right;

  bool Evaluate(const std::uint8_t* record) const {
    switch (kind) {
      case Condition::Kind::kAnd:
        return left->Evaluate(record) && right->Evaluate(record);
      case Condition::Kind::kOr:
        return left->Evaluate(record) || right->Evaluate(record);
      case Condition::Kind::kNot:
        return !left->Evaluate(record);
      case Condition::Kind::kAll:
        return true;
      case Condition::Kind::kCompare:
        break;
    }
    int order;
    if (domain == CompareDomain::kText) {
      int c = ReadComparableText(field, record).compare(text);
      order = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
      Currency v = ReadComparableNumber(field, record);
      order = v < number ? -1 : (v > number ? 1 : 0);
    }
    switch (op) {
      case CompareOp::kEqual: return order == 0;
      case CompareOp::kNotEqual: return order != 0;
      case CompareOp::kLess: return order < 0;
      case CompareOp::kGreater: return order > 0;
      case CompareOp::kLessEqual: return order <= 0;
      case CompareOp::kGreaterEqual: return order >= 0;
    }
    return false;
  }
};

int ResolveField(const TableLayout& layout, std::string_view name, std::string_view table,
                 std::size_t position) {
  int index = layout.FindField(name);
  if (index < 0) {
    std::string where = position ? " (at position " + std::to_string(position) + ")" : "";
    throw Error("unknown field " + std::string(name) + " in table " + std::string(table) +
                where);
  }
  return index;
}

Value OperandValue(const Operand& operand, const ParameterLookup* parameters) {
  if (!operand.IsParameter()) return operand.value;
  if (!parameters) throw Error("parameter :" + operand.parameter + " has no value");
  return (*parameters)(operand.parameter);
}

BoundCondition::BoundCondition(const Condition& condition, const TableLayout& layout,
                               std::string table, const ParameterLookup* parameters)
    : layout_(&layout), table_(std::move(table)), parameters_(parameters) {
  if (condition.kind() != Condition::Kind::kAll) root_ = Bind(condition);
  CollectEquality();
  layout_ = nullptr;
  parameters_ = nullptr;
}

BoundCondition::~BoundCondition() = default;
BoundCondition::BoundCondition(BoundCondition&&) noexcept = default;
BoundCondition& BoundCondition::operator=(BoundCondition&&) noexcept = default;

std::unique_ptr<BoundCondition::Node> BoundCondition::Bind(const Condition& c) {
  auto node = std::make_unique<Node>();
  node->kind = c.kind();
  switch (c.kind()) {
    case Condition::Kind::kAll:
      break;
    case Condition::Kind::kAnd:
    case Condition::Kind::kOr:
      node->left = Bind(c.left());
      node->right = Bind(c.right());
      break;
    case Condition::Kind::kNot:
      node->left = Bind(c.left());
      break;
    case Condition::Kind::kCompare: {
      node->fieldIndex = ResolveField(*layout_, c.field(), table_, c.position());
      node->field = layout_->fields[node->fieldIndex];
      node->domain = CompareDomainOf(node->field, table_);
      node->op = c.op();
      Value value = OperandValue(c.operand(), parameters_);
      if (node->domain == CompareDomain::kText) {
        node->text = TextOperand(value);
      } else {
        node->number = NumberOperand(value, node->field, table_);
      }
      break;
    }
  }
  return node;
}

void BoundCondition::CollectEquality() {
  // Equalities joined by AND on the top level hold for every passing record. The first
  // equality on a field is taken; any other test on it is left to Accepts.
  std::map<int, const Node*> byField;
  std::vector<const Node*> pending;
  if (root_) pending.push_back(root_.get());
  while (!pending.empty()) {
    const Node* n = pending.back();
    pending.pop_back();
    if (n->kind == Condition::Kind::kAnd) {
      pending.push_back(n->right.get());
      pending.push_back(n->left.get());
    } else if (n->kind == Condition::Kind::kCompare && n->op == CompareOp::kEqual) {
      byField.emplace(n->fieldIndex, n);
    }
  }
  for (const auto& [index, n] : byField) {
    equality_.fields.push_back(index);
    if (n->domain == CompareDomain::kText) {
      AppendTextKey(n->text, equality_.key);
    } else {
      AppendNumberKey(n->number, equality_.key);
    }
  }
}

bool BoundCondition::Accepts(const std::uint8_t* record) const {
  return !root_ || root_->Evaluate(record);
}

}  // namespace xbase
