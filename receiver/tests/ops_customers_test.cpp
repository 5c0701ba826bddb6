/*
 * Checks the merge of staging records into local tables for customers (operation 1, MFANCF00) and
 * their shipping addresses (operation 2, MFINSP00). A record is matched by a key text made from
 * its type and codes: a match is updated in place, anything else is added. Tests fill the local
 * and staging tables first, run the operation, and then compare the local records, the run's
 * counts or the index with what was staged. Local rows are given their key_U by the test, because
 * the merge has to find them by it.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"
#include "schema/layouts.h"
#include "xbase/error.h"

namespace receiver::test {
namespace {

constexpr std::string_view kCustomers = "MFANCF00";
constexpr std::string_view kAddresses = "MFINSP00";
// A product field the exchange does not carry: the import must never touch it.
constexpr std::string_view kUnlisted = "anote:C30";

class CustomerImport : public ::testing::Test {
 protected:
  void SetUp() override { tables_.Create(kCustomers, kUnlisted); }
  ImportTestTables tables_;
};

TEST_F(CustomerImport, ExistingCustomerTakesEveryListedFieldAndKeepsTheUnlistedOnes) {
  const auto& lists = common::FieldsOf(kCustomers);
  // Local and staging rows use different seeds, 1 and 2, so a listed field that was not
  // overwritten would differ from its staged value. Only the type and code are made equal, so that
  // both rows have the same key.
  Values local = With(With(DistinctValues(kCustomers, lists.copied, 1), "atipcf", "1"),
                      "acodcf", "45");
  // The key is type 1 followed by code 45 filled with zeros to six digits: 1000045.
  local = With(With(With(local, "anote", "kept by the import"), "atrasf", "A"), "key_U",
               "1000045");
  tables_.AddLocal(kCustomers, local);
  // The flag is "A" in both the local and the staging row, so the "X" expected below can only be
  // set by the import itself.
  const Values staging =
      With(With(With(DistinctValues(kCustomers, lists.copied, 2), "atipcf", "1"), "acodcf",
                "45"),
           "atrasf", "A");
  tables_.AddStaging(kCustomers, staging);

  const RunReport report = RunOperation(1);
  // The counts are kept apart: records counts the staging rows, while added and changed count what
  // happened to the local table.
  EXPECT_EQ(report.records, 1);
  EXPECT_EQ(report.added, 0);
  EXPECT_EQ(report.changed, 1);

  const auto records = tables_.LocalRecords(kCustomers);
  ASSERT_EQ(records.size(), 1u);
  const Values& got = records[0];
  for (const common::FieldUse& f : lists.copied) {
    EXPECT_EQ(ValueOf(got, f.name), ValueOf(staging, f.name)) << f.name;
  }
  EXPECT_EQ(ValueOf(got, "anote"), "kept by the import");
  EXPECT_EQ(ValueOf(got, "atrasf"), "X");
  EXPECT_EQ(ValueOf(got, "key_U"), "1000045");
}

TEST_F(CustomerImport, NewCustomerHasTheListedFieldsFlagAndKeyAndNothingElse) {
  tables_.AddLocal(kCustomers, {{"atipcf", "1"}, {"acodcf", "44"}, {"aragso", "Neighbour"},
                                {"key_U", "1000044"}, {"atrasf", "A"}});
  // Type 2 and code 123 make the key 2000123, which no local row has, so this row must be added.
  tables_.AddStaging(kCustomers, {{"atipcf", "2"}, {"acodcf", "123"},
                                  {"aragso", "Tessuti Rossi S.p.A."}, {"fido", "1500.5"},
                                  {"atrasf", "A"}});

  const RunReport report = RunOperation(1);
  EXPECT_EQ(report.added, 1);
  EXPECT_EQ(report.changed, 0);  // the neighbour was not written

  ASSERT_EQ(tables_.LocalRecords(kCustomers).size(), 2u);
  const auto added = tables_.FindLocal(kCustomers, "2000123");
  ASSERT_TRUE(added.has_value());
  EXPECT_EQ(ValueOf(*added, "aragso"), "Tessuti Rossi S.p.A.");
  EXPECT_EQ(ValueOf(*added, "fido"), "1500.5");
  EXPECT_EQ(ValueOf(*added, "atipcf"), "2");
  EXPECT_EQ(ValueOf(*added, "acodcf"), "123");
  EXPECT_EQ(ValueOf(*added, "atrasf"), "X");
  EXPECT_EQ(ValueOf(*added, "key_U"), "2000123");
  EXPECT_EQ(ValueOf(*added, "anote"), "");
  // The neighbour is another key and stays as it was.
  const auto neighbour = tables_.FindLocal(kCustomers, "1000044");
  ASSERT_TRUE(neighbour.has_value());
  EXPECT_EQ(ValueOf(*neighbour, "aragso"), "Neighbour");
  EXPECT_EQ(ValueOf(*neighbour, "atrasf"), "A");
}

// The four crossed fields take the staging values of their partners, whatever the
// staging record holds in them, on a new record and on an existing one.
TEST_F(CustomerImport, CrossedFieldsFollowTheirPartnersWhateverTheStagingHolds) {
  // One customer of type 1: its code, whether a local row is there before the run, and the staging
  // fields besides the key parts.
  struct Case {
    const char* code;
    bool existing;
    Values staging;
  };
  const Case cases[] = {
      {"1", false, {{"adipre", "Rossi"}, {"agepre", "Bianchi"}, {"aconto", "12.5"},
                    {"asotco", "99"}, {"afla03", "P"}, {"afla04", "Q"}, {"afla05", "R"},
                    {"afla06", "S"}}},
      {"2", true, {{"adipre", "Verdi"}, {"agepre", "Verdi"}, {"aconto", "7"}, {"asotco", "7"},
                   {"afla03", "T"}, {"afla04", "T"}, {"afla05", "U"}, {"afla06", "U"}}},
      // Empty partners empty the crossed fields, even where the staging record fills them.
      {"3", true, {{"agepre", "Neri"}, {"asotco", "5"}, {"afla04", "V"}, {"afla06", "W"}}},
      {"4", false, {}},
  };
  for (const Case& c : cases) {
    // The old local values differ from the partners' staged values, so a crossed field left alone
    // by the update would be noticed.
    if (c.existing)
      tables_.AddLocal(kCustomers, {{"atipcf", "1"}, {"acodcf", c.code}, {"agepre", "Old"},
                                    {"asotco", "42"}, {"afla04", "O"}, {"afla06", "O"},
                                    {"key_U", common::CustomerKey("1", c.code)}});
    tables_.AddStaging(kCustomers,
                       With(With(c.staging, "atipcf", "1"), "acodcf", c.code));
  }

  RunOperation(1);

  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("customer 1/") + c.code);
    const auto got = tables_.FindLocal(kCustomers, common::CustomerKey("1", c.code));
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ValueOf(*got, "agepre"), ValueOf(*got, "adipre"));
    EXPECT_EQ(ValueOf(*got, "asotco"), ValueOf(*got, "aconto"));
    EXPECT_EQ(ValueOf(*got, "afla04"), ValueOf(*got, "afla03"));
    EXPECT_EQ(ValueOf(*got, "afla06"), ValueOf(*got, "afla05"));
  }
  // The loop would also pass if the partners had been overwritten by the crossed fields. These
  // values fix the direction: customer 1 was staged with "Bianchi" and "99" in the crossed fields,
  // yet must end with "Rossi" and "12.5".
  const auto first = tables_.FindLocal(kCustomers, "1000001");
  EXPECT_EQ(ValueOf(*first, "agepre"), "Rossi");
  EXPECT_EQ(ValueOf(*first, "asotco"), "12.5");
  const auto third = tables_.FindLocal(kCustomers, "1000003");
  EXPECT_EQ(ValueOf(*third, "agepre"), "");
  // The staged "5" is gone, and the numeric field reads back as "0" where the text field above
  // reads back empty.
  EXPECT_EQ(ValueOf(*third, "asotco"), "0");
}

// Six digits is the least width of the code in the key, not a limit: type 1 and code 1234567 give
// the eight characters 11234567.
TEST_F(CustomerImport, CodeOfMoreThanSixDigitsMakesALongerKey) {
  // 1/123456 is another customer: its key is a prefix of the long one's.
  tables_.AddLocal(kCustomers, {{"atipcf", "1"}, {"acodcf", "123456"}, {"aragso", "Six"},
                                {"key_U", "1123456"}});
  tables_.AddStaging(kCustomers, {{"atipcf", "1"}, {"acodcf", "1234567"}, {"aragso", "Seven"}});
  RunOperation(1);
  auto seven = tables_.FindLocal(kCustomers, "11234567");
  ASSERT_TRUE(seven.has_value());
  EXPECT_EQ(ValueOf(*seven, "key_U"), "11234567");
  EXPECT_EQ(ValueOf(*seven, "aragso"), "Seven");
  // A search content with the beginning of a key would have taken this record for the long one and
  // written "Seven" over it.
  EXPECT_EQ(ValueOf(*tables_.FindLocal(kCustomers, "1123456"), "aragso"), "Six");

  // The next import finds the record it appended.
  tables_.Create(kCustomers, kUnlisted);
  // The table is created again and gets only the record as the first run left it, with the key
  // that run wrote. The second run must therefore find it by that key.
  tables_.AddLocal(kCustomers, *seven);
  tables_.AddStaging(kCustomers, {{"atipcf", "1"}, {"acodcf", "1234567"}, {"aragso", "Again"}});
  RunOperation(1);
  const auto records = tables_.LocalRecords(kCustomers);
  // Still one record: the second run updated it. A failed search would have added a second.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "aragso"), "Again");
}

// Half the staging customers exist locally, half are new, in mixed order: afterwards the
// .MDX passes the structural check and finds every imported customer.
TEST_F(CustomerImport, IndexIsValidAfterTheRunAndFindsEveryImportedCustomer) {
  // The local customers are the forty even codes from 2 to 80, all of type 1.
  std::vector<Values> local, staging;
  for (int code = 2; code <= 80; code += 2)
    local.push_back({{"atipcf", "1"}, {"acodcf", std::to_string(code)}, {"aragso", "Local"},
                     {"key_U", common::CustomerKey("1", std::to_string(code))}});
  // Half the staging customers exist locally, half are new, in mixed order.
  auto typeOf = [](int i) { return i % 3 ? "1" : "2"; };
  // As 37 and 80 share no factor, the eighty values of i give the codes 1 to 80 once each, out of
  // order: 0, 1, 2 and 3 give 1, 38, 75 and 32. Even codes come from odd i, and a multiple of
  // three makes the type 2, so 27 staging rows meet a local one and the others are added between
  // them.
  auto codeOf = [](int i) { return std::to_string((i * 37) % 80 + 1); };
  for (int i = 0; i < 80; ++i)
    staging.push_back({{"atipcf", typeOf(i)}, {"acodcf", codeOf(i)},
                       {"aragso", "Staged " + codeOf(i)}});
  tables_.AddLocalRecords(kCustomers, local);
  tables_.AddStagingRecords(kCustomers, staging);

  RunOperation(1);

  EXPECT_EQ(tables_.CheckLocalIndex(kCustomers), std::vector<std::string>{});
  std::vector<std::string> keys;
  for (int i = 0; i < 80; ++i) keys.push_back(common::CustomerKey(typeOf(i), codeOf(i)));
  // The results are read by position: found[i] belongs to keys[i], which was built from the same i
  // as the staging row.
  const auto found = tables_.FindLocalKeys(kCustomers, keys);
  for (int i = 0; i < 80; ++i) {
    ASSERT_TRUE(found[i].has_value()) << keys[i];
    EXPECT_EQ(ValueOf(*found[i], "key_U"), keys[i]);
    EXPECT_EQ(ValueOf(*found[i], "aragso"), "Staged " + codeOf(i));
  }
}

// The three rows are taken in order: the first fits, the second has a name of fifty characters
// that the local field refuses, and the third must not be reached.
TEST_F(CustomerImport, ValueTheLocalFieldCannotTakeEndsTheRunAndKeepsWhatWasPosted) {
  // A staging table whose name field is wider than the local one.
  tables_.Create(kCustomers, kUnlisted, "aragso:C60");
  tables_.AddStaging(kCustomers, {{"atipcf", "1"}, {"acodcf", "1"}, {"aragso", "Fits"}});
  tables_.AddStaging(kCustomers, {{"atipcf", "1"}, {"acodcf", "2"},
                                  {"aragso", std::string(50, 'N')}});
  tables_.AddStaging(kCustomers, {{"atipcf", "1"}, {"acodcf", "3"}, {"aragso", "Never"}});
  try {
    RunOperation(1);
    // Reached only if no exception came; FAIL then leaves the test at once, so the checks after
    // the catch are not made.
    FAIL() << "the run went on";
  } catch (const xbase::Error& e) {
    const std::string message = e.what();
    // The message has to name both the table and the field, so that the value at fault can be
    // found.
    EXPECT_NE(message.find("MFANCF00"), std::string::npos) << message;
    EXPECT_NE(message.find("aragso"), std::string::npos) << message;
  }
  const auto records = tables_.LocalRecords(kCustomers);
  // One record shows three things: the row posted before the error is not taken back, the refused
  // row leaves no partial record, and the run does not go on to the third.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "aragso"), "Fits");
}

class ShippingAddressImport : public ::testing::Test {
 protected:
  void SetUp() override { tables_.Create(kAddresses, "inote:C30"); }
  ImportTestTables tables_;
};

TEST_F(ShippingAddressImport, ExistingAddressTakesEveryListedFieldAndKeepsTheUnlistedOnes) {
  const auto& lists = common::FieldsOf(kAddresses);
  Values local = DistinctValues(kAddresses, lists.copied, 1);
  local = With(With(With(local, "itipcf", "1"), "icodcf", "45"), "icospe", "2");
  // The address key has three parts: type 1, then customer code 45 and address code 2, both filled
  // with zeros to six digits, which gives 1000045000002.
  local = With(With(local, "inote", "kept"), "key_U", "1000045000002");
  tables_.AddLocal(kAddresses, local);
  Values staging = DistinctValues(kAddresses, lists.copied, 2);
  staging = With(With(With(staging, "itipcf", "1"), "icodcf", "45"), "icospe", "2");
  tables_.AddStaging(kAddresses, staging);

  RunOperation(2);

  const auto records = tables_.LocalRecords(kAddresses);
  ASSERT_EQ(records.size(), 1u);
  for (const common::FieldUse& f : lists.copied) {
    EXPECT_EQ(ValueOf(records[0], f.name), ValueOf(staging, f.name)) << f.name;
  }
  EXPECT_EQ(ValueOf(records[0], "inote"), "kept");
  EXPECT_EQ(ValueOf(records[0], "key_U"), "1000045000002");
}

TEST_F(ShippingAddressImport, NewAddressesLongCodesAndRepeatedKeys) {
  tables_.AddStaging(kAddresses, {{"itipcf", "1"}, {"icodcf", "45"}, {"icospe", "1"},
                                  {"iragso", "Magazzino"}});
  // Both codes have seven digits and go into the key whole: 2, 1234567 and 7654321 make
  // 212345677654321.
  tables_.AddStaging(kAddresses, {{"itipcf", "2"}, {"icodcf", "1234567"}, {"icospe", "7654321"},
                                  {"iragso", "Long"}});
  // The same key as the first staging row, with another name. No local row exists at the start, so
  // the match can only be the record added earlier in this run.
  tables_.AddStaging(kAddresses, {{"itipcf", "1"}, {"icodcf", "45"}, {"icospe", "1"},
                                  {"iragso", "Magazzino nuovo"}});

  // The repeated key changes the record the walk added: two records added, none of the
  // company's own changed.
  const RunReport report = RunOperation(2);
  EXPECT_EQ(report.records, 3);
  EXPECT_EQ(report.added, 2);
  EXPECT_EQ(report.changed, 0);

  ASSERT_EQ(tables_.LocalRecords(kAddresses).size(), 2u);
  const auto first = tables_.FindLocal(kAddresses, "1000045000001");
  ASSERT_TRUE(first.has_value());
  // The later staging row wins when a key is repeated.
  EXPECT_EQ(ValueOf(*first, "iragso"), "Magazzino nuovo");
  EXPECT_EQ(ValueOf(*first, "inote"), "");
  const auto longer = tables_.FindLocal(kAddresses, "212345677654321");
  ASSERT_TRUE(longer.has_value());
  EXPECT_EQ(ValueOf(*longer, "key_U"), "212345677654321");
  EXPECT_EQ(tables_.CheckLocalIndex(kAddresses), std::vector<std::string>{});
}

}  // namespace
}  // namespace receiver::test
