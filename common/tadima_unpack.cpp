#include "common/tadima_unpack.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "base/text.h"
#include "common/conversion_error.h"
#include "common/dates.h"
#include "common/years.h"
#include "xbase/table.h"

namespace common::tadima {
namespace {

using Kind = SlotValue::Kind;

bool IsBlank(std::string_view chars) {
  return std::all_of(chars.begin(), chars.end(), [](char c) { return c == ' '; });
}

// A slot without the blanks and control characters around it.
std::string_view Trim(std::string_view s) { return base::Trim(s, base::kBlanksAndControls); }

[[noreturn]] void Refuse(std::string_view chars, const char* what) {
  throw ConversionError("\"" + std::string(chars) + "\" is not a valid " + what);
}

bool AllDigits(std::string_view s) {
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An optional sign and at least one digit, nothing else (no blanks): the integer
// conversion of the receiver. nullopt for anything else or beyond 32 bits.
std::optional<std::int32_t> ParseInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (!AllDigits(s)) return std::nullopt;
  std::int64_t value = 0;
  for (char c : s) {
    value = value * 10 + (c - '0');
    if (value > 2147483648LL) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 2147483647LL) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

SlotValue Integer(std::int32_t v) {
  SlotValue out;
  out.kind = Kind::kInteger;
  out.integer = v;
  return out;
}
SlotValue Currency(xbase::Currency v) {
  SlotValue out;
  out.kind = Kind::kCurrency;
  out.currency = v;
  return out;
}
SlotValue Text(std::string_view v) {
  SlotValue out;
  out.kind = Kind::kText;
  out.text = v;
  return out;
}

SlotValue ConvertInteger(const Slot& slot, std::string_view chars) {
  const bool blank = IsBlank(chars);
  if (blank && (slot.guard == Guard::kBlankZero || slot.guard == Guard::kTrimBlankZero))
    return Integer(0);
  if (blank && slot.guard == Guard::kBlankEmpty) return {};
  std::string_view digits = chars;
  if (slot.guard == Guard::kTrim || slot.guard == Guard::kTrimBlankZero) digits = Trim(chars);
  if (std::optional<std::int32_t> v = ParseInteger(digits)) return Integer(*v);
  Refuse(chars, "integer");
}

// The integer part, a decimal point and the decimal part, as one exact decimal rounded
// to four places (half to even).
SlotValue ConvertDecimal(const Slot& slot, std::string_view chars) {
  const bool blank = IsBlank(chars);
  if (blank && (slot.guard == Guard::kBlankZero || slot.guard == Guard::kTrimBlankZero))
    return Currency(0);
  if (blank && slot.guard == Guard::kBlankEmpty) return {};
  std::string_view whole = chars.substr(0, slot.width - slot.fraction);
  std::string_view fraction = chars.substr(slot.width - slot.fraction);
  if (slot.guard == Guard::kTrim || slot.guard == Guard::kTrimBlankZero) {
    whole = Trim(whole);
    fraction = Trim(fraction);
    // A part left blank counts as 0 once the guard has trimmed it.
    if (slot.guard == Guard::kTrimBlankZero && whole.empty()) whole = "0";
    if (slot.guard == Guard::kTrimBlankZero && fraction.empty()) fraction = "0";
  }
  bool negative = false;
  if (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) {
    negative = whole[0] == '-';
    whole.remove_prefix(1);
  }
  // Slots are at most a few digits wide, far inside the fixed-point range.
  if (!AllDigits(whole) || !AllDigits(fraction) || whole.size() > 14)
    Refuse(chars, "decimal number");
  xbase::Currency value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  xbase::Currency tenThousandths = 0;
  for (std::size_t i = 0; i < 4; ++i)
    tenThousandths = tenThousandths * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
  if (fraction.size() > 4) {
    // The digits past the fourth decide the rounding: above half up, exactly half to even.
    const std::string_view rest = fraction.substr(4);
    const bool half = rest[0] == '5' && rest.find_first_not_of('0', 1) == std::string_view::npos;
    if (rest[0] > '5' || (rest[0] == '5' && !half) || (half && tenThousandths % 2 == 1))
      ++tenThousandths;
  }
  value = value * xbase::kCurrencyScale + tenThousandths;
  return Currency(negative ? -value : value);
}

// ddmmyy; two-digit years widened as the table-exchange dates are, impossible dates give
// the empty date.
SlotValue ConvertDate(const Slot& slot, std::string_view chars) {
  if (slot.guard == Guard::kBlankEmpty && IsBlank(chars)) return {};
  std::string_view d = chars.substr(0, 2), m = chars.substr(2, 2), y = chars.substr(4, 2);
  if (!AllDigits(d) || !AllDigits(m) || !AllDigits(y)) Refuse(chars, "date (ddmmyy)");
  auto number = [](std::string_view two) { return (two[0] - '0') * 10 + (two[1] - '0'); };
  SlotValue out;
  out.kind = Kind::kDate;
  out.date = DateFromYmd(static_cast<std::uint16_t>(ExchangeDateYear(number(y))),
                         static_cast<std::uint16_t>(number(m)),
                         static_cast<std::uint16_t>(number(d)));
  return out;
}

// "I" when the first position is not blank, "C" for the second, "O" for the fifth, each
// later one replacing the earlier; none of them: empty.
SlotValue ConvertDdtKind(std::string_view chars) {
  SlotValue out;
  if (chars[0] != ' ') out = Text("I");
  if (chars[1] != ' ') out = Text("C");
  if (chars[4] != ' ') out = Text("O");
  return out;
}

}  // namespace

SlotValue ConvertSlot(const Slot& slot, std::string_view chars) {
  switch (slot.read) {
    case Read::kNotRead: return {};
    case Read::kText: return Text(base::TrimRight(chars));
    case Read::kInteger: return ConvertInteger(slot, chars);
    case Read::kDecimal: return ConvertDecimal(slot, chars);
    case Read::kDate: return ConvertDate(slot, chars);
    case Read::kDocumentFlag:
      if (chars[0] == 'X' || chars[0] == 'Y') return Text(chars.substr(0, 1));
      return chars[0] == ' ' ? Text("") : SlotValue{};
    case Read::kDdtKind: return ConvertDdtKind(chars);
  }
  return {};
}

Unpacker::Unpacker(const TableCode& code, xbase::Table& staging)
    : code_(code), staging_(staging) {
  for (const Slot& s : code.slots) {
    if (s.read == Read::kNotRead) continue;
    xbase::Field& field = staging.FieldByName(s.field);
    const bool asItStands = s.read == Read::kText && field.DataType() == xbase::FieldType::kCharacter &&
                            s.width <= field.Size();
    targets_.push_back({&s, &field, static_cast<std::uint16_t>(s.Offset()), s.width,
                        s.area == Area::kKey, asItStands});
  }
}

std::string_view Unpacker::Held(const Target& t, std::string_view tabkey, std::string_view tabrec) {
  // The table layer gives text without trailing blanks: a record may end before a slot.
  const std::string_view text = t.inKey ? tabkey : tabrec;
  if (t.offset >= text.size()) return {};
  return text.substr(t.offset, t.width);
}

std::string_view Unpacker::Chars(const Target& t, std::string_view tabkey, std::string_view tabrec) {
  const std::string_view held = Held(t, tabkey, tabrec);
  if (held.size() == t.width) return held;
  std::memcpy(padded_.data(), held.data(), held.size());
  std::fill(padded_.begin() + static_cast<std::ptrdiff_t>(held.size()),
            padded_.begin() + t.width, ' ');
  return {padded_.data(), t.width};
}

void Unpacker::Unpack(std::uint32_t recordNumber, std::string_view tabkey,
                      std::string_view tabrec) {
  auto context = [&] {
    return "record " + std::to_string(recordNumber) + " of TADIMA00, table code \"" +
           code_.code + "\"";
  };
  staging_.Append();
  const Slot* current = nullptr;
  try {
    for (const Target& t : targets_) {
      current = t.slot;
      if (t.asItStands) {
        t.field->SetAsString(Held(t, tabkey, tabrec));
        continue;
      }
      const SlotValue v = ConvertSlot(*t.slot, Chars(t, tabkey, tabrec));
      switch (v.kind) {
        case Kind::kEmpty: t.field->Clear(); break;
        case Kind::kText: t.field->SetAsString(v.text); break;
        case Kind::kInteger: t.field->SetAsInteger(v.integer); break;
        case Kind::kCurrency: t.field->SetAsCurrency(v.currency); break;
        case Kind::kDate: t.field->SetAsDateTime(v.date); break;
      }
    }
    current = nullptr;
    staging_.Post();
  } catch (const ConversionError& e) {
    staging_.Cancel();
    throw ConversionError(context() + ", slot " + current->Where() + " (" + current->field +
                          "): " + e.what());
  } catch (const base::Error& e) {
    staging_.Cancel();
    throw base::Error(context() + ": " + e.what());
  }
}

}  // namespace common::tadima
