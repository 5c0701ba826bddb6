// The table-exchange record format: where the slots of each code lie, how the receiver
// converts a slot's characters, and how the sender's packing places values.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "common/conversion_error.h"
#include "common/dates.h"
#include "common/tadima_layout.h"
#include "common/tadima_pack.h"
#include "common/tadima_unpack.h"
#include "xbase/currency.h"

namespace common::tadima {
namespace {

// Throws when the field is not found, so a misspelt name in a test case shows up as such and not
// as a wrong conversion. The match is exact, letter case included.
const Slot& SlotOf(std::string_view code, std::string_view field) {
  for (const Slot& s : TableCodeOf(code).slots)
    if (s.field == field) return s;
  throw std::runtime_error("no slot " + std::string(field) + " in " + std::string(code));
}

// The codes read are gathered in a vector because their order is checked; those sent go into a set
// because only membership counts.
TEST(TadimaLayout, CodesTheReceiverReadsInItsOrderAndWhereTheyGo) {
  std::vector<std::string> read;
  std::map<std::string, std::string> staging;
  std::set<std::string> sent;
  for (const TableCode& c : TableCodes()) {
    // The comma joins both actions under the one if, so a code that is not read enters neither the
    // list nor the map.
    if (c.Read()) read.push_back(c.code), staging[c.code] = c.staging;
    if (c.sent) sent.insert(c.code);
  }
  EXPECT_EQ(read, (std::vector<std::string>{"AG", "DE", "MG", "CM", "CL", "CO", "CT", "MK",
                                            "PR", "ST", "RB", "TF", "TR", "VE", "TC", "T2"}));
  EXPECT_EQ(sent, (std::set<std::string>{"CL", "CT", "PR", "ST", "MK", "CO", "TC", "T2", "CM",
                                         "RE"}));
  EXPECT_EQ(staging, (std::map<std::string, std::string>{
                         {"AG", "TAB_AGE"}, {"DE", "TAB_IDE"}, {"MG", "TAB_MAG"},
                         {"CM", "TAB_GRU"}, {"CL", "TAB_CLA"}, {"CO", "TAB_COM"},
                         {"CT", "TAB_CAT"}, {"MK", "TAB_MAR"}, {"PR", "TAB_LIN"},
                         {"ST", "TAB_STA"}, {"RB", "TAB_DDT"}, {"TF", "TAB_VEN"},
                         {"TR", "TAB_DOC"}, {"VE", "TAB_VET"}, {"TC", "tc00"},
                         {"T2", "t200"}}));
  // RE is sent but not read, which is why it is missing from the staging map above.
  EXPECT_FALSE(TableCodeOf("RE").Read());
  // A code matches only in full and in capitals; a lower-case, shortened or unknown one gives
  // null.
  EXPECT_EQ(FindTableCode("cl"), nullptr);
  EXPECT_EQ(FindTableCode("C"), nullptr);
  EXPECT_EQ(FindTableCode("ZZ"), nullptr);
}

TEST(TadimaLayout, SlotsLieWhereTheRecordFormatPutsThem) {
  // Positions count from 1 and include both ends. TABKEY opens with the two-letter code, so a
  // table's own key starts at 3. Repeated fields lie at a fixed step: tcco01 starts at 21 and each
  // is six wide, so tcco25 starts at 21 + 24 * 6 = 165; tcri30 starts at 1 + 29 * 7 = 204.
  const struct {
    const char* code;
    const char* field;
    const char* where;
  } cases[] = {
      {"CL", "codcla", "TABKEY 3-4"},    {"CL", "descla", "TABREC 1-20"},
      {"CO", "descom", "TABREC 1-40"},   {"MK", "codmar", "TABKEY 3-8"},
      {"PR", "codlin", "TABKEY 3-6"},    {"ST", "desta", "TABREC 1-30"},
      {"TC", "tccodi", "TABKEY 3-6"},    {"TC", "tcco01", "TABREC 21-26"},
      {"TC", "tcco25", "TABREC 165-170"}, {"T2", "tcpro", "TABKEY 7"},
      {"T2", "tcri01", "TABREC 1-7"},    {"T2", "tcri30", "TABREC 204-210"},
      {"CM", "codiva", "TABREC 35-36"},  {"CM", "ultcod", "TABREC 37-42"},
      {"CM", "artnf", "TABREC 85"},      {"CM", "coeff", "TABREC 90-98"},
      {"AG", "agcodi", "TABKEY 3-5"},    {"AG", "agprov", "TABREC 85-88"},
      {"AG", "agdtup", "TABREC 92-97"},  {"AG", "agtel", "TABREC 106-125"},
      {"MG", "timoqv", "TABREC 30"},     {"MG", "caribu", "TABREC 32"},
      {"RB", "tipoddt", "TABREC 31-35"}, {"TF", "arrpre", "TABREC 31-34"},
      {"TF", "nocapr", "TABREC 66"},     {"TR", "codddt", "TABKEY 3-5"},
      {"TR", "giacneg", "TABREC 62"},    {"TR", "codiva", "TABREC 79-80"},
      {"VE", "perctra", "TABREC 96-99"}, {"VE", "codtar", "TABREC 120-122"},
  };
  for (const auto& c : cases) EXPECT_EQ(SlotOf(c.code, c.field).Where(), c.where) << c.code << " " << c.field;
  // The number of digits at the end of the slot that belong behind the decimal point, which is not
  // itself in the record: of coeff's nine characters four are whole and five decimal.
  EXPECT_EQ(SlotOf("CM", "coeff").fraction, 5);
  EXPECT_EQ(SlotOf("AG", "agprov").fraction, 2);
  // Code, description and 25 tcco fields make 27; code, tcpro and 30 tcri fields make 32.
  EXPECT_EQ(TableCodeOf("TC").slots.size(), 27u);
  EXPECT_EQ(TableCodeOf("T2").slots.size(), 32u);
}

// Writes the kind in front of the value, so that an empty slot, a blank text, the integer 0 and a
// missing date remain four different results in the comparisons.
std::string Show(const SlotValue& v) {
  switch (v.kind) {
    case SlotValue::Kind::kEmpty: return "empty";
    case SlotValue::Kind::kText: return "text '" + std::string(v.text) + "'";
    case SlotValue::Kind::kInteger: return "integer " + std::to_string(v.integer);
    case SlotValue::Kind::kCurrency: return "decimal " + xbase::FormatCurrency(v.currency);
    // A zero serial would print as 30/12/1899 through DateText, so it is caught first.
    case SlotValue::Kind::kDate: return v.date == 0 ? "no date" : "date " + DateText(v.date);
  }
  // Reached only if kind holds none of the listed values. The switch has no default, which lets a
  // compiler warn when a kind is added.
  return "?";
}

// Turns a ConversionError into text so that good and bad input fit the same table. Other
// exceptions, such as the one from SlotOf, pass through and fail the test.
std::string Convert(std::string_view code, std::string_view field, std::string_view chars) {
  try {
    return Show(ConvertSlot(SlotOf(code, field), chars));
  } catch (const ConversionError& e) {
    return std::string("error: ") + e.what();
  }
}

// The guard belongs to the slot and not to its type: a blank is an error in ultcod, 0 in codiva
// and leaves codfiltra empty. That is why the cases name code and field instead of a kind.
TEST(TadimaConversion, EachSlotKindWithItsGuard) {
  // Decimals are split at the slot's fraction and joined with a point. In coeff "   25    "
  // becomes "   2" and "5    ", which gives 2.5, and "000199995" becomes 1.99995, a tie that
  // rounds to 2. In agprov "05  " has a blank decimal part beside a filled whole part and is an
  // error, though four blanks give 0.
  const struct {
    const char* code;
    const char* field;
    const char* chars;
    const char* expected;
  } cases[] = {
      // Text as it stands: leading blanks stay, trailing ones go as the table layer drops them.
      {"CL", "descla", "Bimbo               ", "text 'Bimbo'"},
      {"CL", "codcla", "7 ", "text '7'"},
      {"DE", "desid", " Sede                         ", "text ' Sede'"},
      // Integers as they stand: a blank or a trailing blank is no number.
      {"CM", "ultcod", "000045", "integer 45"},
      {"CM", "ultcod", "      ", "error: \"      \" is not a valid integer"},
      {"TR", "coddep", "1 ", "error: \"1 \" is not a valid integer"},
      {"TR", "coddep", " 1", "error: \" 1\" is not a valid integer"},
      {"TR", "coddep", "-1", "integer -1"},
      {"TR", "coddep", "A1", "error: \"A1\" is not a valid integer"},
      {"TF", "arrpre", "0001", "integer 1"},
      {"T2", "tcpro", "2", "integer 2"},
      {"T2", "tcpro", " ", "error: \" \" is not a valid integer"},
      // Trimmed first (the agent's code); blank is still no number.
      {"AG", "agcodi", "7  ", "integer 7"},
      {"AG", "agcodi", " 12", "integer 12"},
      {"AG", "agcodi", "   ", "error: \"   \" is not a valid integer"},
      // Trimmed, blank gives 0: the agent's `agfapr` and the group's `codiva`, which our
      // own sender writes left-aligned.
      {"AG", "agfapr", " ", "integer 0"},
      {"AG", "agfapr", "3", "integer 3"},
      {"AG", "agfapr", "X", "error: \"X\" is not a valid integer"},
      {"CM", "codiva", "5 ", "integer 5"},
      {"CM", "codiva", "22", "integer 22"},
      {"CM", "codiva", "  ", "integer 0"},
      {"CM", "codiva", "A ", "error: \"A \" is not a valid integer"},
      // Blank gives 0, otherwise as it stands.
      {"AG", "agispe", "   ", "integer 0"},
      {"AG", "agispe", "001", "integer 1"},
      {"AG", "agispe", " 1 ", "error: \" 1 \" is not a valid integer"},
      // Blank leaves the field empty.
      {"TR", "codfiltra", "  ", "empty"},
      {"TR", "codfiltra", "01", "integer 1"},
      {"TR", "codfiltra", "0A", "error: \"0A\" is not a valid integer"},
      // Decimals: integer part, decimal point, decimal part.
      {"AG", "agprov", "0550", "decimal 5.5"},
      {"AG", "agprov", "    ", "decimal 0"},
      {"AG", "agprov", "05  ", "error: \"05  \" is not a valid decimal number"},
      {"AG", "agprov", "AB50", "error: \"AB50\" is not a valid decimal number"},
      {"AG", "agproi", "1234", "decimal 12.34"},
      {"TF", "perce", "0500", "decimal 5"},
      {"TF", "perce", "    ", "error: \"    \" is not a valid decimal number"},
      {"VE", "perctra", "0150", "decimal 1.5"},
      {"CM", "coeff", "000100000", "decimal 1"},
      {"CM", "coeff", "         ", "decimal 0"},
      {"CM", "coeff", "   25    ", "decimal 2.5"},
      {"CM", "coeff", "0001X0000", "error: \"0001X0000\" is not a valid decimal number"},
      // A fifth decimal rounds half to even.
      {"CM", "coeff", "000012345", "decimal 0.1234"},
      {"CM", "coeff", "000012355", "decimal 0.1236"},
      {"CM", "coeff", "000012365", "decimal 0.1236"},
      {"CM", "coeff", "000012346", "decimal 0.1235"},
      {"CM", "coeff", "000199995", "decimal 2"},
      {"CM", "coeff", "-00100000", "decimal -1"},
      // Dates ddmmyy: 81-99 are 19xx, 00-80 are 20xx; impossible dates are no date.
      {"AG", "agdtup", "150398", "date 15/03/1998"},
      {"AG", "agdtup", "150380", "date 15/03/2080"},
      {"AG", "agdtup", "010181", "date 01/01/1981"},
      {"AG", "agdtup", "000000", "no date"},
      {"AG", "agdtup", "      ", "empty"},
      {"AG", "agdtup", "310298", "no date"},
      {"AG", "agdtup", "290200", "date 29/02/2000"},
      {"AG", "agdtup", "15 398", "error: \"15 398\" is not a valid date (ddmmyy)"},
      {"AG", "agdtup", "AB0398", "error: \"AB0398\" is not a valid date (ddmmyy)"},
      // The document flags keep "X", "Y" and a blank.
      {"TR", "docfatt", "X", "text 'X'"},
      {"TR", "docfatt", "Y", "text 'Y'"},
      {"TR", "docfatt", " ", "text ''"},
      {"TR", "giacneg", "Z", "empty"},
      {"TR", "giacneg", "x", "empty"},
      // `tipoddt` from positions 31, 32 and 35, each later one replacing the earlier.
      {"RB", "tipoddt", "X    ", "text 'I'"},
      {"RB", "tipoddt", " X   ", "text 'C'"},
      {"RB", "tipoddt", "    X", "text 'O'"},
      {"RB", "tipoddt", "X   X", "text 'O'"},
      {"RB", "tipoddt", "XX   ", "text 'C'"},
      {"RB", "tipoddt", "  XX ", "empty"},
      {"RB", "tipoddt", "     ", "empty"},
  };
  // The characters are quoted in the message because many cases differ only in their blanks.
  for (const auto& c : cases)
    EXPECT_EQ(Convert(c.code, c.field, c.chars), c.expected)
        << c.code << " " << c.field << " \"" << c.chars << "\"";
}

TEST(TadimaPacking, SenderPlacesEachValueAtItsSlot) {
  // A class with the one-character code 7 and a five-letter description.
  const PackedRecord cl = PackForSender(TableCodeOf("CL"), [](std::string_view f) {
    // PackForSender asks for each value by field name and does the placing itself, so the callback
    // needs to know nothing of positions.
    return std::string(f == "codcla" ? "7" : "Bimbo");
  });
  // The key is always filled to 16 characters: two for the code, one for the 7 and 13 blanks, the
  // first of which fills up the two-place codcla slot.
  EXPECT_EQ(cl.tabkey, "CL7" + std::string(13, ' '));
  // The record part is 239 characters long, here 5 letters and 234 blanks.
  EXPECT_EQ(cl.tabrec, "Bimbo" + std::string(234, ' '));
  EXPECT_TRUE(cl.cut.empty());

  // A group: `codiva` left-aligned, `ultcod` zero-padded; `artnf` and `coeff` unwritten.
  const std::map<std::string, std::string, std::less<>> group = {
      {"codgr", "A"}, {"desgr", "Abbigliamento"}, {"umve", "PZ"}, {"umac", "MT"},
      {"codiva", "4"}, {"ultcod", "45"}, {"artnf", "N"}, {"coeff", "1"}};
  // find is dereferenced unchecked, so the map must hold every field the packer asks for.
  // std::less<> allows the lookup by string_view without building a string.
  const PackedRecord cm = PackForSender(TableCodeOf("CM"), [&](std::string_view f) {
    return group.find(f)->second;
  });
  EXPECT_EQ(cm.tabkey.substr(0, 4), "CMA ");
  EXPECT_EQ(cm.tabrec.substr(0, 30), "Abbigliamento" + std::string(17, ' '));
  // Positions 31 to 42: PZ, MT, the 4 with a blank behind it, then 45 filled with zeros to six
  // places.
  EXPECT_EQ(cm.tabrec.substr(30, 12), "PZMT4 000045");
  // The map does hold values for artnf and coeff, so blanks at 85 and 90 to 98 show that the
  // sender leaves them out.
  EXPECT_EQ(cm.tabrec.substr(42), std::string(239 - 42, ' '));

  // A size row: the code, the table's code and the sequence digit.
  const PackedRecord t2 = PackForSender(TableCodeOf("T2"), [](std::string_view f) {
    if (f == "tccodi") return std::string("TG1");
    if (f == "tcpro") return std::string("2");
    return f == "tcri02" ? std::string("XL") : std::string();
  });
  // TG1 gets a blank to fill its four places, which keeps the 2 at position 7.
  EXPECT_EQ(t2.tabkey, "T2TG1 2" + std::string(9, ' '));
  // An empty tcri01 still takes its seven places, so XL begins at position 8.
  EXPECT_EQ(t2.tabrec.substr(0, 14), "       XL     ");

  // A department ends with thirteen zeros.
  const PackedRecord re = PackForSender(TableCodeOf("RE"), [](std::string_view f) {
    return std::string(f == "codrep" ? "01" : "Uomo");
  });
  EXPECT_EQ(re.tabkey.substr(0, 4), "RE01");
  // The description takes 30 places, 4 letters and 26 blanks, and the zeros follow from position
  // 31.
  EXPECT_EQ(re.tabrec.substr(0, 43), "Uomo" + std::string(26, ' ') + "0000000000000");
}

TEST(TadimaPacking, AValueLongerThanItsSlotIsCutAndNamedTheOthersStayInPlace) {
  // The description slot is 20 wide, so "o long" is lost. TG01 fills its four places exactly and
  // must not be reported as cut.
  const PackedRecord r = PackForSender(TableCodeOf("TC"), [](std::string_view f) {
    if (f == "tccodi") return std::string("TG01");
    if (f == "tcdesc") return std::string("A description far too long");
    return f == "tcco01" ? std::string("NERO") : std::string();
  });
  // NERO still starts at position 21 and is filled up to six places; an overlong value must not
  // push its neighbour along.
  EXPECT_EQ(r.tabrec.substr(0, 26), "A description far to" + std::string("NERO  "));
  // ASSERT, since the next line reads the first element.
  ASSERT_EQ(r.cut.size(), 1u);
  EXPECT_EQ(r.cut[0]->field, "tcdesc");
}

TEST(TadimaPacking, WhatOurSenderWritesOfAGroupReadsBack) {
  // The receiver's guard on `codiva` and `coeff` turns the sender's trailing blank and
  // blank slot into numbers instead of stopping the import.
  const PackedRecord cm = PackForSender(TableCodeOf("CM"), [](std::string_view f) {
    if (f == "codiva") return std::string("4");
    if (f == "ultcod") return std::string("45");
    // The other fields get their own names as filler. A name such as umve is too long for its two
    // places and is cut, which does not disturb the slots read below.
    return std::string(f);
  });
  // Offset() is the zero-based start within the part. The lambda takes its characters from tabrec
  // only, so it suits fields that lie there and not key fields.
  auto read = [&](std::string_view field) {
    const Slot& s = SlotOf("CM", field);
    return Show(ConvertSlot(s, std::string_view(cm.tabrec).substr(s.Offset(), s.width)));
  };
  EXPECT_EQ(read("codiva"), "integer 4");
  EXPECT_EQ(read("ultcod"), "integer 45");
  // The sender left nine blanks here, and the guard on this slot reads them as 0.
  EXPECT_EQ(read("coeff"), "decimal 0");
  // A blank text slot gives an empty text, not the empty kind, so the field is still assigned a
  // value.
  EXPECT_EQ(read("artnf"), "text ''");
}

}  // namespace
}  // namespace common::tadima
