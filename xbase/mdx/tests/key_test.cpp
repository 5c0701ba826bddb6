// Key bytes and key order of the three key types, and the key expressions of tags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "xbase/error.h"
#include "xbase/mdx/index_key.h"
#include "xbase/mdx/key_expression.h"
#include "xbase/mdx/tag_key_builder.h"

namespace xbase::mdx {
namespace {

// Writes two hex digits a byte for at most n bytes. A shorter key gives shorter text, so it fails
// the comparison instead of being read past its end.
std::string Hex(const std::string& bytes, std::size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n && i < bytes.size(); ++i) {
    auto b = static_cast<unsigned char>(bytes[i]);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The first byte is 0x34 plus the number of digits before the point, less one for each zero right
// after the point when the whole part is zero. The second is four times the digit count plus 1,
// with 0x80 added for a negative value. Digits follow, two to a byte. So 12.50 drops its last zero
// and has three digits, two of them before the point: 36, 0d, 12, 50. For -0.05 it is 33, 85, 50.
TEST(NumericKey, EncodesAsPackedDecimal) {
  struct Case { const char* text; const char* hex; };
  const Case cases[] = {
      {"-50", "368950000000"},  {"0", "340100000000"},     {"", "340100000000"},
      {"7", "350570000000"},    {"100", "370d10000000"},   {"12.50", "360d12500000"},
      {"-0.05", "338550000000"}, {"0.5", "340550000000"}, {"999", "370d99900000"},
      {"  42 ", "360942000000"},
      {"00.50", "340550000000"}, {"+7", "350570000000"},  {"-0", "340100000000"},
      {".05", "330550000000"},   {"1000.000", "381110000000"},
      // Twenty digits at most: a fraction digit beyond them is dropped, a zero before it stays.
      {"1234567890123456789.05", "475112345678901234567890"},
  };
  for (const auto& c : cases) {
    auto key = NumericKeyFromText(c.text);
    // Asserted, because the key is dereferenced next and an empty optional has none.
    ASSERT_TRUE(key) << c.text;
    std::string want = c.hex;
    // The table lists only leading bytes: six for most cases, all twelve for the longest number.
    EXPECT_EQ(Hex(*key, want.size() / 2), want) << c.text;
  }
  // Text that is no number gives an empty optional, not the key of zero that blank text gives.
  EXPECT_FALSE(NumericKeyFromText("12a"));
  EXPECT_FALSE(NumericKeyFromText("1.2.3"));
  EXPECT_FALSE(NumericKeyFromText("-"));
}

TEST(NumericKey, OrdersByValueWhateverTheDigitCount) {
  // Values the generator of the fixtures got wrong (0 against 0.5, 5.8 against 5.83).
  std::vector<std::string> ascending = {"-1000", "-999.99", "-5.83", "-5.8", "-0.05", "0",
                                        "0.05",  "0.5",     "0.51",  "1",    "5.8",   "5.83",
                                        "9.999", "10",      "99",    "100",  "1499.63"};
  // Compares all 289 pairs in both directions and each value with itself. Plain byte order would
  // not pass: -1000 starts with 0x38 and 0 with 0x34, yet -1000 must come first. The result has to
  // be exactly -1, 0 or 1.
  for (std::size_t i = 0; i < ascending.size(); ++i) {
    for (std::size_t j = 0; j < ascending.size(); ++j) {
      int c = CompareKeys(KeyType::kNumeric, *NumericKeyFromText(ascending[i]),
                          *NumericKeyFromText(ascending[j]));
      EXPECT_EQ(c, i < j ? -1 : (i > j ? 1 : 0)) << ascending[i] << " vs " << ascending[j];
    }
  }
  // A zero written with digits, or a leading zero digit, still compares by value.
  std::string oddZero("\x34\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12);
  // The second byte, 0x09, claims two digits, both zero, where the usual key of 0 has 0x01 and no
  // digits.
  EXPECT_EQ(CompareKeys(KeyType::kNumeric, oddZero, *NumericKeyFromText("0")), 0);
}

TEST(NumericKey, DecodesToShortestText) {
  for (const char* text : {"-50", "0", "12.5", "-0.05", "1499.63", "100"})
    EXPECT_EQ(NumericKeyToText(*NumericKeyFromText(text)), text);
}

TEST(DateKey, IsTheJulianDayAsLittleEndianDouble) {
  EXPECT_EQ(JulianDayFromDbfDate("19500106"), 2433288);
  EXPECT_EQ(JulianDayFromDbfDate("18991230"), kJulianDayOfSerialZero);
  // Blank text and impossible dates both become day 0, which stands for no date.
  EXPECT_EQ(JulianDayFromDbfDate("        "), 0);
  EXPECT_EQ(JulianDayFromDbfDate("20230230"), 0);  // no such day
  EXPECT_EQ(DbfDateFromJulianDay(2433288), "19500106");
  EXPECT_EQ(DbfDateFromJulianDay(JulianDayFromDbfDate("20000229")), "20000229");
  EXPECT_EQ(DbfDateFromJulianDay(JulianDayFromDbfDate("00010101")), "00010101");
  EXPECT_EQ(DbfDateFromJulianDay(JulianDayFromDbfDate("99991231")), "99991231");
  // A key read from a file may hold any double: one with no date of years 1 to 9999
  // reads as no date, never as a day count that overflows.
  for (const double julian : {std::nan(""), 1e300, JulianDayFromDbfDate("99991231") + 1, 1.0})
    EXPECT_EQ(DbfDateFromJulianDay(julian), "        ") << julian;
  // 2433288 as a double is 0x4142908400000000, and the file holds its lowest byte first.
  EXPECT_EQ(Hex(DateKeyFromJulian(2433288), 8), "0000000084904241");
  // No date sorts before every real one. The comparison has to be by value, since the bytes of a
  // little-endian double do not sort.
  EXPECT_LT(CompareKeys(KeyType::kDate, DateKeyFromJulian(0), DateKeyFromJulian(2433288)), 0);
}

class ExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The widths here must add up to the record text below. After the flag byte NAME starts at
    // offset 1, city at 11, AMOUNT at 17, BDATE at 25, ACTIVE at 33 and NOTES at 34.
    layout.AddField("NAME", FieldType::kCharacter, 10);
    layout.AddField("city", FieldType::kCharacter, 6);
    layout.AddField("AMOUNT", FieldType::kNumeric, 8, 2);
    layout.AddField("BDATE", FieldType::kDate, 8);
    layout.AddField("ACTIVE", FieldType::kLogical, 1);
    layout.AddField("NOTES", FieldType::kMemo, 10);
    // The leading blank is the deletion flag of a live record, which the DELETED() filter test
    // relies on.
    record = std::string(" ") + "Rossi, Al " + "ROMA  " + "  -12.35" + "19991231" + "T" +
             "         1";
  }
  std::string Text(const char* expression) {
    KeyExpression e(expression, layout);
    return e.Evaluate(reinterpret_cast<const std::uint8_t*>(record.data())).text;
  }
  bool Logical(const char* expression) {
    KeyExpression e(expression, layout);
    return e.Evaluate(reinterpret_cast<const std::uint8_t*>(record.data())).logical;
  }
  TableLayout layout;
  std::string record;
};

// The width is checked apart from the value because a key needs one length for all records.
// TRIM(CITY)+NAME gives 14 characters here but has width 16, the full widths of both fields. STR
// fills with asterisks when the number does not fit, as -12 does not in 2. Rounding goes by the
// decimal digits: -12.35 gives -12.4, although the nearest double lies slightly closer to zero.
TEST_F(ExpressionTest, EvaluatesTheSupportedFunctions) {
  struct Case { const char* expression; const char* value; int width; };
  const Case cases[] = {
      {"NAME", "Rossi, Al ", 10},
      {"upper(name)", "ROSSI, AL ", 10},
      {"LOWER(CITY)", "roma  ", 6},
      {"CITY+NAME", "ROMA  Rossi, Al ", 16},
      {"TRIM(CITY)+NAME", "ROMARossi, Al ", 16},
      {"RTRIM(CITY)+'-'", "ROMA-", 7},
      {"SUBSTR(NAME,2,3)", "oss", 3},
      {"SUBS(NAME,8)", "Al ", 3},
      {"LEFT(NAME,5)", "Rossi", 5},
      {"RIGHT(CITY,3)", "A  ", 3},
      {"STR(AMOUNT,10,2)", "    -12.35", 10},
      {"STR(AMOUNT,6)", "   -12", 6},
      {"STR(AMOUNT,2)", "**", 2},
      {"DTOS(BDATE)", "19991231", 8},
      {"CITY+DTOS(BDATE)+STR(AMOUNT,7,1)", "ROMA  19991231  -12.4", 21},
      {"t->CITY", "ROMA  ", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(c.expression), c.value) << c.expression;
    EXPECT_EQ(KeyExpression(c.expression, layout).ResultWidth(), c.width) << c.expression;
  }
}

TEST_F(ExpressionTest, EvaluatesFilters) {
  EXPECT_FALSE(Logical("AMOUNT>0"));
  EXPECT_TRUE(Logical("AMOUNT<0 .AND. ACTIVE"));
  EXPECT_TRUE(Logical(".NOT. DELETED()"));
  EXPECT_TRUE(Logical("CITY='RO'"));   // dBase compares up to the right side's length
  EXPECT_FALSE(Logical("CITY=='RO'"));
  // A double equals sign still ignores trailing blanks, so the stored "ROMA  " matches.
  EXPECT_TRUE(Logical("CITY=='ROMA'"));
  EXPECT_TRUE(Logical("BDATE > BDATE - 1 .OR. .F."));
  EXPECT_TRUE(Logical("VAL('3.5') * 2 = 7"));
}

TEST_F(ExpressionTest, RefusesWhatItCannotEvaluateNamingTheExpression) {
  for (const char* bad : {"SOUNDEX(NAME)", "NOTES", "NOSUCH", "NAME+", "NAME+AMOUNT",
                          "SUBSTR(NAME,AMOUNT,2)", "UPPER(AMOUNT)", "'open",
                          // widths and positions beyond any int (found by fuzzing)
                          "STR(AMOUNT,10177000000010)", "SUBSTR(NAME,-3000000000)",
                          "LEFT(NAME,99999999999)", "SUBSTR(NAME,2,40000000000)"}) {
    try {
      // The refusal has to come from the constructor, before any record is evaluated.
      KeyExpression e(bad, layout);
      ADD_FAILURE() << bad << " was accepted";
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
    }
  }
}

TEST_F(ExpressionTest, KeyBuilderPadsTextAndConvertsNumbersAndDates) {
  auto rec = reinterpret_cast<const std::uint8_t*>(record.data());
  // The trimmed text has 4 characters and is padded with blanks to the field's width of 6.
  EXPECT_EQ(*TagKeyBuilder("TRIM(CITY)", "", layout).KeyOf(rec), "ROMA  ");
  TagKeyBuilder amount("AMOUNT", "", layout);
  EXPECT_EQ(amount.Type(), KeyType::kNumeric);
  EXPECT_EQ(NumericKeyToText(*amount.KeyOf(rec)), "-12.35");
  TagKeyBuilder date("BDATE", "", layout);
  EXPECT_EQ(DateKeyToJulian(*date.KeyOf(rec)), JulianDayFromDbfDate("19991231"));
  // AMOUNT is -12.35, so the filter keeps the record out of the tag and there is no key.
  EXPECT_FALSE(TagKeyBuilder("NAME", "AMOUNT>0", layout).KeyOf(rec));
  // A logical value cannot be a key, just as a number cannot be a filter in the next case. The
  // last case declares a numeric key of 12 bytes for a text expression, and that mismatch is
  // refused too.
  EXPECT_THROW(TagKeyBuilder("ACTIVE", "", layout), Error);
  EXPECT_THROW(TagKeyBuilder("NAME", "AMOUNT", layout), Error);
  EXPECT_THROW(TagKeyBuilder("NAME", "", KeyType::kNumeric, 12, layout), Error);
}

}  // namespace
}  // namespace xbase::mdx
