#pragma once
// A condition tied to one table's layout: field names resolved, parameters given their
// values, every value brought to its field's domain. It evaluates raw records and tells
// which fields the condition requires to equal one value each, so that callers can find
// the candidate records through an equality lookup instead of a scan.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/layout.h"
#include "xbase/sql/comparable.h"
#include "xbase/sql/condition.h"

namespace xbase {

// Gives a statement parameter its value; throws when the parameter has none.
using ParameterLookup = std::function<Value(const std::string& name)>;

// Fields that every passing record must hold equal to given values, and the equality key
// of those values with its bytes (comparable.h). Fields are in layout order.
struct EqualityPart {
  std::vector<int> fields;
  std::uint64_t key = 0;
  std::string keyBytes;
};

// The binding refers to the layout's field definitions: it is used only while the table
// file it was bound to stays open.
// Accepts keeps no state and may be called from several threads at once; RebindValues may
// not run meanwhile.
class BoundCondition {
 public:
  // Throws xbase::Error for a field the layout does not have or a value that does not fit
  // its field's domain. `table` names the table in messages; `parameters` may be null
  // when the condition has no parameters.
  // `sameShape`, when given, is a binding of an earlier condition on the same layout:
  // fields that the new condition names at the same places are taken from it rather than
  // looked up again (a filter replaced once per parent record differs only in values).
  BoundCondition(const Condition& condition, const TableLayout& layout, std::string_view table,
                 const ParameterLookup* parameters = nullptr,
                 const BoundCondition* sameShape = nullptr);
  ~BoundCondition();
  BoundCondition(BoundCondition&&) noexcept;
  BoundCondition& operator=(BoundCondition&&) noexcept;

  // Takes the values of `condition` when it has this binding's shape (the same fields,
  // operators and structure), keeping everything else: a filter replaced once per parent
  // record is then bound without a single allocation. False, leaving this binding
  // unusable, when the shape differs.
  bool RebindValues(const Condition& condition, std::string_view table,
                    const ParameterLookup* parameters = nullptr);

  bool Accepts(const std::uint8_t* record) const;
  // Empty fields when the condition has no equality on its top level.
  const EqualityPart& equality() const { return equality_; }
  // True when the condition passes every record (no WHERE).
  bool AcceptsAll() const { return nodes_.empty(); }
  // True when the condition is nothing but those equalities (joined by AND, one per
  // field): a record passes exactly when it holds the values of equality().
  bool EqualitiesOnly() const { return equalitiesOnly_; }

 private:
  struct Node;
  int Bind(const Condition& c, int sameShapeNode);
  void CollectEquality();
  void ComputeKey();
  bool RebindNode(const Condition& c, std::size_t& next, std::string_view table,
                  const ParameterLookup* parameters);
  // Gives the node the operand's value (a parameter's from `parameters`), brought to
  // its field's domain.
  static void TakeOperand(Node& n, const Operand& operand, std::string_view table,
                          const ParameterLookup* parameters);
  static void TakeValue(Node& n, const Value& value, std::string_view table);
  bool Evaluate(int node, const std::uint8_t* record) const;
  static bool Compare(const Node& node, const std::uint8_t* record);

  // Only while binding:
  const TableLayout* layout_;
  std::string_view table_;
  const ParameterLookup* parameters_;
  const BoundCondition* sameShape_;

  std::vector<Node> nodes_;  // the root first
  bool allComparesAnded_ = false;
  bool equalitiesOnly_ = false;
  EqualityPart equality_;
  std::vector<int> keyNodes_;  // the nodes of equality_.fields, in the same order
};

// Index of `name` in `layout`; throws xbase::Error "unknown field NAME in table T" (with
// the statement position when `position` is not 0).
int ResolveField(const TableLayout& layout, std::string_view name, std::string_view table,
                 std::size_t position = 0);

// The value of an operand: its own, or its parameter's.
Value OperandValue(const Operand& operand, const ParameterLookup* parameters);

}  // namespace xbase
