/*
 * Checks the conversions between the stored bytes of a field and its text, currency, integer,
 * floating and date values, mostly from tables of cases. Each case builds its own one-field
 * record, which starts blank: read cases put raw bytes in and compare what the readers return,
 * write cases call a writer and compare the bytes it leaves. An expected value of nullopt means
 * the conversion must throw Error. Currency values count ten-thousandths, so 12.5 is 125000. The
 * last test joins both directions, checking that a byte copy equals a read followed by a write.
 */
#include "xbase/field_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "xbase/error.h"

namespace xbase {
namespace {

// One field at offset 1 of a record whose byte 0 is the deletion flag.
struct OneField {
  FieldDef def;
  std::vector<std::uint8_t> record;

  // Leaves the field blank and ready for either direction: the definition is filled in and the
  // record sized first, because WriteBlank works from both. For a length of 5 the record has 7
  // bytes: flag, five field bytes, guard.
  OneField(FieldType type, int length, int decimals) {
    def.name = "FLD";
    def.type = type;
    def.length = static_cast<std::uint16_t>(length);
    def.decimals = static_cast<std::uint8_t>(decimals);
    def.offset = 1;
    record.assign(1 + length + 1, '#');  // a guard byte after the field
    record[0] = ' ';
    WriteBlank(def, record.data());
  }
  // Puts raw bytes in without any conversion, so a test can also store text that no writer would
  // produce, such as "*****". A case of the wrong length fails here and leaves the field as it
  // was, since ASSERT_EQ returns from this function alone and the calling test goes on.
  void Store(const std::string& bytes) {
    ASSERT_EQ(bytes.size(), def.length);
    std::copy(bytes.begin(), bytes.end(), record.begin() + 1);
  }
  std::string Stored() const { return std::string(record.begin() + 1, record.begin() + 1 + def.length); }
  // Still '#' unless a writer went past the end of the field.
  std::uint8_t Guard() const { return record.back(); }
};

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned because a plain char may be negative from 0x80 up, and its
  // shifted value would then index before the digits. The high half comes first: 0x8C gives "8C".
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

// Serials count days from 30 December 1899, so 1 January 1900 is 2. A fraction is the time of day:
// adding 0.5 means noon.
const double k21Mar2001 = 36971;  // date serial of 21 March 2001

// What every accessor reads from one stored value; nullopt means the read must fail with
// an xbase::Error.
struct ReadCase {
  FieldType type;
  int length, decimals;
  // The whole field as it lies in the record, padding included; its size must equal length.
  std::string stored;
  std::optional<std::string> text;
  // In ten-thousandths, rounded half to even when the stored text has more decimals:
  // "1.2345600000" is expected as 12346.
  std::optional<Currency> currency;
  // The value rounded half to even to a whole number, or nullopt when that does not fit 32 bits,
  // as with 2147483648.
  std::optional<std::int32_t> integer;
  std::optional<double> floating;
  // Numbers read as a date give themselves as the serial, so a numeric 123 is day 123; text has to
  // look like a date, and "abc" fails.
  std::optional<double> date;
};

// T is named at each call, because it cannot be deduced from a lambda that still has to be
// converted to std::function.
template <typename T>
void ExpectRead(const std::optional<T>& expected, const std::function<T()>& read, const std::string& what) {
  if (expected) {
    // An unexpected Error is caught and reported with the case's description. Left to escape, it
    // would end the test at that case and the later rows would not run.
    try {
      EXPECT_EQ(read(), *expected) << what;
    } catch (const Error& e) {
      ADD_FAILURE() << what << " threw: " << e.what();
    }
  } else {
    EXPECT_THROW(read(), Error) << what;
  }
}

TEST(FieldCodecTest, ReadsEveryTextStoredTypeWithEveryAccessorKind) {
  using T = FieldType;
  // Several rows pin down where a value is rounded from. 2.50001 gives the currency 25000 but the
  // integer 3: rounding the currency 2.5 again would give 2. Twenty nines are too large for
  // currency and integer yet still read as text and as the double 1e20. Trailing padding of blanks
  // and NULs is cut from character text, while leading blanks stay: "  1       " reads as "  1",
  // and still converts to the number 1.
  const ReadCase cases[] = {
      {T::kCharacter, 10, 0, "  1       ", "  1", 10000, 1, 1.0, std::nullopt},
      {T::kCharacter, 10, 0, "abc       ", "abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 10, 0, "          ", "", 0, 0, 0.0, 0.0},
      // Long padding of blanks and NULs, in runs longer and shorter than eight bytes.
      {T::kCharacter, 20, 0, "abc" + std::string(17, ' '), "abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 20, 0, "a b" + std::string(9, ' ') + std::string(8, '\0'), "a b", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 20, 0, "a b" + std::string(8, ' ') + '\0' + std::string(8, ' '), "a b", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 20, 0, std::string(11, 'x') + "  y" + std::string(6, ' '), std::string(11, 'x') + "  y", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 16, 0, std::string(16, ' '), "", 0, 0, 0.0, 0.0},
      // Wide fields, whose padding goes 32 bytes at a time: text ending just before and
      // inside such a run, a NUL between runs of blanks, a field of blanks only.
      {T::kCharacter, 80, 0, "abc" + std::string(77, ' '), "abc", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 80, 0, std::string(40, 'x') + " y" + std::string(38, ' '), std::string(40, 'x') + " y", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 40, 0, std::string(33, 'z') + std::string(7, ' '), std::string(33, 'z'), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 64, 0, "a" + std::string(30, ' ') + '\0' + std::string(32, ' '), "a", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kCharacter, 239, 0, std::string(239, ' '), "", 0, 0, 0.0, 0.0},
      {T::kCharacter, 10, 0, "21/03/2001", "21/03/2001", std::nullopt, std::nullopt, std::nullopt, k21Mar2001},
      {T::kNumeric, 5, 0, "  123", "123", 1230000, 123, 123.0, 123.0},
      {T::kNumeric, 10, 2, "     12.50", "12.5", 125000, 12, 12.5, 12.5},
      {T::kNumeric, 10, 2, "     13.50", "13.5", 135000, 14, 13.5, 13.5},
      {T::kNumeric, 10, 2, "    -13.55", "-13.55", -135500, -14, -13.55, -13.55},
      {T::kNumeric, 10, 2, "      0.00", "0", 0, 0, 0.0, 0.0},
      {T::kNumeric, 10, 2, "     -0.00", "0", 0, 0, 0.0, 0.0},
      {T::kNumeric, 5, 0, "     ", "", 0, 0, 0.0, 0.0},
      {T::kNumeric, 5, 0, "  1a3", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kNumeric, 5, 0, "*****", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kNumeric, 12, 0, "  3000000000", "3000000000", 30000000000000, std::nullopt, 3e9, 3e9},
      {T::kNumeric, 20, 0, "99999999999999999999", "99999999999999999999", std::nullopt, std::nullopt, 1e20, 1e20},
      {T::kNumeric, 12, 5, "    -0.00005", "-0.00005", 0, 0, -0.00005, -0.00005},
      // Whole numbers round half to even from the value itself, not from its four
      // decimals.
      {T::kNumeric, 10, 4, "    2.5000", "2.5", 25000, 2, 2.5, 2.5},
      {T::kNumeric, 10, 4, "   -0.0500", "-0.05", -500, 0, -0.05, -0.05},
      {T::kNumeric, 10, 4, "  120.0000", "120", 1200000, 120, 120.0, 120.0},
      {T::kNumeric, 16, 0, "  12345678901234", "12345678901234", 123456789012340000, std::nullopt, 12345678901234.0, 12345678901234.0},
      {T::kNumeric, 10, 4, "   -3.5000", "-3.5", -35000, -4, -3.5, -3.5},
      {T::kNumeric, 10, 4, "    0.4999", "0.4999", 4999, 0, 0.4999, 0.4999},
      {T::kNumeric, 12, 5, "     2.50001", "2.50001", 25000, 3, 2.50001, 2.50001},
      {T::kNumeric, 12, 5, "    -2.50001", "-2.50001", -25000, -3, -2.50001, -2.50001},
      {T::kNumeric, 12, 0, "  2147483647", "2147483647", 21474836470000, 2147483647, 2147483647.0, 2147483647.0},
      {T::kNumeric, 12, 0, " -2147483648", "-2147483648", -21474836480000, -2147483647 - 1, -2147483648.0, -2147483648.0},
      {T::kNumeric, 12, 0, "  2147483648", "2147483648", 21474836480000, std::nullopt, 2147483648.0, 2147483648.0},
      {T::kFloat, 20, 10, "        1.2345600000", "1.23456", 12346, 1, 1.23456, 1.23456},
      {T::kFloat, 20, 10, "        0.1000000000", "0.1", 1000, 0, 0.1, 0.1},
      {T::kFloat, 20, 10, "                    ", "", 0, 0, 0.0, 0.0},
      {T::kFloat, 10, 0, "   1.5E+02", "150", 1500000, 150, 150.0, 150.0},
      {T::kDate, 8, 0, "20010321", "21/03/2001", 369710000, 36971, k21Mar2001, k21Mar2001},
      {T::kDate, 8, 0, "18991230", "30/12/1899", 0, 0, 0.0, 0.0},
      {T::kDate, 8, 0, "19000101", "01/01/1900", 20000, 2, 2.0, 2.0},
      {T::kDate, 8, 0, "        ", "", 0, 0, 0.0, 0.0},
      {T::kDate, 8, 0, "20011332", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kDate, 8, 0, "2001 3 1", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kLogical, 1, 0, "T", "T", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kLogical, 1, 0, "f", "F", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {T::kLogical, 1, 0, "?", "", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  for (const ReadCase& c : cases) {
    // A fresh record for each row, so no bytes of the row before can affect the result.
    OneField f(c.type, c.length, c.decimals);
    f.Store(c.stored);
    const std::string where = std::string(1, static_cast<char>(c.type)) + " \"" + c.stored + "\" ";
    const std::uint8_t* r = f.record.data();
    // The five readers run on the same bytes, so one row shows how they differ. A numeric "
    // 13.50" must give the text "13.5", the currency 135000, the integer 14, and 13.5 both as a
    // float and as a date serial.
    ExpectRead<std::string>(c.text, [&] { return ReadText(f.def, r); }, where + "AsString");
    ExpectRead<Currency>(c.currency, [&] { return ReadCurrency(f.def, r); }, where + "AsCurrency");
    ExpectRead<std::int32_t>(c.integer, [&] { return ReadInteger(f.def, r); }, where + "AsInteger");
    ExpectRead<double>(c.floating, [&] { return ReadFloat(f.def, r); }, where + "AsFloat");
    ExpectRead<double>(c.date, [&] { return ReadDate(f.def, r); }, where + "AsDateTime");
  }
}

// Numeric texts read as fixed-point, around the edges of plain decimal text (which has
// a quicker path than other texts): both must give the same values and the same errors.
TEST(FieldCodecTest, NumericTextsReadAsFixedPointAtTheEdgesOfPlainDecimals) {
  // The fifth decimal decides the rounding, and what follows it can break a tie. 1.23445000 lies
  // exactly between two values and goes to the even 12344, while 1.23445001 is past the tie and
  // gives 12345. At the upper edge, 123456789012345 times 10000 still fits 64 bits, but eighteen
  // nines times 10000 do not and must fail. Signs and points in the wrong place, inner blanks and
  // letters must fail as well.
  const std::pair<std::string, std::optional<Currency>> cases[] = {
      {"           7", 70000},
      {"          -7", -70000},
      {"  -0.0000   ", 0},
      {"      1.2345", 12345},
      {"     1.23455", 12346},  // a fifth decimal rounds half to even
      {"     1.23465", 12346},
      {"    -1.23455", -12346},
      {"12345678901234", 123456789012340000},
      {"123456789012345", 1234567890123450000},
      {"999999999999999999", std::nullopt},  // beyond the fixed-point range
      {"     0.00001", 0},
      {"  1.23455001", 12346},  // decimals after the fifth break the tie
      {"  1.23445000", 12344},
      {"  1.23445001", 12345},
      {"   1.2344999", 12345},
      {"  -1.2344999", -12345},
      {"   9.9999500", 100000},  // rounding carries into the units
      {"            ", 0},
      {"        1.2a", std::nullopt},
      {"      1.2345a", std::nullopt},
      {"         1 2", std::nullopt},
      {"        --12", std::nullopt},
      {"         12-", std::nullopt},
      {"           -", std::nullopt},
      {"         1.2.3", std::nullopt},
  };
  for (const auto& [stored, expected] : cases) {
    // The field is made exactly as long as the text, so the padding under test is just what the
    // row shows. The declared four decimals do not limit reading: "  1.23455001" has eight and is
    // rounded from its text.
    OneField f(FieldType::kNumeric, static_cast<int>(stored.size()), 4);
    f.Store(stored);
    ExpectRead<Currency>(expected, [&] { return ReadCurrency(f.def, f.record.data()); }, "\"" + stored + "\"");
  }
}

// A write of one accessor kind: the bytes the field must then hold, or nullopt when the
// write must fail (and leave the field as it was).
struct WriteCase {
  FieldType type;
  int length, decimals;
  // Gets the start of the record, not of the field; the writer finds the field through the
  // definition's offset.
  std::function<void(const FieldDef&, std::uint8_t*)> write;
  // The full field after the write, padding included, so alignment is checked together with the
  // value.
  std::optional<std::string> stored;
  const char* what;
};

// The value is captured by copy because the returned function is called long after this helper's
// parameters are gone. The other helpers do the same with their own value types.
WriteCase Text(FieldType t, int len, int dec, std::string v, std::optional<std::string> stored) {
  return {t, len, dec, [v](const FieldDef& f, std::uint8_t* r) { WriteText(f, r, v); }, stored, "text"};
}
// The value is in ten-thousandths: 125000 in a field of two decimals is stored as 12.50.
WriteCase Cur(FieldType t, int len, int dec, Currency v, std::optional<std::string> stored) {
  return {t, len, dec, [v](const FieldDef& f, std::uint8_t* r) { WriteCurrency(f, r, v); }, stored, "currency"};
}
// The value is in whole units, unlike currency: 5 in a field of two decimals is stored as 5.00.
WriteCase Int(FieldType t, int len, int dec, std::int32_t v, std::optional<std::string> stored) {
  return {t, len, dec, [v](const FieldDef& f, std::uint8_t* r) { WriteInteger(f, r, v); }, stored, "integer"};
}
// Ties are judged on the decimal text of the double: 12.345 with two decimals goes to the even
// 12.34, and 12.355 to 12.36.
WriteCase Flt(FieldType t, int len, int dec, double v, std::optional<std::string> stored) {
  return {t, len, dec, [v](const FieldDef& f, std::uint8_t* r) { WriteFloat(f, r, v); }, stored, "float"};
}
// The value is a day serial. A date field drops the time of day, so 36971.75 stores 20010321, and
// serial 0 stores blanks.
WriteCase Date(FieldType t, int len, int dec, double v, std::optional<std::string> stored) {
  return {t, len, dec, [v](const FieldDef& f, std::uint8_t* r) { WriteDate(f, r, v); }, stored, "date"};
}

TEST(FieldCodecTest, WritesEveryTextStoredTypeFromEveryAccessorKind) {
  using T = FieldType;
  // Marks the rows whose write must be refused.
  const auto no = std::nullopt;
  // Width is checked after rounding, which decides some rows. In three digits without decimals,
  // 9994999 is 999.4999 and stores 999, but 9995000 is the tie 999.5, which goes to the even 1000
  // and no longer fits. The sign takes a place too: 0.5 fits a width of 4 with two decimals as
  // "0.50", and -0.5 does not. The double 1e15 is stored in 21 places although it is beyond the
  // currency range, so doubles must not be written by way of currency.
  const WriteCase cases[] = {
      Text(T::kCharacter, 5, 0, "ab", "ab   "),
      Text(T::kCharacter, 5, 0, " 1", " 1   "),
      Text(T::kCharacter, 5, 0, "abcdef", no),
      Text(T::kCharacter, 5, 0, "", "     "),
      Text(T::kNumeric, 5, 0, "123", "  123"),
      Text(T::kNumeric, 5, 0, " 12.5", "   12"),
      Text(T::kNumeric, 5, 0, "13.5", "   14"),
      Text(T::kNumeric, 5, 0, "-0.4", "    0"),
      Text(T::kNumeric, 5, 0, "123456", no),
      Text(T::kNumeric, 5, 0, "12a", no),
      Text(T::kNumeric, 5, 0, "", "     "),
      Text(T::kNumeric, 8, 2, "-1.005", "   -1.00"),
      Text(T::kNumeric, 8, 2, "1.015", "    1.02"),
      Text(T::kNumeric, 4, 2, "0.5", "0.50"),
      Text(T::kNumeric, 4, 2, "-0.5", no),
      Text(T::kFloat, 10, 3, "1.5E+02", "   150.000"),
      Text(T::kDate, 8, 0, "21/03/2001", "20010321"),
      Text(T::kDate, 8, 0, "20010321", "20010321"),
      Text(T::kDate, 8, 0, "", "        "),
      Text(T::kDate, 8, 0, "31/04/2001", no),
      Text(T::kDate, 8, 0, "hello", no),
      Text(T::kLogical, 1, 0, "T", "T"),
      Text(T::kLogical, 1, 0, "false", "F"),
      Text(T::kLogical, 1, 0, "", " "),
      Text(T::kLogical, 1, 0, "x", no),
      Cur(T::kNumeric, 10, 2, 125000, "     12.50"),
      Cur(T::kNumeric, 10, 2, 12345, "      1.23"),
      Cur(T::kNumeric, 10, 2, 12355, "      1.24"),
      Cur(T::kNumeric, 10, 2, 12250, "      1.22"),
      // Half to even at every count of decimals below four.
      Cur(T::kNumeric, 10, 0, 125000, "        12"),
      Cur(T::kNumeric, 10, 0, 135000, "        14"),
      Cur(T::kNumeric, 10, 0, -125001, "       -13"),
      Cur(T::kNumeric, 10, 1, 12500, "       1.2"),
      Cur(T::kNumeric, 10, 1, 13500, "       1.4"),
      Cur(T::kNumeric, 10, 1, 12499, "       1.2"),
      Cur(T::kNumeric, 10, 3, 12345, "     1.234"),
      Cur(T::kNumeric, 10, 3, 12355, "     1.236"),
      Cur(T::kNumeric, 10, 3, -12356, "    -1.236"),
      Cur(T::kNumeric, 5, 2, 1000000, no),
      Cur(T::kNumeric, 21, 4, std::numeric_limits<Currency>::min(), "-922337203685477.5808"),
      // Rounding that carries into the units, values that round to zero lose their
      // sign, decimals beyond four are zeros, and the sign counts toward the width.
      Cur(T::kNumeric, 10, 2, 9950, "      1.00"),
      Cur(T::kNumeric, 10, 2, 99999950, "  10000.00"),
      Cur(T::kNumeric, 10, 0, 5000, "         0"),
      Cur(T::kNumeric, 10, 0, 15000, "         2"),
      Cur(T::kNumeric, 10, 2, -49, "      0.00"),
      Cur(T::kNumeric, 10, 2, -50, "      0.00"),
      Cur(T::kNumeric, 10, 2, -4999, "     -0.50"),
      Cur(T::kNumeric, 10, 0, -4999, "         0"),
      Cur(T::kNumeric, 1, 0, 0, "0"),
      Cur(T::kNumeric, 5, 2, -5000, "-0.50"),
      Cur(T::kNumeric, 4, 2, -5000, no),
      Cur(T::kNumeric, 12, 6, 12345, "    1.234500"),
      Cur(T::kNumeric, 12, 6, -10000, "   -1.000000"),
      Cur(T::kNumeric, 3, 0, 9994999, "999"),
      Cur(T::kNumeric, 3, 0, 9995000, no),
      Cur(T::kNumeric, 21, 4, std::numeric_limits<Currency>::max(), " 922337203685477.5807"),
      Cur(T::kCharacter, 10, 0, 125000, "12.5      "),
      Cur(T::kDate, 8, 0, 369710000, "20010321"),
      Cur(T::kLogical, 1, 0, 10000, no),
      Int(T::kNumeric, 3, 0, 999, "999"),
      Int(T::kNumeric, 3, 0, 1000, no),
      Int(T::kNumeric, 3, 0, -99, "-99"),
      Int(T::kNumeric, 6, 2, 5, "  5.00"),
      Int(T::kCharacter, 3, 0, -12, "-12"),
      Int(T::kNumeric, 10, 0, 123456789, " 123456789"),
      Int(T::kNumeric, 11, 0, std::numeric_limits<std::int32_t>::min(), "-2147483648"),
      Int(T::kNumeric, 10, 0, std::numeric_limits<std::int32_t>::min(), no),
      Int(T::kNumeric, 10, 0, 0, "         0"),
      Flt(T::kNumeric, 10, 2, 12.345, "     12.34"),
      Flt(T::kNumeric, 10, 2, 12.355, "     12.36"),
      Flt(T::kFloat, 10, 3, 0.1, "     0.100"),
      Flt(T::kNumeric, 5, 0, std::nan(""), no),
      Flt(T::kNumeric, 5, 0, 1e10, no),
      // Doubles whose shortest text needs no rounding are padded to the field's decimals.
      Flt(T::kFloat, 20, 10, 1.23456, "        1.2345600000"),
      Flt(T::kNumeric, 6, 2, 100.0, "100.00"),
      Flt(T::kNumeric, 5, 2, -2.5, "-2.50"),
      Flt(T::kNumeric, 4, 2, 12.5, no),
      Flt(T::kNumeric, 5, 0, 123.0, "  123"),
      Flt(T::kNumeric, 5, 0, -0.0, "    0"),
      Flt(T::kNumeric, 6, 2, -0.0, "  0.00"),
      Flt(T::kNumeric, 5, 0, 12.5, "   12"),  // rounded, half to even
      Flt(T::kNumeric, 21, 4, 1e15, "1000000000000000.0000"),
      Flt(T::kNumeric, 20, 4, 1e15, no),
      Flt(T::kFloat, 20, 10, 1e300, no),
      Date(T::kDate, 8, 0, 0, "        "),
      Date(T::kDate, 8, 0, k21Mar2001 + 0.75, "20010321"),
      Date(T::kDate, 8, 0, 2, "19000101"),
      Date(T::kDate, 8, 0, -1e7, no),
      // The first and last days of years 1 to 9999, a leap day and the day before serial 0.
      Date(T::kDate, 8, 0, -693593, "00010101"),
      Date(T::kDate, 8, 0, 2958465, "99991231"),
      Date(T::kDate, 8, 0, 2958466, no),
      Date(T::kDate, 8, 0, 36585, "20000229"),
      Date(T::kDate, 8, 0, 36525.999, "19991231"),
      Date(T::kDate, 8, 0, -1, "18991229"),
      Date(T::kCharacter, 10, 0, k21Mar2001, "21/03/2001"),
      Date(T::kNumeric, 8, 0, k21Mar2001, "   36971"),
  };
  for (const WriteCase& c : cases) {
    OneField f(c.type, c.length, c.decimals);
    // The blank content from the constructor, kept to prove that a refused write touched nothing.
    const std::string before = f.Stored();
    const std::string where = std::string(1, static_cast<char>(c.type)) + std::to_string(c.length) + "," +
                              std::to_string(c.decimals) + " from " + c.what + " expecting \"" +
                              c.stored.value_or("error") + "\"";
    if (c.stored) {
      // As in ExpectRead, an unexpected Error fails this row and lets the following ones run.
      try {
        c.write(f.def, f.record.data());
        EXPECT_EQ(f.Stored(), *c.stored) << where;
      } catch (const Error& e) {
        ADD_FAILURE() << where << " threw: " << e.what();
      }
    } else {
      EXPECT_THROW(c.write(f.def, f.record.data()), Error) << where;
      // A writer must therefore finish its checks before it stores the first byte; a failure
      // halfway would leave a mix of old and new.
      EXPECT_EQ(f.Stored(), before) << where << ": a refused write changed the field";
    }
    // Checked after refused writes as well, since a value too wide for the field is the likeliest
    // to run over.
    EXPECT_EQ(f.Guard(), '#') << where << ": wrote past the field";
  }
}

// The stored form lets a plain byte comparison order the values. Integers are big-endian with the
// sign bit flipped: 1 becomes 80000001 and -1 becomes 7FFFFFFF, which sorts below it. Doubles that
// are not negative also get the sign bit flipped, so 1.0 goes from 3FF0... to BFF0...; negative
// ones have all their bits inverted, so -1.0 goes from BFF0... to 400F..., and larger magnitudes
// sort lower.
TEST(FieldCodecTest, Level7BinaryFieldsSortAsBytesAndRoundTrip) {
  struct Case {
    FieldType type;
    int length;
    std::function<void(const FieldDef&, std::uint8_t*)> write;
    std::string hex;
    std::string text;
  } cases[] = {
      {FieldType::kLong, 4, [](auto& f, auto* r) { WriteInteger(f, r, 1); }, "80000001", "1"},
      {FieldType::kLong, 4, [](auto& f, auto* r) { WriteInteger(f, r, -1); }, "7FFFFFFF", "-1"},
      {FieldType::kLong, 4, [](auto& f, auto* r) { WriteText(f, r, "12"); }, "8000000C", "12"},
      {FieldType::kAutoInc, 4, [](auto& f, auto* r) { WriteCurrency(f, r, 70000); }, "80000007", "7"},
      {FieldType::kDouble, 8, [](auto& f, auto* r) { WriteFloat(f, r, 1.0); }, "BFF0000000000000", "1"},
      {FieldType::kDouble, 8, [](auto& f, auto* r) { WriteFloat(f, r, -1.0); }, "400FFFFFFFFFFFFF", "-1"},
      {FieldType::kDouble, 8, [](auto& f, auto* r) { WriteText(f, r, "0.1"); }, "BFB999999999999A", "0.1"},
      {FieldType::kDouble, 8, [](auto& f, auto* r) { WriteCurrency(f, r, 125000); }, "C029000000000000", "12.5"},
  };
  for (const Case& c : cases) {
    // Zero decimals do not round a binary double: 12.5 written to such a field still reads back as
    // "12.5".
    OneField f(c.type, c.length, 0);
    c.write(f.def, f.record.data());
    EXPECT_EQ(Hex(f.Stored()), c.hex) << c.text;
    // The hexadecimal check alone would not notice a reader that disagrees with the writer; this
    // closes the round trip. For a double the text is the shortest one, "0.1" and not a long
    // expansion.
    EXPECT_EQ(ReadText(f.def, f.record.data()), c.text);
  }

  OneField i(FieldType::kLong, 4, 0);
  // A new integer field is blank, which is not the same as a stored 0: it reads as empty text,
  // though as the number 0.
  EXPECT_TRUE(IsBlank(i.def, i.record.data()));
  EXPECT_EQ(ReadText(i.def, i.record.data()), "");
  EXPECT_EQ(ReadInteger(i.def, i.record.data()), 0);
  // One above the largest 32-bit value. Both this text and the double 3e9 must be refused rather
  // than wrapped round.
  EXPECT_THROW(WriteText(i.def, i.record.data(), "2147483648"), Error);
  EXPECT_THROW(WriteFloat(i.def, i.record.data(), 3e9), Error);
  WriteFloat(i.def, i.record.data(), 2.5);
  // 2.5 is a tie and goes to the even 2, the same rule as for the text-stored numbers.
  EXPECT_EQ(ReadInteger(i.def, i.record.data()), 2);

  OneField o(FieldType::kDouble, 8, 0);
  WriteFloat(o.def, o.record.data(), 0.1);
  // Exact equality is right here: the eight bytes hold the double itself, so nothing is rounded on
  // the way.
  EXPECT_EQ(ReadFloat(o.def, o.record.data()), 0.1);
  // Currency comes out as exactly 0.1, that is 1000, although the double is only close to it.
  EXPECT_EQ(ReadCurrency(o.def, o.record.data()), 1000);
}

TEST(FieldCodecTest, TimestampsKeepDateAndTime) {
  OneField f(FieldType::kTimestamp, 8, 0);
  // A blank timestamp reads as serial 0, just as a blank date does.
  EXPECT_EQ(ReadDate(f.def, f.record.data()), 0);
  const double noon = k21Mar2001 + 0.5;
  WriteDate(f.def, f.record.data(), noon);
  // Half a day is exact in binary, so noon can be compared without a tolerance.
  EXPECT_EQ(ReadDate(f.def, f.record.data()), noon);
  EXPECT_EQ(ReadText(f.def, f.record.data()), "21/03/2001 12:00:00");
  WriteText(f.def, f.record.data(), "01/01/1900 06:30:15");
  EXPECT_EQ(ReadText(f.def, f.record.data()), "01/01/1900 06:30:15");
  // 06:30:15 is 23415 seconds, a fraction of a day that binary cannot hold exactly. The tolerance
  // of 1e-9 day is under a tenth of a millisecond.
  EXPECT_NEAR(ReadDate(f.def, f.record.data()), 2 + (6 * 3600 + 30 * 60 + 15) / 86400.0, 1e-9);
  // Serial 0 stands for no date, so writing it clears the field instead of storing 30 December
  // 1899.
  WriteDate(f.def, f.record.data(), 0);
  EXPECT_TRUE(IsBlank(f.def, f.record.data()));
  // Half a second or more before midnight rounds to the next day's first second, never
  // to 24:00:00 (other writers store milliseconds).
  WriteDate(f.def, f.record.data(), k21Mar2001 + 86399.6 / 86400);
  EXPECT_EQ(ReadText(f.def, f.record.data()), "22/03/2001 00:00:00");
  // Here the nearest second is 23:59:59, so the date must stay on the 21st; together with the case
  // above this brackets the half second.
  WriteDate(f.def, f.record.data(), k21Mar2001 + 86399.4 / 86400);
  EXPECT_EQ(ReadText(f.def, f.record.data()), "21/03/2001 23:59:59");
}

TEST(FieldCodecTest, DateSerialsMatchTheCalendar) {
  struct Case {
    int y, m, d;
    // 1 March 1900 is the telling row: 1 January is 2, and 31 days of January and 28 of February
    // lead to 61. Counting 1900 as a leap year would give 62.
    double serial;
  } cases[] = {{1899, 12, 30, 0}, {1899, 12, 31, 1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
               {2001, 3, 21, 36971}, {2000, 2, 29, 36585}, {1800, 1, 1, -36522}};
  for (const Case& c : cases) {
    EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    // The added 0.9 shows that the time of day does not change the date. For 1 January 1800 it
    // makes -36521.1, which has to go down to -36522; cutting off the fraction would give the next
    // day.
    SerialToDate(c.serial + 0.9, y, m, d);
    // Packing the parts into one number compares them at once: 21 March 2001 becomes 20010321.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d);
  }
}

TEST(FieldCodecTest, ErrorsNameTheFieldAndTheValue) {
  OneField f(FieldType::kNumeric, 5, 0);
  // Set before the write, because the message is expected to take the name from the definition
  // passed in.
  f.def.name = "ACODCF";
  try {
    WriteText(f.def, f.record.data(), "12x");
    // Reached if the write is accepted; it records a failure and returns, so the test cannot pass
    // without an Error.
    FAIL() << "no error";
  } catch (const Error& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("ACODCF"), std::string::npos) << message;
    EXPECT_NE(message.find("12x"), std::string::npos) << message;
  }
}

}  // namespace
}  // namespace xbase

namespace xbase {
namespace {

// Which stored numbers and dates a copy may move as bytes, and that every one it moves is exactly
// what reading the value and writing it into a field of the same definition stores.
TEST(FieldCodecTest, ACopyKeepsTheBytesOnlyOfValuesStoredAsTheyAreWritten) {
  struct Case {
    FieldType type;
    int length, decimals;
    std::string stored;
    // The kind of read and write the copy stands in for. The answer depends on it: "    1.500000"
    // may move as bytes for a float, but not for currency, which keeps four decimals.
    Accessor accessor;
    // False means the copy must go through the value, not that its bytes would differ. The integer
    // 1234567890 would be written back the same, but has more than the nine digits the check
    // accepts.
    bool keeps;
  };
  using T = FieldType;
  using A = Accessor;
  // Blanks show why the type matters: a blank number reads as 0 and would be written as digits,
  // while a blank date reads as serial 0, which is written as blanks again. For floats the digits
  // on both sides of the point count toward the limit of 15, zeros included: 12345678901.2345 has
  // 11 and 4 and passes, 123456.5000000000 has 6 and 10 and does not.
  const Case cases[] = {
      {T::kNumeric, 10, 4, "   12.5000", A::kCurrency, true},
      {T::kNumeric, 10, 4, "   -0.5000", A::kCurrency, true},
      {T::kNumeric, 10, 4, "    0.0000", A::kCurrency, true},
      {T::kNumeric, 10, 4, "   -0.0000", A::kCurrency, false},  // written without the sign
      {T::kNumeric, 10, 4, "  012.5000", A::kCurrency, false},  // leading zero
      {T::kNumeric, 10, 4, "   12.50  ", A::kCurrency, false},  // not right-aligned
      {T::kNumeric, 10, 4, "     12.50", A::kCurrency, false},  // decimals missing
      {T::kNumeric, 10, 4, "        12", A::kCurrency, false},
      {T::kNumeric, 10, 4, "          ", A::kCurrency, false},  // blank: written as 0
      {T::kNumeric, 10, 4, "   1,2.000", A::kCurrency, false},
      {T::kNumeric, 10, 4, "   +1.0000", A::kCurrency, false},
      {T::kNumeric, 6, 0, "   345", A::kCurrency, true},
      {T::kNumeric, 6, 0, "  -345", A::kInteger, true},
      {T::kNumeric, 10, 4, "  345.0000", A::kInteger, true},
      {T::kNumeric, 10, 4, "  345.5000", A::kInteger, false},   // the integer rounds it
      {T::kNumeric, 12, 0, "  1234567890", A::kInteger, false},  // beyond nine digits
      {T::kNumeric, 20, 4, "  1234567890123.0000", A::kCurrency, true},
      {T::kNumeric, 20, 4, " 12345678901234.0000", A::kCurrency, false},  // beyond 13 digits
      {T::kNumeric, 12, 6, "    1.500000", A::kCurrency, false},  // more decimals than kept
      {T::kFloat, 10, 2, "     12.50", A::kCurrency, true},
      {T::kFloat, 10, 2, "     12.50", A::kFloat, true},
      {T::kNumeric, 10, 2, "     -0.05", A::kFloat, true},
      {T::kNumeric, 10, 2, "      0.00", A::kFloat, true},
      {T::kNumeric, 10, 2, "     -0.00", A::kFloat, false},  // written without the sign
      {T::kNumeric, 10, 2, "    012.50", A::kFloat, false},  // leading zero
      {T::kNumeric, 10, 2, "      12.5", A::kFloat, false},  // a decimal missing
      {T::kNumeric, 10, 2, "          ", A::kFloat, false},  // blank: written as 0
      {T::kNumeric, 18, 0, "   123456789012345", A::kFloat, true},
      {T::kNumeric, 18, 0, "  1234567890123456", A::kFloat, false},  // beyond 15 digits
      {T::kNumeric, 18, 4, " 12345678901.2345 ", A::kFloat, false},  // not right-aligned
      {T::kNumeric, 18, 4, "  12345678901.2345", A::kFloat, true},
      {T::kNumeric, 18, 4, " 123456789012.2345", A::kFloat, false},  // beyond 15 digits
      {T::kNumeric, 12, 6, "    1.500000", A::kFloat, true},
      {T::kFloat, 20, 10, "       68.5000000000", A::kFloat, true},
      {T::kFloat, 20, 10, "       -0.0000000001", A::kFloat, true},
      {T::kFloat, 20, 10, "   123456.5000000000", A::kFloat, false},  // beyond 15 digits
      {T::kFloat, 20, 15, "   0.000000000000000", A::kFloat, false},  // too many decimals
      {T::kCharacter, 5, 0, "ab   ", A::kString, true},
      {T::kCharacter, 5, 0, " 12  ", A::kCurrency, false},
      {T::kCharacter, 8, 0, "20010321", A::kDateTime, false},
      {T::kDate, 8, 0, "20010321", A::kDateTime, true},
      {T::kDate, 8, 0, "20040229", A::kDateTime, true},
      {T::kDate, 8, 0, "00010101", A::kDateTime, true},
      {T::kDate, 8, 0, "        ", A::kDateTime, true},
      {T::kDate, 8, 0, "18991230", A::kDateTime, false},  // the day of serial 0: blanks
      {T::kDate, 8, 0, "00000000", A::kDateTime, false},  // an empty date: blanks
      {T::kDate, 8, 0, "20030229", A::kDateTime, false},  // no such day
      {T::kDate, 8, 0, "20011321", A::kDateTime, false},
      {T::kDate, 8, 0, "2001032 ", A::kDateTime, false},
      {T::kDate, 8, 0, " 2001032", A::kDateTime, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    OneField source(c.type, c.length, c.decimals);
    source.Store(c.stored);
    const bool keeps = CopyKeepsBytes(source.def, source.record.data(), c.accessor);
    EXPECT_EQ(keeps, c.keeps);
    // Must come before the conversion below, since some of these texts, such as "   1,2.000",
    // cannot be read as a number and would throw.
    if (!keeps) continue;
    // Same definition as the source but blank, so the bytes compared at the end come from the
    // writer alone.
    OneField copy(c.type, c.length, c.decimals);
    // Takes the long way, reading the value and writing it with the pair of functions that belongs
    // to the accessor.
    switch (c.accessor) {
      case A::kString: WriteText(copy.def, copy.record.data(), ReadText(source.def, source.record.data())); break;
      case A::kCurrency: WriteCurrency(copy.def, copy.record.data(), ReadCurrency(source.def, source.record.data())); break;
      case A::kInteger: WriteInteger(copy.def, copy.record.data(), ReadInteger(source.def, source.record.data())); break;
      case A::kFloat: WriteFloat(copy.def, copy.record.data(), ReadFloat(source.def, source.record.data())); break;
      case A::kDateTime: WriteDate(copy.def, copy.record.data(), ReadDate(source.def, source.record.data())); break;
    }
    // Byte for byte, padding included. If this fails for a row, the check accepted a value that a
    // byte copy would store differently from a normal write.
    EXPECT_EQ(copy.Stored(), c.stored);
  }
}

}  // namespace
}  // namespace xbase
