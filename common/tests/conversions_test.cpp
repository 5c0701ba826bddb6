// The value conversions and composed keys, as one table of cases: padding, every
// composed key, the date check, the date composition and the date text without
// separators.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "common/conversion_error.h"
#include "common/dates.h"
#include "common/keys.h"
#include "common/padding.h"

namespace common {
namespace {

// One row of the table. The call is held in a function, so it runs inside its own test and not
// while the array is being built; an exception then fails that one case. Results of every type are
// turned into text so that keys, checks and serials can share the same comparison.
struct Case {
  const char* name;
  std::function<std::string()> compute;
  std::string expected;
};

std::string Bool(bool b) { return b ? "valid" : "invalid"; }
// The cast drops a fraction, so this suits whole days only: 36922.0 gives "36922", where
// std::to_string on the double itself would append six decimals.
std::string Serial(double s) { return std::to_string(static_cast<long long>(s)); }

// 1 January 2001 is serial 36892 (1 January 1900 is 2).
const Case kCases[] = {
    // Padding only lengthens.
    {"PadLeft123To6", [] { return PadLeft("123", '0', 6); }, "000123"},
    {"PadLeftSevenDigitsUnchanged", [] { return PadLeft("1234567", '0', 6); }, "1234567"},
    {"PadLeftEmptyGivesSixZeros", [] { return PadLeft("", '0', 6); }, "000000"},
    {"PadLeftExactWidthUnchanged", [] { return PadLeft("123456", '0', 6); }, "123456"},
    {"PadLeftBlanks", [] { return PadLeft("A", ' ', 2); }, " A"},
    {"PadRightBlanks", [] { return PadRight("7", ' ', 2); }, "7 "},
    {"PadRightLongerUnchanged", [] { return PadRight("ABCDEF", ' ', 2); }, "ABCDEF"},
    // Composed keys.
    {"CustomerKeyType1Code45", [] { return CustomerKey("1", "45"); }, "1000045"},
    {"CustomerKeyLongCodeNotShortened", [] { return CustomerKey("2", "12345678"); },
     "212345678"},
    {"ShippingAddressKey", [] { return ShippingAddressKey("1", "45", "3"); },
     "1000045000003"},
    {"NoteKeyPadsTypeWithBlank", [] { return NoteKey("1", "45", "0"); }, "C 1000045000000"},
    {"NoteKeyTypeAlreadyPadded", [] { return NoteKey(" 1", "45", "2"); },
     "C 1000045000002"},
    {"ArticleKeyGroupA7", [] { return ArticleKey("A", "7"); }, " A000007"},
    {"ArticleKeyTwoLetterGroup", [] { return ArticleKey("AB", "123456"); }, "AB123456"},
    {"BarcodeKeyUnpadded", [] { return BarcodeKey("B", "8001234567890"); },
     "B8001234567890"},
    {"BarcodeRecordKey", [] { return BarcodeRecordKey("A", "12", "B", "X1"); },
     " A000012BX1"},
    {"PriceListKeyGroupAArticle12List3", [] { return PriceListKey("A", "12", 3, "C", "T1"); },
     " A000012-3CT1"},
    {"PriceListKeyList12Unpadded", [] { return PriceListKey("A", "12", 12, "C", "T1"); },
     " A000012-12CT1"},
    {"PriceListArticleKey", [] { return PriceListArticleKey("A", "12", 3); }, " A000012-3"},
    {"PriceListKeyForArticle",
     [] { return PriceListKeyForArticle("A", "12", 3, "C", "T1", "P9"); },
     " A000012-3CT1P9"},
    {"CostKeyAlwaysDeposit0", [] { return CostKey("A", "7"); }, " A0000070"},
    {"StockKeyDeposit1", [] { return StockKey("A", "7", "1"); }, " A00000701"},
    {"StockKeyDeposit2", [] { return StockKey("A", "7", "2"); }, " A00000702"},
    {"SizeColourStockKeyEndsInRowAndColumn",
     [] { return SizeColourStockKey("A", "7", "1", "2", "5"); }, " A000007010205"},
    {"DocumentKeyYear2004Number7", [] { return DocumentKey("3", "2004", "7"); },
     "32004000007"},
    {"DocumentKeyNumberZero", [] { return DocumentKey("4", "2004", "0"); }, "42004000000"},
    {"DocumentLineArticleKey",
     [] { return DocumentLineArticleKey("3", "2004", "7", "A", "345", "12"); },
     "32004000007 A0003450012"},
    {"SizeColourRecordKey", [] { return SizeColourRecordKey("3", "2004", "7", "12", "2", "5"); },
     "3200400000700120205"},
    {"SizeColourRecordArticleKey",
     [] { return SizeColourRecordArticleKey("3", "2004", "7", "A", "345", "12"); },
     "32004000007 A0003450012"},
    {"DocumentCustomerSupplier", [] { return DocumentCustomerSupplier("1", "42"); },
     "1000042"},
    {"InvoiceSummaryKeyEmptyIdentifier", [] { return InvoiceSummaryKey("2004", "123", "A", ""); },
     "2004000123A"},
    {"VatRateKeyPadsLetterAndIdentifier", [] { return VatRateKey("2004", "123", "", "1"); },
     "2004000123  1"},
    {"DueDateKeyInstalment3", [] { return DueDateKey("2004", "123", "A", "", "3"); },
     "2004000123A   3"},
    {"CustomerSummaryKeyEmptyFiscalCode", [] { return CustomerSummaryKey("2003", "1", "42", ""); },
     "20031000042"},
    {"BankKey", [] { return BankKey("3069", "1600"); }, "0306901600"},
    // Date check.
    {"DateCheckNoDate", [] { return Bool(DateCheck("00/00/0000")); }, "valid"},
    {"DateCheck29Feb2004", [] { return Bool(DateCheck("29/02/2004")); }, "valid"},
    {"DateCheck31Dec2001", [] { return Bool(DateCheck("31/12/2001")); }, "valid"},
    // Only the blanks around the joined pieces go: an inner blank counts, a leading one not.
    {"DateCheckBlankInsideJoinedPieces", [] { return Bool(DateCheck("05/ 3/2001")); }, "valid"},
    {"DateCheckLeadingBlankDayTooShort", [] { return Bool(DateCheck(" 5/03/2001")); },
     "invalid"},
    {"DateCheck29Feb2003", [] { return Bool(DateCheck("29/02/2003")); }, "invalid"},
    {"DateCheck31Apr2001", [] { return Bool(DateCheck("31/04/2001")); }, "invalid"},
    {"DateCheckDay00", [] { return Bool(DateCheck("00/01/2001")); }, "invalid"},
    {"DateCheckMonth13", [] { return Bool(DateCheck("01/13/2001")); }, "invalid"},
    {"DateCheckYear0", [] { return Bool(DateCheck("01/01/0000")); }, "invalid"},
    {"DateCheckOneDigitDayAndMonth", [] { return Bool(DateCheck("5/3/2001")); }, "invalid"},
    {"DateCheckEmpty", [] { return Bool(DateCheck("")); }, "invalid"},
    // Date composition.
    {"DateFromYmd31Jan2001", [] { return Serial(DateFromYmd(2001, 1, 31)); }, "36922"},
    {"DateFromYmd1Jan1900", [] { return Serial(DateFromYmd(1900, 1, 1)); }, "2"},
    {"DateFromYmd29Feb2001", [] { return Serial(DateFromYmd(2001, 2, 29)); }, "0"},
    {"DateFromYmd29Feb2004", [] { return Serial(DateFromYmd(2004, 2, 29)); }, "38046"},
    {"DateFromYmdYear1899", [] { return Serial(DateFromYmd(1899, 12, 31)); }, "0"},
    {"DateFromYmdMonth0", [] { return Serial(DateFromYmd(2001, 0, 1)); }, "0"},
    {"DateFromYmdDay0", [] { return Serial(DateFromYmd(2001, 1, 0)); }, "0"},
    {"DateFromYmd29Feb1900NotADate", [] { return Serial(DateFromYmd(1900, 2, 29)); }, "0"},
    // Date text without separators.
    {"DateTextWithoutSeparatorsLeadingZero",
     [] { return DateTextWithoutSeparators("05/03/2001"); }, "05032001"},
    {"DateTextWithoutSeparatorsLeadingBlank",
     [] { return DateTextWithoutSeparators(" 5/ 3/2001"); }, "05032001"},
    {"DateTextWithoutSeparatorsEmpty", [] { return DateTextWithoutSeparators(""); }, ""},
    // Date text of a serial and back.
    {"DateTextOfZeroIsZeroDate", [] { return DateText(0); }, "30/12/1899"},
    {"DateTextOf31Jan2001", [] { return DateText(36922); }, "31/01/2001"},
    {"DateFromTextRoundTrip", [] { return Serial(DateFromText("31/01/2001")); }, "36922"},
    {"DateTextFromParts", [] { return DateTextFromParts("5", "3", "2001"); }, "05/03/2001"},
    {"DateTextFromPartsAllZero", [] { return DateTextFromParts("0", "0", "0"); },
     "00/00/0000"},
};

// Adds nothing to the base class; it gives the suite a name and passes one Case to each test
// through GetParam().
class ConversionCase : public testing::TestWithParam<Case> {};

// Runs once per row. For CustomerKey("1", "45") the code is padded to six places and put behind
// the type, giving 1000045; an eight-digit code is already longer than six and goes in whole,
// giving 212345678.
TEST_P(ConversionCase, GivesExpectedText) {
  EXPECT_EQ(GetParam().compute(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Part, ConversionCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           // GoogleTest needs these suffixes to be unique and made of letters,
                           // digits and underscores, so a new row's name must follow that too.
                           return std::string(info.param.name);
                         });

// Separates the two ways a date can fail: numbers that form no date make DateCheck return false,
// as with 31/04/2001, but a piece that is no number throws.
TEST(DateCheck, NonNumberPieceRaisesConversionErrorNamingTheText) {
  // The bad piece is the day, then the month, then the year. The last text ends in a sign after
  // three good digits, so a parser that stops at the first odd character would miss it.
  for (const char* text : {"ab/01/2001", "01/x1/2001", "01/01/20a1", "01/01/200+"}) {
    try {
      DateCheck(text);
      // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would return from the
      // test.
      ADD_FAILURE() << text << " did not raise";
    } catch (const ConversionError& e) {
      EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
  }
}

TEST(DateCheck, ConversionErrorIsATableLayerError) {
  // Callers that catch base::Error must also receive conversion errors, so the base class is part
  // of the contract.
  EXPECT_THROW(DateCheck("ab/cd/efgh"), base::Error);
}

TEST(DateFromText, RejectsImpossibleDate) {
  // Unlike DateFromYmd, which answers an impossible date with 0, the text version throws. Its 0 is
  // kept for 00/00/0000, and that does not survive a round trip: DateText(0) gives 30/12/1899.
  EXPECT_THROW(DateFromText("31/02/2001"), ConversionError);
  EXPECT_EQ(DateFromText("00/00/0000"), 0);
}

TEST(DateParts, RoundTripsEveryDayOfACentury) {
  // Starts at 2, 1 January 1900, because DateFromYmd gives 0 for 1899. The last serial is 73201,
  // 31 May 2100, so the run passes the end of February in 1900 and 2100, which are not leap years,
  // and in 2000, which is.
  for (double serial = 2; serial < 2 + 200 * 366; serial += 1) {
    int y, m, d;
    DateParts(serial, y, m, d);
    // ASSERT stops at the first wrong day; a calendar slip would otherwise report thousands of
    // failures.
    ASSERT_EQ(DateFromYmd(static_cast<std::uint16_t>(y), static_cast<std::uint16_t>(m),
                          static_cast<std::uint16_t>(d)),
              serial);
  }
}

// A serial read from a file (a level 7 double, a number read as a date) can be any
// value: one with no calendar date of years 1 to 9999 is an error naming it, never a day
// count that overflows.
TEST(DateParts, RefusesASerialOutsideYears1To9999) {
  // The outermost days are serials -693593 and 2958465, taken from the text conversion so that
  // both directions have to agree on them.
  const double first = DateFromText("01/01/0001"), last = DateFromText("31/12/9999");
  // The fraction is a time within the day, so the range runs up to, but not including, last + 1:
  // 2958465.99 still belongs to 31 December 9999 and 2958466 is refused.
  for (const double serial : {first, first + 0.5, last, last + 0.99}) {
    int y, m, d;
    EXPECT_NO_THROW(DateParts(serial, y, m, d)) << serial;
  }
  EXPECT_EQ(DateText(first), "01/01/0001");
  EXPECT_EQ(DateText(last + 0.99), "31/12/9999");
  // Each serial stands with the text the message must show for it. NaN compares false with
  // everything, so a guard that only asks whether the serial is too small or too large would let
  // it through.
  const std::pair<double, const char*> refused[] = {
      {std::nan(""), "nan"},       {std::numeric_limits<double>::infinity(), "inf"},
      {1e300, "1e+300"},           {-1e300, "-1e+300"},
      {first - 0.5, "-693593.5"},  {last + 1, "2958466"},
  };
  for (const auto& [serial, text] : refused) {
    // The checks below share their line numbers across all rows, so the trace tells which serial
    // failed.
    SCOPED_TRACE(text);
    int y, m, d;
    try {
      DateParts(serial, y, m, d);
      ADD_FAILURE() << "no error";
    } catch (const ConversionError& e) {
      EXPECT_EQ(std::string(e.what()), "the date serial " + std::string(text) + " is outside years 1 to 9999");
    }
    // DateText has to refuse the same serials and not print a made-up date.
    EXPECT_THROW(DateText(serial), ConversionError);
  }
}

}  // namespace
}  // namespace common
