#pragma once
// The dBase expressions of index tags: key expressions and FOR filters, evaluated on a
// raw record buffer. The supported set: field names (with an optional alias-> prefix),
// text, number and logical constants, + and - (text concatenation or arithmetic),
// comparisons (= == <> # != < <= > >=), .AND. .OR. .NOT., and the functions UPPER,
// LOWER, TRIM, RTRIM, LTRIM, ALLTRIM, SUBSTR, LEFT, RIGHT, STR, DTOS, VAL and DELETED
// (names may be cut to their first four letters, as dBase allows).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/layout.h"

namespace xbase::mdx {

enum class ValueKind { kText, kNumber, kDate, kLogical };

struct ExprValue {
  ValueKind kind = ValueKind::kText;
  std::string text;    // text bytes; for a number read from a field, its exact decimal text
  double number = 0;   // number; Julian day for a date (0 blank)
  bool logical = false;
};

// Its const members keep no state and may be called from several threads at once.
class KeyExpression {
 public:
  // Throws xbase::Error naming the expression and what is not supported in it.
  KeyExpression(std::string_view text, const TableLayout& layout);
  ~KeyExpression();
  KeyExpression(KeyExpression&&) noexcept;
  KeyExpression& operator=(KeyExpression&&) noexcept;

  ExprValue Evaluate(const std::uint8_t* record) const;
  ValueKind ResultKind() const;
  // Widest text the expression yields (its key length as a C key).
  int ResultWidth() const;
  // True when the whole expression is one field name.
  bool IsSingleField() const;
  // The field when the whole expression is one field name, else nullptr.
  const FieldDef* SingleField() const;
  const std::string& Text() const { return text_; }

 private:
  struct Node;
  std::string text_;
  std::vector<Node> nodes_;
  int root_ = -1;
  ExprValue Eval(int node, const std::uint8_t* record) const;
  friend class ExpressionParser;
};

}  // namespace xbase::mdx
