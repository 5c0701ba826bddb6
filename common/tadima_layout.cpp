#include "common/tadima_layout.h"

#include <algorithm>

#include "base/error.h"
#include "common/name_ranges.h"

namespace common::tadima {
namespace {

using A = Area;
using G = Guard;
using R = Read;
using W = Write;

// The sender writes the slot as text.
constexpr W kSent = W::kText;

// One line of a layout. A field written as a range ("tcco01..25") stands for that many
// slots of the same width side by side.
struct Line {
  A area;
  int position;
  int width;
  int fraction;
  const char* field;
  R read;
  G guard;
  W write;
  const char* fixed;
};

Line KeyText(int position, int width, const char* field, W write = W::kNotWritten) {
  return {A::kKey, position, width, 0, field, R::kText, G::kNone, write, ""};
}
Line Text(int position, int width, const char* field, W write = W::kNotWritten) {
  return {A::kRecord, position, width, 0, field, R::kText, G::kNone, write, ""};
}
Line Integer(A area, int position, int width, const char* field, G guard = G::kNone,
             W write = W::kNotWritten) {
  return {area, position, width, 0, field, R::kInteger, guard, write, ""};
}
// A decimal of `whole` integer digits followed by `fraction` decimal digits.
Line Decimal(int position, int whole, int fraction, const char* field, G guard = G::kNone) {
  return {A::kRecord, position, whole + fraction, fraction, field, R::kDecimal, guard,
          W::kNotWritten, ""};
}
Line Date(int position, const char* field, G guard) {
  return {A::kRecord, position, 6, 0, field, R::kDate, guard, W::kNotWritten, ""};
}
Line DocumentFlag(int position, const char* field) {
  return {A::kRecord, position, 1, 0, field, R::kDocumentFlag, G::kNone, W::kNotWritten, ""};
}
// `tipoddt` from the flags at its first, second and fifth position.
Line DdtKind(int position, const char* field) {
  return {A::kRecord, position, 5, 0, field, R::kDdtKind, G::kNone, W::kNotWritten, ""};
}
Line Fixed(int position, const char* text) {
  return {A::kRecord, position, static_cast<int>(std::string_view(text).size()), 0, "",
          R::kNotRead, G::kNone, W::kFixed, text};
}

struct Code {
  const char* code;
  const char* staging;  // empty: the receiver skips the code
  bool sent;
  std::vector<Line> lines;
};

// The layouts. The receiver compares a record's code with the read codes in this order.
std::vector<Code> Codes() {
  return {
      {"AG", "TAB_AGE", false,
       {Integer(A::kKey, 3, 3, "agcodi", G::kTrim), Text(1, 30, "agdesc"),
        Text(31, 20, "agindi"), Text(51, 20, "agloca"), Text(71, 5, "agcap"),
        Text(76, 2, "agpro"), Text(84, 1, "agcapr"), Decimal(85, 2, 2, "agprov", G::kBlankZero),
        Integer(A::kRecord, 89, 1, "agfapr", G::kTrimBlankZero), Text(90, 1, "agprem"),
        Text(91, 1, "agliqu"), Date(92, "agdtup", G::kBlankEmpty),
        Integer(A::kRecord, 98, 3, "agispe", G::kBlankZero),
        Decimal(101, 2, 2, "agproi", G::kBlankZero), Text(105, 1, "agdepr"),
        Text(106, 20, "agtel")}},
      {"DE", "TAB_IDE", false, {KeyText(3, 2, "codid"), Text(1, 30, "desid")}},
      {"MG", "TAB_MAG", false,
       {KeyText(3, 2, "codmov"), Text(1, 20, "desmov"), Text(21, 1, "secaes"),
        Text(22, 2, "camacc"), Text(24, 1, "segacc"), Text(25, 1, "utdaag"),
        Text(26, 1, "cavaca"), Text(27, 1, "cavasc"), Text(28, 1, "cacome"),
        Text(30, 1, "timoqv"), Text(31, 1, "timoav"), Text(32, 1, "caribu")}},
      // Our own sender writes positions 1-42 only, and `codiva` left-aligned: a one-digit
      // code arrives with a trailing blank and `coeff` arrives blank. Both are trimmed,
      // and blank gives 0, so that a group we sent ourselves reads back.
      {"CM", "TAB_GRU", true,
       {KeyText(3, 2, "codgr", kSent), Text(1, 30, "desgr", kSent), Text(31, 2, "umve", kSent),
        Text(33, 2, "umac", kSent),
        Integer(A::kRecord, 35, 2, "codiva", G::kTrimBlankZero, kSent),
        Integer(A::kRecord, 37, 6, "ultcod", G::kNone, W::kZeroPadded), Text(85, 1, "artnf"),
        Decimal(90, 4, 5, "coeff", G::kTrimBlankZero)}},
      {"CL", "TAB_CLA", true, {KeyText(3, 2, "codcla", kSent), Text(1, 20, "descla", kSent)}},
      {"CO", "TAB_COM", true, {KeyText(3, 2, "codcom", kSent), Text(1, 40, "descom", kSent)}},
      {"CT", "TAB_CAT", true, {KeyText(3, 2, "codcat", kSent), Text(1, 20, "descat", kSent)}},
      {"MK", "TAB_MAR", true, {KeyText(3, 6, "codmar", kSent), Text(1, 20, "desmar", kSent)}},
      {"PR", "TAB_LIN", true, {KeyText(3, 4, "codlin", kSent), Text(1, 30, "deslin", kSent)}},
      {"ST", "TAB_STA", true, {KeyText(3, 4, "codsta", kSent), Text(1, 30, "desta", kSent)}},
      {"RB", "TAB_DDT", false,
       {KeyText(3, 2, "codddt"), Text(1, 30, "desddt"), DdtKind(31, "tipoddt")}},
      {"TF", "TAB_VEN", false,
       {KeyText(3, 2, "codven"), Text(1, 20, "desven"), Text(21, 2, "lisrif"),
        Text(24, 1, "pmiva"), Text(25, 1, "pmper"), Decimal(26, 2, 2, "perce"),
        Text(30, 1, "tiarpr"), Integer(A::kRecord, 31, 4, "arrpre"), Text(66, 1, "nocapr")}},
      {"TR", "TAB_DOC", false,
       {KeyText(3, 3, "codddt"), Text(1, 30, "desddt"), Text(31, 20, "desxsta"),
        Text(51, 2, "tipodoc"), DocumentFlag(55, "docfatt"), Text(56, 2, "codmov"),
        Integer(A::kRecord, 58, 2, "coddep"), DocumentFlag(62, "giacneg"),
        Text(63, 2, "caumagtra"), Integer(A::kRecord, 65, 2, "coddeptra"),
        Integer(A::kRecord, 68, 3, "caucolcg"), Text(71, 1, "tramer"),
        Text(73, 2, "coddocevi"), Integer(A::kRecord, 75, 2, "codfiltra", G::kBlankEmpty),
        Text(77, 1, "docaccmer"), Integer(A::kRecord, 79, 2, "codiva")}},
      {"VE", "TAB_VET", false,
       {KeyText(3, 2, "codvet"), Text(1, 30, "desvet"), Text(31, 30, "indvet"),
        Text(61, 30, "locvet"), Text(91, 5, "capvet"), Decimal(96, 2, 2, "perctra"),
        Text(100, 20, "tel"), Text(120, 3, "codtar")}},
      {"TC", "tc00", true,
       {KeyText(3, 4, "tccodi", kSent), Text(1, 20, "tcdesc", kSent),
        Text(21, 6, "tcco01..25", kSent)}},
      // The sequence digit "1", "2" or "3" follows the code; the receiver stores it but
      // places the size rows by their order.
      {"T2", "t200", true,
       {KeyText(3, 4, "tccodi", kSent), Integer(A::kKey, 7, 1, "tcpro", G::kNone, kSent),
        Text(1, 7, "tcri01..30", kSent)}},
      // Departments go out and are never read back.
      {"RE", "", true,
       {KeyText(3, 2, "codrep", kSent), Text(1, 30, "desrep", kSent),
        Fixed(31, "0000000000000")}},
  };
}

std::size_t AreaWidth(Area area) { return area == A::kKey ? kKeyWidth : kRecordWidth; }

// A layout that places a slot outside its field or over another slot, or a decimal
// without both parts, is a fault of the table above: it stops the program at once.
void Check(const TableCode& code) {
  std::vector<const Slot*> slots;
  for (const Slot& s : code.slots) {
    const std::size_t start = s.area == A::kKey ? kCodeWidth : 0;
    if (s.width == 0 || s.Offset() < start || s.Offset() + s.width > AreaWidth(s.area) ||
        (s.read == R::kDecimal && (s.fraction == 0 || s.fraction >= s.width)))
      throw base::Error("table-exchange layout \"" + code.code + "\": slot " + s.Where() +
                        " (" + s.field + ") does not fit");
    slots.push_back(&s);
  }
  std::sort(slots.begin(), slots.end(), [](const Slot* a, const Slot* b) {
    return a->area != b->area ? a->area < b->area : a->position < b->position;
  });
  for (std::size_t i = 1; i < slots.size(); ++i)
    if (slots[i]->area == slots[i - 1]->area &&
        slots[i - 1]->Offset() + slots[i - 1]->width > slots[i]->Offset())
      throw base::Error("table-exchange layout \"" + code.code + "\": slot " +
                        slots[i]->Where() + " overlaps " + slots[i - 1]->Where());
}

std::vector<TableCode> Build() {
  std::vector<TableCode> all;
  for (const Code& c : Codes()) {
    TableCode code{c.code, c.staging, c.sent, {}};
    for (const Line& l : c.lines) {
      const std::vector<std::string> names = ExpandNameRange(l.field);
      for (std::size_t n = 0; n < names.size(); ++n) {
        code.slots.push_back(Slot{l.area,
                                  static_cast<std::uint16_t>(l.position + l.width * n),
                                  static_cast<std::uint16_t>(l.width),
                                  static_cast<std::uint16_t>(l.fraction), names[n], l.read,
                                  l.guard, l.write, l.fixed});
      }
    }
    Check(code);
    all.push_back(std::move(code));
  }
  return all;
}

const std::vector<TableCode>& All() {
  static const std::vector<TableCode> all = Build();
  return all;
}

}  // namespace

std::string Slot::Where() const {
  std::string where = area == A::kKey ? "TABKEY " : "TABREC ";
  where += std::to_string(position);
  if (width > 1) {
    where += '-';
    where += std::to_string(position + width - 1);
  }
  return where;
}

std::span<const TableCode> TableCodes() { return All(); }

const TableCode* FindTableCode(std::string_view code) {
  for (const TableCode& c : All())
    if (c.code == code) return &c;
  return nullptr;
}

const TableCode& TableCodeOf(std::string_view code) {
  if (const TableCode* c = FindTableCode(code)) return *c;
  throw base::Error("there is no table-exchange code \"" + std::string(code) + "\"");
}

}  // namespace common::tadima
