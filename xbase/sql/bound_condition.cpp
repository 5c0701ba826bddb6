/*
 * Prepares a condition for testing raw records of one table layout: field names become field
 * pointers, and operands become ready text or numbers. The constructor stores the tree in nodes_,
 * root first, then gathers the equalities joined by AND into a lookup key. Accepts tests a record
 * in a plain loop when only ANDs join the comparisons, else by recursion from node 0. RebindValues
 * puts new operands into the same nodes, so it needs a condition of the same shape. The nodes
 * point into the layout's fields, so the layout must outlive the binding.
 */
#include "xbase/sql/bound_condition.h"

#include <algorithm>
#include <array>

#include "xbase/error.h"

namespace xbase {

// The bound condition is a tree kept in one vector (children by index): binding a filter
// once per parent record then costs one allocation, not one per node.
struct BoundCondition::Node {
  Condition::Kind kind = Condition::Kind::kCompare;
  // kCompare
  int fieldIndex = -1;
  const FieldDef* field = nullptr;  // in the bound layout
  // The field's name as the condition last gave it: a condition rebound once per parent
  // record names its fields the same way each time, which a plain comparison confirms.
  std::string givenName;
  CompareDomain domain = CompareDomain::kText;
  CompareOp op = CompareOp::kEqual;
  std::string text;
  Currency number = 0;
  // kAnd, kOr: both; kNot: left
  int left = -1;
  int right = -1;
};

namespace {

// Has to count what Bind stores, so that the reserved space is enough. A = 1 AND NOT B = 2 gives 1
// + 1 + (1 + 1) = 4.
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

// Position 0 stands for an unknown place in the text and is left out of the message.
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
                               std::string_view table, const ParameterLookup* parameters,
                               const BoundCondition* sameShape)
    : layout_(&layout), table_(table), parameters_(parameters), sameShape_(sameShape) {
  // A condition of kind kAll leaves nodes_ empty, which Accepts takes as passing every record.
  if (condition.kind() != Condition::Kind::kAll) {
    nodes_.reserve(static_cast<std::size_t>(CountNodes(condition)));
    // 0 is the root of the earlier binding; -1 tells Bind that there is no counterpart to copy
    // from.
    Bind(condition, sameShape_ && !sameShape_->nodes_.empty() ? 0 : -1);
  }
  CollectEquality();
  allComparesAnded_ = !nodes_.empty();
  std::size_t compares = 0;
  for (const Node& n : nodes_) {
    if (n.kind != Condition::Kind::kCompare && n.kind != Condition::Kind::kAnd) allComparesAnded_ = false;
    if (n.kind == Condition::Kind::kCompare) ++compares;
  }
  // The key holds one equality per field, so the counts agree only when every comparison is in it.
  // A = 1 AND B = 2 has two of each; A = 1 AND A = 2 has two comparisons but one key node, so the
  // flag stays false.
  equalitiesOnly_ = allComparesAnded_ && compares == keyNodes_.size();
  // These three serve only while binding, so no pointer to a constructor argument is kept in them.
  layout_ = nullptr;
  parameters_ = nullptr;
  sameShape_ = nullptr;
}

// Defaulted here because Node is complete only in this file, and destroying or moving the node
// vector needs the full type.
BoundCondition::~BoundCondition() = default;
BoundCondition::BoundCondition(BoundCondition&&) noexcept = default;
BoundCondition& BoundCondition::operator=(BoundCondition&&) noexcept = default;

// Appends the node, then its left and right subtrees, and returns the node's index. A AND (B OR C)
// is stored as AND 0, A 1, OR 2, B 3, C 4. RebindNode depends on this order.
int BoundCondition::Bind(const Condition& c, int sameShapeNode) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  nodes_[index].kind = c.kind();
  // The node at the same place of the earlier binding, when it is of the same kind.
  const Node* same = sameShapeNode >= 0 ? &sameShape_->nodes_[sameShapeNode] : nullptr;
  if (same && same->kind != c.kind()) same = nullptr;
  switch (c.kind()) {
    case Condition::Kind::kAll:
      break;
    case Condition::Kind::kAnd:
    case Condition::Kind::kOr: {
      // Binding a child appends to nodes_, which could move its elements, so the parent is reached
      // by index again afterwards rather than through a reference held across the calls.
      const int left = Bind(c.left(), same ? same->left : -1);
      const int right = Bind(c.right(), same ? same->right : -1);
      nodes_[index].left = left;
      nodes_[index].right = right;
      break;
    }
    case Condition::Kind::kNot: {
      const int left = Bind(c.left(), same ? same->left : -1);
      nodes_[index].left = left;
      break;
    }
    case Condition::Kind::kCompare: {
      Node& node = nodes_[index];
      // A matching name saves the lookup. The index is taken over unchecked, so the earlier
      // binding must be of a layout with the same fields in the same order; the field pointer
      // still comes from the new layout.
      if (same && NameEquals(c.field(), same->field->name)) {
        node.fieldIndex = same->fieldIndex;
        node.field = &layout_->fields[node.fieldIndex];
        node.domain = same->domain;
      } else {
        node.fieldIndex = ResolveField(*layout_, c.field(), table_, c.position());
        node.field = &layout_->fields[node.fieldIndex];
        node.domain = CompareDomainOf(*node.field, table_);
      }
      node.givenName = c.field();
      node.op = c.op();
      TakeOperand(node, c.operand(), table_, parameters_);
      break;
    }
  }
  return index;
}

void BoundCondition::CollectEquality() {
  // Equalities joined by AND on the top level hold for every passing record. The first
  // equality on a field is taken; any other test on it is left to Accepts.
  // Nodes are stored parent before children, so the top-level AND chain is found by
  // following AND nodes from the root; a few dozen equalities are plenty for a key.
  constexpr std::size_t kMaxKeyFields = 32;
  std::array<const Node*, kMaxKeyFields> found{};
  std::size_t foundCount = 0;
  std::array<int, 2 * kMaxKeyFields> pending{};
  std::size_t pendingCount = 0;
  if (!nodes_.empty()) pending[pendingCount++] = 0;
  while (pendingCount > 0) {
    const Node& n = nodes_[static_cast<std::size_t>(pending[--pendingCount])];
    // An AND with no room left on the stack is passed over. Its equalities are then missing from
    // the key, but Accepts still tests them.
    if (n.kind == Condition::Kind::kAnd && pendingCount + 2 <= pending.size()) {
      // Right goes on first so that left comes off first; the first equality on a field is thus
      // the leftmost in the condition.
      pending[pendingCount++] = n.right;
      pending[pendingCount++] = n.left;
    } else if (n.kind == Condition::Kind::kCompare && n.op == CompareOp::kEqual &&
               foundCount < found.size()) {
      bool known = false;
      for (std::size_t i = 0; i < foundCount; ++i) known = known || found[i]->fieldIndex == n.fieldIndex;
      if (!known) found[foundCount++] = &n;
    }
  }
  // Ordering by field makes the key independent of how the condition was written: A = 1 AND B = 2
  // gives the same key as B = 2 AND A = 1.
  std::sort(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(foundCount),
            [](const Node* a, const Node* b) { return a->fieldIndex < b->fieldIndex; });
  equality_.fields.reserve(foundCount);
  keyNodes_.reserve(foundCount);
  for (std::size_t i = 0; i < foundCount; ++i) {
    equality_.fields.push_back(found[i]->fieldIndex);
    keyNodes_.push_back(static_cast<int>(found[i] - nodes_.data()));
  }
  ComputeKey();
}

// Run after binding and again after each successful rebinding: the key fields stay the same, but
// their values change.
void BoundCondition::ComputeKey() {
  KeyHash key(&equality_.keyBytes);
  for (int index : keyNodes_) {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    if (n.domain == CompareDomain::kText) {
      key.AddText(n.text);
    } else {
      key.AddNumber(n.number);
    }
  }
  equality_.key = key.Finish();
}

// Takes new operands only where kind, operator and field agree with the stored node; next moves on
// one node per call.
bool BoundCondition::RebindNode(const Condition& c, std::size_t& next, std::string_view table,
                                const ParameterLookup* parameters) {
  // The condition is walked in the order Bind stored its nodes.
  if (next >= nodes_.size() || nodes_[next].kind != c.kind()) return false;
  Node& n = nodes_[next++];
  switch (c.kind()) {
    case Condition::Kind::kAll:
      return true;
    case Condition::Kind::kAnd:
    case Condition::Kind::kOr:
      return RebindNode(c.left(), next, table, parameters) &&
             RebindNode(c.right(), next, table, parameters);
    case Condition::Kind::kNot:
      return RebindNode(c.left(), next, table, parameters);
    case Condition::Kind::kCompare:
      break;
  }
  if (n.op != c.op()) return false;
  if (c.field() != n.givenName) {
    if (!NameEquals(c.field(), n.field->name)) return false;
    n.givenName = c.field();
  }
  TakeOperand(n, c.operand(), table, parameters);
  return true;
}

void BoundCondition::TakeOperand(Node& n, const Operand& operand, std::string_view table,
                                 const ParameterLookup* parameters) {
  // A constant is passed on by reference; OperandValue, which returns a Value by value, is needed
  // only for parameters.
  if (operand.IsParameter()) {
    TakeValue(n, OperandValue(operand, parameters), table);
  } else {
    TakeValue(n, operand.value, table);
  }
}

void BoundCondition::TakeValue(Node& n, const Value& value, std::string_view table) {
  if (n.domain == CompareDomain::kText) {
    AssignTextOperand(value, n.text);
  } else {
    n.number = value.IsText() ? NumberOperand(value, *n.field, table) : value.number();
  }
}

// Nodes are overwritten as the walk goes on, so after false some may hold new operands while the
// key is still the old one. The caller must then bind anew instead of using this object.
bool BoundCondition::RebindValues(const Condition& condition, std::string_view table,
                                  const ParameterLookup* parameters) {
  if (condition.kind() == Condition::Kind::kAll) return nodes_.empty();
  std::size_t next = 0;
  if (!RebindNode(condition, next, table, parameters) || next != nodes_.size()) return false;
  ComputeKey();
  return true;
}

bool BoundCondition::Compare(const Node& n, const std::uint8_t* record) {
  if (n.op == CompareOp::kEqual) {  // the usual test, without working out an order
    if (n.domain == CompareDomain::kNumber) return ReadComparableNumber(*n.field, record) == n.number;
    std::string scratch;
    return ComparableTextView(*n.field, record, scratch) == n.text;
  }
  // Text and numbers are both reduced to -1, 0 or 1, so one switch serves both. A record value of
  // 5 against an operand of 7 gives -1, which passes for less, less or equal, and not equal.
  int order;
  if (n.domain == CompareDomain::kText) {
    std::string scratch;
    const int c = ComparableTextView(*n.field, record, scratch).compare(n.text);
    order = c < 0 ? -1 : (c > 0 ? 1 : 0);
  } else {
    const Currency v = ReadComparableNumber(*n.field, record);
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

bool BoundCondition::Evaluate(int index, const std::uint8_t* record) const {
  const Node& n = nodes_[static_cast<std::size_t>(index)];
  switch (n.kind) {
    case Condition::Kind::kAnd:
      // Stops at the first side that decides the result, so the right subtree may not be
      // evaluated.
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
  return Compare(n, record);
}

bool BoundCondition::Accepts(const std::uint8_t* record) const {
  if (allComparesAnded_) {
    // The usual filter, comparisons joined by AND: tested in a row, no recursion.
    for (const Node& n : nodes_) {
      // AND nodes lie in the same vector and are skipped, since passing every comparison already
      // means that each AND holds.
      if (n.kind == Condition::Kind::kCompare && !Compare(n, record)) return false;
    }
    return true;
  }
  // An empty tree gets here too, as allComparesAnded_ is false for it, and must be caught before
  // node 0 is read.
  return nodes_.empty() || Evaluate(0, record);
}

}  // namespace xbase
