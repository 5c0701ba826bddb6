/*
 * Parses the text of a key expression once into a list of nodes and then computes its value for
 * one record after another. ExpressionParser descends through one method per precedence level,
 * from .OR. down to single operands, and appends each node after its operands; nodes refer to each
 * other by index. Operand kinds and result widths are settled while parsing, so Eval walks the
 * nodes without checking kinds again. A number travels as a double and, where it is known, as
 * exact decimal text, which STR() prefers.
 */
#include "xbase/mdx/key_expression.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text.h"
#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/mdx/index_key.h"

namespace xbase::mdx {
namespace {

// kEq and kExactEq differ for text only: the first matches a beginning, the second the whole text
// apart from trailing blanks.
enum class Op {
  kField, kConstant, kConcat, kAdd, kSub, kMul, kDiv, kNeg,
  kUpper, kLower, kTrim, kLtrim, kAlltrim, kSubstr, kLeft, kRight, kStr, kDtos, kVal,
  kDeleted, kEq, kExactEq, kNe, kLt, kLe, kGt, kGe, kAnd, kOr, kNot,
};

// The result owns its bytes, so it may outlive the argument, as when Eval trims the text of a
// temporary value.
std::string TrimRight(std::string_view s) { return std::string(base::TrimRight(s)); }

std::string TrimLeft(std::string_view s) { return std::string(base::TrimLeft(s)); }

// Decimal text of `exact` (or of `value` when no exact text is known) rounded half away
// from zero to `decimals` places: "-12.35".
std::string RoundedDecimal(const std::string& exact, double value, int decimals) {
  std::string text = TrimLeft(TrimRight(exact));
  // Sums, products and fields of type O carry no exact text, and a blank numeric field has an
  // empty one; they are rounded from the double.
  if (text.empty()) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15f", value);
    text = buffer;
  }
  // With the sign set aside, rounding the bare digits upward is rounding away from zero.
  bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
  std::size_t point = text.find('.');
  std::string ip = text.substr(0, point);
  std::string fp = point == std::string::npos ? "" : text.substr(point + 1);
  if (ip.empty()) ip = "0";
  // The first dropped digit alone decides. For "-12.345" and 2 decimals, fp is "345" and fp[2] is
  // '5', so the digits "1234" become "1235" and the result "-12.35".
  bool roundUp = static_cast<int>(fp.size()) > decimals && fp[decimals] >= '5';
  // Cuts or pads, so that exactly `decimals` digits stand after the point, which the split further
  // down relies on.
  fp.resize(static_cast<std::size_t>(decimals), '0');
  std::string digits = ip + fp;
  if (roundUp) {
    int i = static_cast<int>(digits.size()) - 1;
    for (; i >= 0; --i) {
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
    }
    // The carry ran through every digit: "9.96" to 1 decimal gives the digits "99", then "00", and
    // with the new 1 in front "100", which splits into "10.0".
    if (i < 0) digits.insert(digits.begin(), '1');
  }
  std::string intPart = digits.substr(0, digits.size() - decimals);
  // Leading zeros go, but one digit always stays ahead of the point.
  std::size_t lead = intPart.find_first_not_of('0');
  intPart = lead == std::string::npos ? "0" : intPart.substr(lead);
  std::string out = intPart;
  if (decimals > 0) out += "." + digits.substr(digits.size() - decimals);
  // A value that rounds to nothing loses its minus sign: "-0.004" to 2 decimals is "0.00".
  bool zero = out.find_first_not_of("0.") == std::string::npos;
  return (negative && !zero ? "-" : "") + out;
}

// Argument counts are inclusive bounds. maxArgs may not exceed 3, the room for operands in a Node.
struct FunctionInfo {
  const char* name;
  Op op;
  int minArgs, maxArgs;
};

// The range of a constant that stands for a width or a position.
constexpr double kMinConstantInt = -2147483648.0;
constexpr double kMaxConstantInt = 2147483647.0;

// Names are in upper case, as FindFunction compares them with an upper-case name. A new function
// also needs a case in ParseCall, which sets its kind and width, and one in Eval.
constexpr FunctionInfo kFunctions[] = {
    {"UPPER", Op::kUpper, 1, 1},   {"LOWER", Op::kLower, 1, 1},
    {"TRIM", Op::kTrim, 1, 1},     {"RTRIM", Op::kTrim, 1, 1},
    {"LTRIM", Op::kLtrim, 1, 1},   {"ALLTRIM", Op::kAlltrim, 1, 1},
    {"SUBSTR", Op::kSubstr, 2, 3}, {"LEFT", Op::kLeft, 2, 2},
    {"RIGHT", Op::kRight, 2, 2},   {"STR", Op::kStr, 1, 3},
    {"DTOS", Op::kDtos, 1, 1},     {"VAL", Op::kVal, 1, 1},
    {"DELETED", Op::kDeleted, 0, 0},
};

// dBase accepts a function name cut to its first four letters.
const FunctionInfo* FindFunction(const std::string& upperName) {
  // Cuts longer than four letters pass too: SUBS and SUBST both find SUBSTR, SUB does not. If two
  // names shared their first four letters, the earlier entry would win for the short form.
  for (const auto& f : kFunctions) {
    std::string_view full = f.name;
    if (upperName == full) return &f;
    if (upperName.size() >= 4 && upperName.size() < full.size() &&
        full.substr(0, upperName.size()) == upperName)
      return &f;
  }
  return nullptr;
}

}  // namespace

// One operator, constant or field. `args` holds indexes into nodes_, -1 where unused. `width` is
// the largest byte count of a text result and stays 0 for numbers. `field` is a copy of the
// definition, so evaluation needs no layout, but an expression must be parsed again when field
// offsets change.
struct KeyExpression::Node {
  Op op = Op::kConstant;
  ValueKind kind = ValueKind::kText;
  int width = 0;
  int args[3] = {-1, -1, -1};
  int argc = 0;
  FieldDef field;
  ExprValue constant;
};

// Fills the nodes of the expression it is given. s_ views that expression's text_, so the text
// must stay in place while the parser is in use.
class ExpressionParser {
 public:
  ExpressionParser(KeyExpression& e, const TableLayout& layout)
      : e_(e), layout_(layout), s_(e.text_) {}

  int ParseAll() {
    int root = ParseOr();
    SkipBlanks();
    // Without this check, text after a complete expression, such as the bracket in "NAME)", would
    // be silently ignored.
    if (pos_ < s_.size()) Fail("unexpected text at \"" + std::string(s_.substr(pos_)) + "\"");
    return root;
  }

 private:
  KeyExpression& e_;
  const TableLayout& layout_;
  std::string_view s_;
  std::size_t pos_ = 0;

  [[noreturn]] void Fail(const std::string& why) {
    throw Error("key expression \"" + e_.text_ + "\": " + why);
  }

  void SkipBlanks() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }

  // Tokens must be given in upper case, since only the expression's letters are folded. On a
  // mismatch nothing but blanks is consumed, so callers can try one token after another. It looks
  // no further than the token itself: "<" also matches the start of "<=".
  bool Accept(std::string_view token) {
    SkipBlanks();
    if (s_.size() - pos_ < token.size()) return false;
    for (std::size_t i = 0; i < token.size(); ++i)
      if (std::toupper(static_cast<unsigned char>(s_[pos_ + i])) != token[i]) return false;
    pos_ += token.size();
    return true;
  }

  void Expect(std::string_view token) {
    if (!Accept(token)) Fail("expected \"" + std::string(token) + "\"");
  }

  // The reference is good only until the next Add, which may move the nodes.
  KeyExpression::Node& At(int i) { return e_.nodes_[static_cast<std::size_t>(i)]; }

  int Add(KeyExpression::Node n) {
    e_.nodes_.push_back(std::move(n));
    return static_cast<int>(e_.nodes_.size()) - 1;
  }

  // The operand nodes exist already, so a parent always has a higher index than its operands. At
  // most three fit.
  int Make(Op op, ValueKind kind, int width, std::initializer_list<int> args) {
    KeyExpression::Node n;
    n.op = op;
    n.kind = kind;
    n.width = width;
    for (int a : args) n.args[n.argc++] = a;
    return Add(std::move(n));
  }

  void Require(int node, ValueKind kind, const char* what) {
    if (At(node).kind != kind) Fail(std::string(what));
  }

  int ParseOr() {
    int left = ParseAnd();
    // The loop groups from the left: A .OR. B .OR. C becomes (A .OR. B) .OR. C. The other binary
    // operators that can repeat work the same way.
    while (Accept(".OR.")) {
      int right = ParseAnd();
      Require(left, ValueKind::kLogical, ".OR. needs logical operands");
      Require(right, ValueKind::kLogical, ".OR. needs logical operands");
      left = Make(Op::kOr, ValueKind::kLogical, 1, {left, right});
    }
    return left;
  }

  int ParseAnd() {
    int left = ParseNot();
    while (Accept(".AND.")) {
      int right = ParseNot();
      Require(left, ValueKind::kLogical, ".AND. needs logical operands");
      Require(right, ValueKind::kLogical, ".AND. needs logical operands");
      left = Make(Op::kAnd, ValueKind::kLogical, 1, {left, right});
    }
    return left;
  }

  int ParseNot() {
    // A '!' directly followed by '=' is left alone, as it belongs to the relation "!=". pos_ moves
    // past the '!' only once all the tests before it have held. The operand is a whole comparison,
    // so .NOT. A = B negates the result of A = B.
    if (Accept(".NOT.") || (SkipBlanks(), pos_ < s_.size() && s_[pos_] == '!' &&
                            (pos_ + 1 >= s_.size() || s_[pos_ + 1] != '=') && (++pos_, true))) {
      int operand = ParseNot();
      Require(operand, ValueKind::kLogical, ".NOT. needs a logical operand");
      return Make(Op::kNot, ValueKind::kLogical, 1, {operand});
    }
    return ParseComparison();
  }

  int ParseComparison() {
    int left = ParseAdditive();
    struct Rel { const char* token; Op op; };
    // The order matters, because the first token that matches is taken: "==" must come before "=",
    // and "<>" and "<=" before "<".
    static constexpr Rel kRelations[] = {
        {"==", Op::kExactEq}, {"<>", Op::kNe}, {"!=", Op::kNe}, {"<=", Op::kLe},
        {">=", Op::kGe},      {"#", Op::kNe},  {"=", Op::kEq},  {"<", Op::kLt},
        {">", Op::kGt},
    };
    for (const auto& r : kRelations) {
      if (Accept(r.token)) {
        int right = ParseAdditive();
        // Nothing is converted here: a date compared with text has to go through DTOS() first.
        // Just one relation is taken, so the second one in A < B < C is left over and ends as an
        // error.
        if (At(left).kind != At(right).kind) Fail("comparison of values of different types");
        return Make(r.op, ValueKind::kLogical, 1, {left, right});
      }
    }
    return left;
  }

  int ParseAdditive() {
    int left = ParseMultiplicative();
    for (;;) {
      bool plus = Accept("+");
      if (!plus && !Accept("-")) return left;
      int right = ParseMultiplicative();
      ValueKind lk = At(left).kind, rk = At(right).kind;
      if (lk == ValueKind::kText && rk == ValueKind::kText && plus) {
        // The widths add up because Eval joins field texts with their trailing blanks: fields of
        // 10 and 5 bytes give a key part of 15.
        left = Make(Op::kConcat, ValueKind::kText, At(left).width + At(right).width,
                    {left, right});
      } else if (lk == ValueKind::kNumber && rk == ValueKind::kNumber) {
        left = Make(plus ? Op::kAdd : Op::kSub, ValueKind::kNumber, 0, {left, right});
      } else if (lk == ValueKind::kDate && rk == ValueKind::kNumber) {
        // Dates are day counts in Eval, so the number is in days. It has to stand on the right: a
        // number plus a date, or a date minus a date, is refused.
        left = Make(plus ? Op::kAdd : Op::kSub, ValueKind::kDate, 8, {left, right});
      } else {
        Fail(std::string("operator ") + (plus ? "+" : "-") + " on these operand types");
      }
    }
  }

  int ParseMultiplicative() {
    int left = ParseUnary();
    for (;;) {
      bool times = Accept("*");
      if (!times && !Accept("/")) return left;
      int right = ParseUnary();
      Require(left, ValueKind::kNumber, "* and / need numbers");
      Require(right, ValueKind::kNumber, "* and / need numbers");
      left = Make(times ? Op::kMul : Op::kDiv, ValueKind::kNumber, 0, {left, right});
    }
  }

  // A sign binds tighter than * and /, so -A*B is (-A)*B. A plus sign leaves no node behind.
  int ParseUnary() {
    if (Accept("-")) {
      int operand = ParseUnary();
      Require(operand, ValueKind::kNumber, "unary - needs a number");
      return Make(Op::kNeg, ValueKind::kNumber, 0, {operand});
    }
    if (Accept("+")) return ParseUnary();
    return ParsePrimary();
  }

  int Constant(ExprValue v, int width) {
    KeyExpression::Node n;
    n.op = Op::kConstant;
    n.kind = v.kind;
    n.width = width;
    n.constant = std::move(v);
    return Add(std::move(n));
  }

  int ParsePrimary() {
    SkipBlanks();
    if (pos_ >= s_.size()) Fail("unexpected end");
    char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      int inner = ParseOr();
      Expect(")");
      return inner;
    }
    if (c == '"' || c == '\'' || c == '[') {
      // There is no escape for the closing character; a text that holds one kind of quote is
      // written between another kind or in square brackets.
      char close = c == '[' ? ']' : c;
      std::size_t end = s_.find(close, pos_ + 1);
      if (end == std::string_view::npos) Fail("unterminated text constant");
      ExprValue v;
      v.text = std::string(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      // Taken before the call, since v may already be moved from when the second argument is
      // evaluated.
      int width = static_cast<int>(v.text.size());
      return Constant(std::move(v), width);
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      // A point can open a logical constant or a number such as .5, so the logical forms are tried
      // first.
      if (Accept(".T.") || Accept(".Y.")) return LogicalConstant(true);
      if (Accept(".F.") || Accept(".N.")) return LogicalConstant(false);
      std::size_t start = pos_;
      // Takes any run of digits and points; the check on the whole run then refuses "1.2.3" and a
      // lone point.
      while (pos_ < s_.size() &&
             (std::isdigit(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '.'))
        ++pos_;
      ExprValue v;
      v.kind = ValueKind::kNumber;
      v.text = std::string(s_.substr(start, pos_ - start));
      if (!NumericKeyFromText(v.text)) Fail("bad number \"" + v.text + "\"");
      v.number = std::strtod(v.text.c_str(), nullptr);
      return Constant(std::move(v), 0);
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::string name = UpperName(ReadName());
      if (Accept("->")) name = UpperName(ReadName());  // alias->FIELD: the alias is this table
      // The bracket alone tells a call from a field, so a field named LEFT can still be used by
      // its bare name.
      if (Accept("(")) return ParseCall(name);
      return FieldReference(name);
    }
    Fail(std::string("unexpected character '") + c + "'");
  }

  int LogicalConstant(bool value) {
    ExprValue v;
    v.kind = ValueKind::kLogical;
    v.logical = value;
    return Constant(std::move(v), 1);
  }

  std::string ReadName() {
    SkipBlanks();
    std::size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) ||
                                s_[pos_] == '_'))
      ++pos_;
    if (start == pos_) Fail("expected a name");
    return std::string(s_.substr(start, pos_ - start));
  }

  int FieldReference(const std::string& name) {
    int index = layout_.FindField(name);
    if (index < 0) Fail("no field named " + name);
    const FieldDef& f = layout_.fields[static_cast<std::size_t>(index)];
    KeyExpression::Node n;
    n.op = Op::kField;
    n.field = f;
    switch (f.type) {
      case FieldType::kCharacter:
        n.kind = ValueKind::kText;
        n.width = f.length;
        break;
      case FieldType::kNumeric:
      case FieldType::kFloat:
      case FieldType::kLong:
      case FieldType::kAutoInc:
      case FieldType::kDouble:
        n.kind = ValueKind::kNumber;
        break;
      case FieldType::kDate:
        n.kind = ValueKind::kDate;
        n.width = 8;
        break;
      case FieldType::kLogical:
        n.kind = ValueKind::kLogical;
        n.width = 1;
        break;
      // Timestamps and the types that hold a memo block number end here.
      default:
        Fail("field " + name + " of type " + std::string(1, static_cast<char>(f.type)) +
             " cannot be part of a key");
    }
    return Add(std::move(n));
  }

  // The value of a constant numeric argument (a width or a position).
  int ConstantInt(int node, const char* what) {
    const auto& n = At(node);
    // The argument must be a literal, because the result's width is fixed before any record is
    // seen. Even -1 or 2+3 is refused, as its node is an operator.
    if (n.op != Op::kConstant || n.kind != ValueKind::kNumber)
      Fail(std::string(what) + " must be a constant number");
    // Widths and positions are small; a number beyond them has no int to become.
    const double v = n.constant.number;
    // Written as a negation so that a NaN, for which both comparisons are false, would fail too.
    if (!(v >= kMinConstantInt && v <= kMaxConstantInt)) Fail(std::string(what) + " out of range");
    // A fraction is cut off: 2.9 counts as 2.
    return static_cast<int>(v);
  }

  int ParseCall(const std::string& name) {
    const FunctionInfo* f = FindFunction(name);
    if (!f) Fail("function " + name + "() is not supported");
    std::vector<int> args;
    if (!Accept(")")) {
      do args.push_back(ParseOr());
      while (Accept(","));
      Expect(")");
    }
    int argc = static_cast<int>(args.size());
    // Has to come before the switch, which reads args[0] and args[1] without looking at the count.
    if (argc < f->minArgs || argc > f->maxArgs)
      Fail(std::string(f->name) + "() with " + std::to_string(argc) + " arguments");
    auto textArg = [&](int i) { Require(args[i], ValueKind::kText,
                                        (std::string(f->name) + "() needs text").c_str()); };
    KeyExpression::Node n;
    n.op = f->op;
    for (int a : args) n.args[n.argc++] = a;
    switch (f->op) {
      case Op::kUpper: case Op::kLower: case Op::kTrim: case Op::kLtrim: case Op::kAlltrim:
        textArg(0);
        n.kind = ValueKind::kText;
        // An upper bound: TRIM() of a 10-byte field may give 3 bytes for one record, and the width
        // stays 10.
        n.width = At(args[0]).width;
        break;
      case Op::kSubstr: {
        textArg(0);
        int start = ConstantInt(args[1], "SUBSTR() start");
        if (start < 1) Fail("SUBSTR() start below 1");
        int whole = At(args[0]).width;
        int len = argc > 2 ? ConstantInt(args[2], "SUBSTR() length") : whole - start + 1;
        n.kind = ValueKind::kText;
        // For a 10-byte text, start 4 and length 20 give min(20, 7) = 7. Start 12 leaves -1, which
        // becomes 0.
        n.width = std::max(0, std::min(len, whole - start + 1));
        break;
      }
      case Op::kLeft: case Op::kRight: {
        textArg(0);
        int len = ConstantInt(args[1], "LEFT()/RIGHT() length");
        n.kind = ValueKind::kText;
        n.width = std::max(0, std::min(len, At(args[0]).width));
        break;
      }
      case Op::kStr: {
        Require(args[0], ValueKind::kNumber, "STR() needs a number");
        // Eval repeats these defaults of 10 and 0; the two places must agree, or the text would
        // not have the width recorded here.
        int len = argc > 1 ? ConstantInt(args[1], "STR() length") : 10;
        int dec = argc > 2 ? ConstantInt(args[2], "STR() decimals") : 0;
        if (len < 1 || len > 255 || dec < 0 || dec > 18) Fail("STR() length out of range");
        n.kind = ValueKind::kText;
        n.width = len;
        break;
      }
      case Op::kDtos:
        Require(args[0], ValueKind::kDate, "DTOS() needs a date");
        n.kind = ValueKind::kText;
        n.width = 8;
        break;
      case Op::kVal:
        textArg(0);
        n.kind = ValueKind::kNumber;
        break;
      case Op::kDeleted:
        n.kind = ValueKind::kLogical;
        n.width = 1;
        break;
      default:
        Fail("function " + name + "()");
    }
    return Add(std::move(n));
  }
};

KeyExpression::KeyExpression(std::string_view text, const TableLayout& layout)
    : text_(text) {
  // text_ is already set, as the parser views it. A parse error throws out of the constructor, so
  // no half-built expression is left.
  ExpressionParser parser(*this, layout);
  root_ = parser.ParseAll();
}

// Defined here because Node is complete only in this file. Moving keeps the operand indexes right,
// as they are positions in nodes_ and not pointers.
KeyExpression::~KeyExpression() = default;
KeyExpression::KeyExpression(KeyExpression&&) noexcept = default;
KeyExpression& KeyExpression::operator=(KeyExpression&&) noexcept = default;

ValueKind KeyExpression::ResultKind() const { return nodes_[root_].kind; }
int KeyExpression::ResultWidth() const { return nodes_[root_].width; }
bool KeyExpression::IsSingleField() const { return nodes_[root_].op == Op::kField; }
// Brackets leave no node, so (NAME) still counts as a single field, while UPPER(NAME) gives null.
// The pointer leads into this expression's own nodes.
const FieldDef* KeyExpression::SingleField() const {
  return IsSingleField() ? &nodes_[root_].field : nullptr;
}

ExprValue KeyExpression::Evaluate(const std::uint8_t* record) const {
  return Eval(root_, record);
}

ExprValue KeyExpression::Eval(int index, const std::uint8_t* record) const {
  const Node& n = nodes_[static_cast<std::size_t>(index)];
  // Each call evaluates the operand again, so the cases below call it once per operand and keep
  // what they need.
  auto arg = [&](int i) { return Eval(n.args[i], record); };
  ExprValue out;
  out.kind = n.kind;
  switch (n.op) {
    case Op::kConstant:
      return n.constant;
    case Op::kField: {
      const char* bytes = reinterpret_cast<const char*>(record + n.field.offset);
      // `record` must point to the deletion flag and reach to the end of the field.
      std::string_view raw(bytes, n.field.length);
      switch (n.kind) {
        case ValueKind::kText:
          // Trailing blanks stay, so that the parts of a joined key keep their columns: "Al" in a
          // 5-byte field followed by "Smith" is "Al   Smith".
          out.text = std::string(raw);
          break;
        case ValueKind::kNumber:
          if (n.field.type == FieldType::kLong || n.field.type == FieldType::kAutoInc) {
            out.number = ReadInteger(n.field, record);
            out.text = std::to_string(ReadInteger(n.field, record));
          } else if (n.field.type == FieldType::kDouble) {
            // `text` stays empty here, which tells RoundedDecimal to work from the double.
            out.number = ReadFloat(n.field, record);
          } else {
            out.text = TrimLeft(TrimRight(raw));
            out.number = std::strtod(out.text.c_str(), nullptr);
          }
          break;
        case ValueKind::kDate:
          out.number = JulianDayFromDbfDate(raw);
          break;
        case ValueKind::kLogical:
          // strchr also finds the terminating zero of its list, so a zero byte in the record needs
          // the last test to count as false.
          out.logical = !raw.empty() && std::strchr("TtYy", raw[0]) && raw[0] != '\0';
          break;
      }
      return out;
    }
    case Op::kConcat:
      out.text = arg(0).text + arg(1).text;
      return out;
    case Op::kAdd: case Op::kSub: case Op::kMul: case Op::kDiv: {
      // Only the doubles are combined; `text` stays empty, as the operands' exact texts no longer
      // describe the result. A division by zero gives 0. For a date the result is again a Julian
      // day number.
      double a = arg(0).number, b = arg(1).number;
      out.number = n.op == Op::kAdd ? a + b : n.op == Op::kSub ? a - b
                 : n.op == Op::kMul ? a * b : (b == 0 ? 0 : a / b);
      return out;
    }
    case Op::kNeg: {
      ExprValue v = arg(0);
      out.number = -v.number;
      if (!v.text.empty()) out.text = v.text[0] == '-' ? v.text.substr(1) : "-" + v.text;
      return out;
    }
    case Op::kUpper: case Op::kLower: {
      out.text = arg(0).text;
      for (char& c : out.text) {
        // toupper and tolower are undefined for negative values, which a plain char above 0x7F can
        // be.
        auto u = static_cast<unsigned char>(c);
        c = static_cast<char>(n.op == Op::kUpper ? std::toupper(u) : std::tolower(u));
      }
      return out;
    }
    case Op::kTrim:
      out.text = TrimRight(arg(0).text);
      return out;
    case Op::kLtrim:
      out.text = TrimLeft(arg(0).text);
      return out;
    case Op::kAlltrim:
      out.text = TrimLeft(TrimRight(arg(0).text));
      return out;
    case Op::kSubstr: {
      std::string s = arg(0).text;
      auto start = static_cast<std::size_t>(arg(1).number);
      std::size_t len = n.argc > 2 ? static_cast<std::size_t>(std::max(0.0, arg(2).number))
                                   : std::string::npos;
      // Positions count from 1. The text can be shorter than its width, and substr throws past the
      // end: SUBSTR(TRIM(NAME), 5) on "Ann" has to give an empty text.
      out.text = start >= 1 && start <= s.size() ? s.substr(start - 1, len) : "";
      return out;
    }
    case Op::kLeft: {
      std::string s = arg(0).text;
      out.text = s.substr(0, static_cast<std::size_t>(std::max(0.0, arg(1).number)));
      return out;
    }
    case Op::kRight: {
      std::string s = arg(0).text;
      auto len = static_cast<std::size_t>(std::max(0.0, arg(1).number));
      // The test comes first because s.size() - len would wrap around for a length greater than
      // the text.
      out.text = len >= s.size() ? s : s.substr(s.size() - len);
      return out;
    }
    case Op::kStr: {
      ExprValue v = arg(0);
      int len = n.argc > 1 ? static_cast<int>(arg(1).number) : 10;
      int dec = n.argc > 2 ? static_cast<int>(arg(2).number) : 0;
      std::string digits = RoundedDecimal(v.text, v.number, dec);
      // A number that does not fit becomes all asterisks instead of being cut. 1234.5 with 1
      // decimal fills 6 bytes exactly, gets two blanks in front at length 8 and is "*****" at
      // length 5. Aligned to the right, non-negative numbers with equal decimals sort as text in
      // numeric order.
      if (static_cast<int>(digits.size()) > len) out.text.assign(len, '*');
      else out.text = std::string(len - digits.size(), ' ') + digits;
      return out;
    }
    case Op::kDtos:
      // A blank date has day number 0 and comes back as eight blanks, which keeps the width at 8.
      out.text = DbfDateFromJulianDay(arg(0).number);
      return out;
    case Op::kVal: {
      std::string t = TrimLeft(TrimRight(arg(0).text));
      out.number = std::strtod(t.c_str(), nullptr);
      // strtod reads only the leading number, so "12 Main" has the value 12. The text is kept as
      // exact only when all of it is a plain decimal number.
      if (NumericKeyFromText(t)) out.text = t;
      return out;
    }
    case Op::kDeleted:
      out.logical = record[0] == '*';
      return out;
    case Op::kAnd:
      out.logical = arg(0).logical && arg(1).logical;
      return out;
    case Op::kOr:
      out.logical = arg(0).logical || arg(1).logical;
      return out;
    case Op::kNot:
      out.logical = !arg(0).logical;
      return out;
    case Op::kEq: case Op::kExactEq: case Op::kNe:
    case Op::kLt: case Op::kLe: case Op::kGt: case Op::kGe: {
      ExprValue a = arg(0), b = arg(1);
      int c = 0;
      if (a.kind == ValueKind::kText) {
        if (n.op == Op::kEq || n.op == Op::kNe) {
          // dBase's default comparison: the left text begins with the right one.
          bool equal = a.text.compare(0, b.text.size(), b.text) == 0;
          // kNe is the plain opposite of kEq: "Smith" = "Sm" is true and "Sm" = "Smith" false, so
          // the order of the operands matters. An empty right side equals every text.
          out.logical = (n.op == Op::kEq) == equal;
          return out;
        }
        // For == and the order relations, trailing blanks do not count, so a padded field equals a
        // shorter constant. The bytes compare as unsigned values.
        std::string x = TrimRight(a.text), y = TrimRight(b.text);
        c = x < y ? -1 : (x > y ? 1 : 0);
      } else if (a.kind == ValueKind::kLogical) {
        c = a.logical == b.logical ? 0 : (a.logical ? 1 : -1);
      } else {
        // Numbers and dates share this branch, dates by their Julian day.
        c = a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
      }
      // Text under kEq and kNe has returned already; here these two serve the other kinds.
      switch (n.op) {
        case Op::kEq: case Op::kExactEq: out.logical = c == 0; break;
        case Op::kNe: out.logical = c != 0; break;
        case Op::kLt: out.logical = c < 0; break;
        case Op::kLe: out.logical = c <= 0; break;
        case Op::kGt: out.logical = c > 0; break;
        default: out.logical = c >= 0; break;
      }
      return out;
    }
  }
  // Every operator has returned by now. A new Op without a case would end here with an empty value
  // of its node's kind.
  return out;
}

}  // namespace xbase::mdx
