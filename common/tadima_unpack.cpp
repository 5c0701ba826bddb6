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

// The value of a slot of digits only, the way most numbers come, which every guard
// leaves as it is; nullopt for any other slot or one too wide for a quick sum.
std::optional<std::uint64_t> PlainDigits(std::string_view chars) {
  if (chars.size() > 18) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : chars) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

SlotValue ConvertInteger(const Slot& slot, std::string_view chars) {
  if (const std::optional<std::uint64_t> plain = PlainDigits(chars);
      plain && *plain <= 2147483647u)
    return Integer(static_cast<std::int32_t>(*plain));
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
  // Digits only, with no more decimals than are kept: nothing to trim or round.
  if (slot.fraction <= 4 && slot.width - slot.fraction <= 14) {
    if (const std::optional<std::uint64_t> plain = PlainDigits(chars)) {
      xbase::Currency value = static_cast<xbase::Currency>(*plain);
      for (int i = slot.fraction; i < 4; ++i) value *= 10;
      return Currency(value);
    }
  }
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
  std::vector<const xbase::Field*> written;
  for (const Slot& s : code.slots)
    if (s.read != Read::kNotRead) written.push_back(&staging.FieldByName(s.field));
  for (const Slot& s : code.slots) {
    if (s.read == Read::kNotRead) continue;
    xbase::Field& field = staging.FieldByName(s.field);
    const xbase::FieldDef& def = field.Def();
    const bool copy = s.read == Read::kText && def.type == xbase::FieldType::kCharacter &&
                      s.width <= def.length;
    const bool once = std::count(written.begin(), written.end(), &field) == 1;
    const Step step{&s, &field, static_cast<std::uint16_t>(s.Offset()), s.width,
                    s.area == Area::kKey, copy, once, def.offset, def.length};
    if (!steps_.empty()) {
      // A slot that goes on where the previous copy ends, into the field after a field
      // that the previous slot fills exactly, joins its step.
      Step& last = steps_.back();
      if (copy && last.copy && last.inKey == step.inKey && last.width == last.length &&
          last.blankBeforehand == step.blankBeforehand &&
          last.offset + last.width == step.offset && last.to + last.length == step.to) {
        last.width = static_cast<std::uint16_t>(last.width + step.width);
        last.length += step.length;
        continue;
      }
    }
    steps_.push_back(step);
  }
}

std::string_view Unpacker::Held(const Step& s, std::string_view tabkey, std::string_view tabrec) {
  // A record read without its trailing blanks may end before a slot.
  const std::string_view text = s.inKey ? tabkey : tabrec;
  if (s.offset >= text.size()) return {};
  return text.substr(s.offset, s.width);
}

std::string_view Unpacker::Chars(const Step& s, std::string_view tabkey, std::string_view tabrec) {
  const std::string_view held = Held(s, tabkey, tabrec);
  if (held.size() == s.width) return held;
  if (!held.empty()) std::memcpy(padded_.data(), held.data(), held.size());
  std::fill(padded_.begin() + static_cast<std::ptrdiff_t>(held.size()),
            padded_.begin() + s.width, ' ');
  return {padded_.data(), s.width};
}

void Unpacker::Copy(const Step& s, std::uint8_t* record, std::string_view tabkey,
                    std::string_view tabrec) {
  const std::string_view held = Held(s, tabkey, tabrec);
  std::uint8_t* to = record + s.to;
  if (!held.empty()) std::memcpy(to, held.data(), held.size());
  if (!s.blankBeforehand && held.size() < s.length) std::memset(to + held.size(), ' ', s.length - held.size());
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
    std::uint8_t* record = staging_.ChangedRecordBuffer();
    for (const Step& s : steps_) {
      if (s.copy) {
        Copy(s, record, tabkey, tabrec);
        continue;
      }
      current = s.slot;
      const SlotValue v = ConvertSlot(*s.slot, Chars(s, tabkey, tabrec));
      switch (v.kind) {
        case Kind::kEmpty: s.field->Clear(); break;
        case Kind::kText: s.field->SetAsString(v.text); break;
        case Kind::kInteger: s.field->SetAsInteger(v.integer); break;
        case Kind::kCurrency: s.field->SetAsCurrency(v.currency); break;
        case Kind::kDate: s.field->SetAsDateTime(v.date); break;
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
