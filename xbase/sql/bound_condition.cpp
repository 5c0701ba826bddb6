#include "xbase/sql/bound_condition.h"

#include <algorithm>

#include "xbase/error.h"

namespace xbase {

// The bound condition is a tree kept in one vector (children by index): binding a filter
// once per parent record then costs one allocation, not one per node.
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
  int left = -1;
  int right = -1;
};

namespace {

int CountNodes(const Condition& c) {
  switch (c.kind()) {
    case Condition::Kind::kAnd:
    case Condition::Kind::kOr:
      return 1 + CountNodes(c.left()) + CountNodes(c.right());
    case Condition::Kind::kNot:
      return 1 + CountNodes(c.left());
    default:
      return 1;
  }
}

}  // namespace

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
                               std::string_view table, const ParameterLookup* parameters)
    : layout_(&layout), table_(table), parameters_(parameters) {
  if (condition.kind() != Condition::Kind::kAll) {
    nodes_.reserve(static_cast<std::size_t>(CountNodes(condition)));
    Bind(condition);
  }
  CollectEquality();
  layout_ = nullptr;
  parameters_ = nullptr;
}

BoundCondition::~BoundCondition() = default;
BoundCondition::BoundCondition(BoundCondition&&) noexcept = default;
BoundCondition& BoundCondition::operator=(BoundCondition&&) noexcept = default;

int BoundCondition::Bind(const Condition& c) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  nodes_[index].kind = c.kind();
  switch (c.kind()) {
    case Condition::Kind::kAll:
      break;
    case Condition::Kind::kAnd:
    case Condition::Kind::kOr: {
      const int left = Bind(c.left());
      const int right = Bind(c.right());
      nodes_[index].left = left;
      nodes_[index].right = right;
      break;
    }
    case Condition::Kind::kNot: {
      const int left = Bind(c.left());
      nodes_[index].left = left;
      break;
    }
    case Condition::Kind::kCompare: {
      Node& node = nodes_[index];
      node.fieldIndex = ResolveField(*layout_, c.field(), table_, c.position());
      node.field = layout_->fields[node.fieldIndex];
      node.domain = CompareDomainOf(node.field, table_);
      node.op = c.op();
      Value value = OperandValue(c.operand(), parameters_);
      if (node.domain == CompareDomain::kText) {
        node.text = TextOperand(value);
      } else {
        node.number = NumberOperand(value, node.field, table_);
      }
      break;
    }
  }
  return index;
}

void BoundCondition::CollectEquality() {
  // Equalities joined by AND on the top level hold for every passing record. The first
  // equality on a field is taken; any other test on it is left to Accepts.
  std::vector<const Node*> found;
  std::vector<int> pending;
  if (!nodes_.empty()) pending.push_back(0);
  while (!pending.empty()) {
    const Node& n = nodes_[pending.back()];
    pending.pop_back();
    if (n.kind == Condition::Kind::kAnd) {
      pending.push_back(n.right);
      pending.push_back(n.left);
    } else if (n.kind == Condition::Kind::kCompare && n.op == CompareOp::kEqual) {
      bool known = false;
      for (const Node* f : found) known = known || f->fieldIndex == n.fieldIndex;
      if (!known) found.push_back(&n);
    }
  }
  std::sort(found.begin(), found.end(),
            [](const Node* a, const Node* b) { return a->fieldIndex < b->fieldIndex; });
  KeyHash key;
  for (const Node* n : found) {
    equality_.fields.push_back(n->fieldIndex);
    if (n->domain == CompareDomain::kText) {
      key.AddText(n->text);
    } else {
      key.AddNumber(n->number);
    }
  }
  equality_.key = key.value();
}

bool BoundCondition::Evaluate(int index, const std::uint8_t* record) const {
  const Node& n = nodes_[static_cast<std::size_t>(index)];
  switch (n.kind) {
    case Condition::Kind::kAnd:
      return Evaluate(n.left, record) && Evaluate(n.right, record);
    case Condition::Kind::kOr:
      return Evaluate(n.left, record) || Evaluate(n.right, record);
    case Condition::Kind::kNot:
      return !Evaluate(n.left, record);
    case Condition::Kind::kAll:
      return true;
    case Condition::Kind::kCompare:
      break;
  }
  int order;
  if (n.domain == CompareDomain::kText) {
    std::string scratch;
    const int c = ComparableTextView(n.field, record, scratch).compare(n.text);
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  } else {
    const Currency v = ReadComparableNumber(n.field, record);
    order = v < n.number ? -1 : (v > n.number ? 1 : 0);
  }
  switch (n.op) {
    case CompareOp::kEqual: return order == 0;
    case CompareOp::kNotEqual: return order != 0;
    case CompareOp::kLess: return order < 0;
    case CompareOp::kGreater: return order > 0;
    case CompareOp::kLessEqual: return order <= 0;
    case CompareOp::kGreaterEqual: return order >= 0;
  }
  return false;
}

bool BoundCondition::Accepts(const std::uint8_t* record) const {
  return nodes_.empty() || Evaluate(0, record);
}

}  // namespace xbase
