// The customer/supplier export (phase 1): which records the selection sends and in what
// order, the flag on the local record, the staging copies of customers, shipping
// addresses and notes, and what the export shows while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "schema/company_database.h"
#include "schema/layout_spec.h"
#include "sender/tests/export_test.h"
#include "xbase/error.h"

namespace sender {
namespace {

using common::Alias;
using receiver::test::DistinctValues;
using receiver::test::ValueOf;
using receiver::test::With;
using testing::Values;

constexpr std::string_view kCustomers = "MFANCF00";
constexpr std::string_view kAddresses = "MFINSP00";
constexpr std::string_view kNotes = "MFANNO00";

// A local customer or supplier as the product keeps it: its key field holds its key.
Values Party(const std::string& type, const std::string& code, const std::string& flag = "A") {
  return {{"atipcf", type}, {"acodcf", code}, {"atrasf", flag},
          {"key_U", common::CustomerKey(type, code)}};
}

class CustomerExport : public testing::ExportTest {
 protected:
  // The flag of each local customer, as "type/code flag".
  std::vector<std::string> Flags() {
    std::vector<std::string> out;
    for (const Values& r : Local(kCustomers))
      out.push_back(ValueOf(r, "atipcf") + "/" + ValueOf(r, "acodcf") + " " + ValueOf(r, "atrasf"));
    return out;
  }
};

TEST_F(CustomerExport, SendsFlaggedCustomersAndSuppliersByTypeThenCodeAsANumber) {
  AddLocal(kCustomers,
      {Party("2", "5"), Party("1", "100"), Party("3", "7"), Party("1", "0"), Party("1", "20"),
       Party("1", "3", "X"), Party("2", "1"), Party("1", "8", ""), Party("1", "9")});

  Export(1);

  std::vector<std::string> staged;
  for (const Values& r : Staged(kCustomers))
    staged.push_back(ValueOf(r, "atipcf") + "/" + ValueOf(r, "acodcf"));
  EXPECT_EQ(staged, (std::vector<std::string>{"1/9", "1/20", "1/100", "2/1", "2/5"}));
  // Type "3", code 0, flag "X" and an empty flag stay as they were.
  EXPECT_EQ(Flags(), (std::vector<std::string>{"2/5 X", "1/100 X", "3/7 A", "1/0 A", "1/20 X",
                                               "1/3 X", "2/1 X", "1/8 ", "1/9 X"}));
}

// The local record is found through its customer key: the type, then the code padded
// with zeros to six digits. A record whose key field does not hold that key is still
// sent, but keeps its flag and goes out again with the next run.
TEST_F(CustomerExport, FlagsTheRecordFoundUnderTheCustomerKeyAndSendsTheOthersUnflagged) {
  struct Case {
    const char* code;
    const char* keyField;
    const char* flagAfter;
  };
  const Case cases[] = {
      {"42", "1000042", "X"},
      {"43", "143", "A"},  // a key without its zeros is another key
      {"44", "", "A"},
      {"1234567", "11234567", "X"},  // a longer code is used whole
  };
  std::vector<Values> locals;
  for (const Case& c : cases) locals.push_back(With(Party("1", c.code), "key_U", c.keyField));
  AddLocal(kCustomers, locals);

  Export(1);

  const auto local = Local(kCustomers);
  const auto staged = Staged(kCustomers);
  ASSERT_EQ(staged.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(ValueOf(local[i], "atrasf"), cases[i].flagAfter) << cases[i].code;
    EXPECT_EQ(ValueOf(staged[i], "acodcf"), cases[i].code);
  }
}

TEST_F(CustomerExport, StagingCustomerCarriesEveryListedFieldTheCrossedPairsAndItsOwnFlag) {
  const common::TableFields& lists = common::FieldsOf(kCustomers);
  Values local = DistinctValues(kCustomers, lists.copied, 3);
  for (const auto& [field, value] : Party("1", "42")) local = With(local, field, value);
  // Values the crossed fields must not carry out.
  local = With(With(With(With(local, "agepre", "Local agepre"), "asotco", "987.5"), "afla04", "Q"),
               "afla06", "W");
  AddLocal(kCustomers, {local});

  Export(1);

  const auto staged = Staged(kCustomers);
  ASSERT_EQ(staged.size(), 1u);
  for (const common::FieldUse& f : lists.copied)
    EXPECT_EQ(ValueOf(staged[0], f.name), ValueOf(local, f.name)) << f.name;
  EXPECT_EQ(ValueOf(staged[0], "agepre"), ValueOf(local, "adipre"));
  EXPECT_EQ(ValueOf(staged[0], "asotco"), ValueOf(local, "aconto"));
  EXPECT_EQ(ValueOf(staged[0], "afla04"), ValueOf(local, "afla03"));
  EXPECT_EQ(ValueOf(staged[0], "afla06"), ValueOf(local, "afla05"));
  EXPECT_EQ(ValueOf(staged[0], "atrasf"), "A");  // the flag as selected, not yet "X"
  EXPECT_EQ(ValueOf(staged[0], "key_U"), "");
  EXPECT_EQ(ValueOf(Local(kCustomers)[0], "atrasf"), "X");
}

// Customer 1/42 has three shipping addresses and four notes: two of kind "C", one of
// another kind and one whose type lacks the leading blank, which is nobody's. Supplier
// 2/42 has an address and a note of its own, 1/43 a note only, and the address of 1/4
// goes nowhere.
TEST_F(CustomerExport, EachOwnerIsFollowedByItsShippingAddressesAndItsNotesOfKindC) {
  AddLocal(kCustomers, {Party("2", "42"), Party("1", "43"), Party("1", "42")});
  const common::TableFields& addressLists = common::FieldsOf(kAddresses);
  auto address = [&](const char* type, const char* code, const char* spe, int seed) {
    Values v = DistinctValues(kAddresses, addressLists.copied, seed);
    return With(With(With(v, "itipcf", type), "icodcf", code), "icospe", spe);
  };
  const std::vector<Values> addresses = {address("1", "42", "1", 1), address("2", "42", "1", 2),
                                         address("1", "42", "2", 3), address("1", "4", "1", 4),
                                         address("1", "42", "3", 5)};
  AddLocal(kAddresses, addresses);
  auto note = [](const char* kind, const char* type, const char* code, const char* spe,
                 const char* text) {
    return Values{{"valind", "V"}, {"iindco", kind}, {"itiacf", type}, {"icodcf", code},
                  {"icospe", spe}, {"inotes", text},
                  {"Key_U", common::NoteKey(type, code, spe)}};
  };
  const std::vector<Values> notes = {
      note("C", " 1", "42", "0", "first"),   note("D", " 1", "42", "1", "other kind"),
      note("C", "1", "42", "2", "no blank"), note("C", " 2", "42", "0", "supplier's"),
      note("C", " 1", "42", "4", "second"),  note("C", " 1", "43", "0", "of 1/43")};
  AddLocal(kNotes, notes);

  Export(1);

  // Owners in the selection's order: 1/42, 1/43, 2/42.
  std::vector<std::string> stagedAddresses;
  for (const Values& r : Staged(kAddresses)) stagedAddresses.push_back(ValueOf(r, "iragso"));
  EXPECT_EQ(stagedAddresses,
            (std::vector<std::string>{ValueOf(addresses[0], "iragso"), ValueOf(addresses[2], "iragso"),
                                      ValueOf(addresses[4], "iragso"), ValueOf(addresses[1], "iragso")}));
  const auto firstAddress = Staged(kAddresses).at(0);
  for (const common::FieldUse& f : addressLists.copied)
    EXPECT_EQ(ValueOf(firstAddress, f.name), ValueOf(addresses[0], f.name)) << f.name;
  EXPECT_EQ(ValueOf(firstAddress, "key_U"), "");

  std::vector<std::string> stagedNotes;
  for (const Values& r : Staged(kNotes)) {
    stagedNotes.push_back(ValueOf(r, "iindco") + "|" + ValueOf(r, "itiacf") + "|" +
                          ValueOf(r, "icodcf") + "|" + ValueOf(r, "icospe") + "|" +
                          ValueOf(r, "inotes"));
    EXPECT_EQ(ValueOf(r, "valind"), "");
    EXPECT_EQ(ValueOf(r, "Key_U"), "");
  }
  EXPECT_EQ(stagedNotes, (std::vector<std::string>{"C| 1|42|0|first", "C| 1|42|4|second",
                                                   "C| 1|43|0|of 1/43", "C| 2|42|0|supplier's"}));
  EXPECT_EQ(Staged(kCustomers).size(), 3u);
}

// An error of the table layer ends the export where it happened: the customer staged and
// flagged before stays so, the failing one is neither staged nor flagged, and the rest is
// not reached.
TEST_F(CustomerExport, ErrorEndsTheExportAndKeepsWhatWasStagedAndFlagged) {
  schema::TableSchema narrow = schema::SchemaOf(kCustomers);
  for (const xbase::FieldDef& f : schema::ParseLayout(kCustomers, "aragso:C10").fields)
    narrow.layout.fields.at(narrow.layout.FindField(f.name)) = f;
  narrow.layout.ComputeOffsets();
  schema::CreateTable(company_.session.AliasDirectory(common::AliasName(Alias::kToAs400)), narrow);
  AddLocal(kCustomers,
      {With(Party("1", "1"), "aragso", "Short"), With(Party("1", "2"), "aragso", "A name too long"),
       Party("1", "3")});

  try {
    Export(1);
    FAIL() << "the export went on";
  } catch (const xbase::Error& e) {
    EXPECT_NE(std::string(e.what()).find("aragso"), std::string::npos) << e.what();
  }
  ASSERT_EQ(Staged(kCustomers).size(), 1u);
  EXPECT_EQ(Flags(), (std::vector<std::string>{"1/1 X", "1/2 A", "1/3 A"}));
}

}  // namespace
}  // namespace sender
