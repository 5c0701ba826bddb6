// A whole receiver run on the demo company, as F9 starts it: every one of the seventeen
// operations ends with its figure, the received archive is deleted and the window
// closes; then one record of every operation is checked against the staging record it
// came from, and every production index of the local and common aliases is checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/dates.h"
#include "common/keys.h"
#include "common/years.h"
#include "platform/env.h"
#include "platform/settings.h"
#include "platform/testing/fake_clock.h"
#include "receiver/data_modules.h"
#include "receiver/form1.h"
#include "receiver/operation_items.h"
#include "receiver/operation_table.h"
#include "receiver/tests/import_tables.h"
#include "shell/aliases_file.h"
#include "schema/company_database.h"
#include "ui/testing/fake_view.h"
#include "xbase/currency.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace receiver::test {
namespace {

constexpr int kBusinessYear = 2024;  // the generated company's

// Which staging records an operation takes, which local record one of them became, and
// what that record must hold.
struct OperationCheck {
  int operation;
  std::string_view table;
  std::function<bool(const Values&)> takes;
  std::function<bool(const Values& staged, const Values& local)> became;
  std::function<void(const Values& staged, const Values& local)> holds;
};

std::function<bool(const Values&)> Every() {
  return [](const Values&) { return true; };
}
std::function<bool(const Values&)> Where(std::string field, std::string value) {
  return [field, value](const Values& r) { return ValueOf(r, field) == value; };
}
// The local record holds the staging record's values in these fields.
std::function<bool(const Values&, const Values&)> SameIn(std::vector<std::string> fields) {
  return [fields](const Values& staged, const Values& local) {
    for (const std::string& f : fields)
      if (ValueOf(staged, f) != ValueOf(local, f)) return false;
    return true;
  };
}
// The local record holds the staging values of these fields; a blank staging number
// arrives as 0, copied as a number.
void ExpectCopied(const Values& staged, const Values& local,
                  const std::vector<std::string>& fields) {
  for (const std::string& f : fields) {
    const std::string want = ValueOf(staged, f), got = ValueOf(local, f);
    if (want.empty() && got == "0") continue;
    EXPECT_EQ(got, want) << f;
  }
}
// A staging two-digit year as the summaries store it.
std::string SummaryYear(const Values& staged, std::string_view field) {
  return xbase::FormatCurrency(common::SummaryYear(*xbase::ParseCurrency(ValueOf(staged, field))));
}
// A local record of the same invoice, with the year widened, the same in `fields`.
std::function<bool(const Values&, const Values&)> SameSummary(std::string year,
                                                              std::vector<std::string> fields) {
  return [year, same = SameIn(fields)](const Values& staged, const Values& local) {
    return ValueOf(local, year) == SummaryYear(staged, year) && same(staged, local);
  };
}
std::string DocumentDateText(const Values& r) {
  return common::DateTextFromParts(ValueOf(r, "uggdoc"), ValueOf(r, "ummdoc"), ValueOf(r, "uaadoc"));
}

const std::vector<OperationCheck>& Checks() {
  static const std::vector<OperationCheck> checks = {
      {1, "MFANCF00", Every(), SameIn({"atipcf", "acodcf"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"aragso", "anute1", "fido"});
         EXPECT_EQ(ValueOf(l, "atrasf"), "X");
         EXPECT_EQ(ValueOf(l, "key_U"), common::CustomerKey(ValueOf(s, "atipcf"), ValueOf(s, "acodcf")));
       }},
      {2, "MFINSP00", Every(), SameIn({"itipcf", "icodcf", "icospe"}),
       [](const Values& s, const Values& l) { ExpectCopied(s, l, {"iragso", "iindir"}); }},
      {3, "MFARTI00", Every(), SameIn({"agrupp", "acodar"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"adesar", "aunmve"});
         EXPECT_EQ(ValueOf(l, "atraca"), "A");
       }},
      // The last barcode record moves a code to another article.
      {4, "MFARBC00", Every(), SameIn({"btipre", "bbarco"}),
       [](const Values& s, const Values& l) { ExpectCopied(s, l, {"bgrupp", "bcodar", "blisti"}); }},
      // Price list 0 is taken whatever the company's parameters say.
      {5, "MFARLI00", Where("lcodli", "0"), SameIn({"lgrupp", "lcodar", "lcodli", "ltipcf", "lcftab"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"llisti", "ldesar"});
         EXPECT_EQ(ValueOf(l, "key_u"), common::PriceListKey(ValueOf(s, "lgrupp"), ValueOf(s, "lcodar"),
                                                             0, ValueOf(s, "ltipcf"), ValueOf(s, "lcftab")));
       }},
      // Fields the documents of operation 9 do not move afterwards.
      {6, "MFARCO00", Every(), SameIn({"sgrupp", "scodar"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"scufia"});
         EXPECT_EQ(ValueOf(l, "stipde"), "0");
       }},
      {7, "MFARSA00", Every(), SameIn({"sgrupp", "scodar", "scodde"}),
       [](const Values& s, const Values& l) { ExpectCopied(s, l, {"sesini", "scodub", "sscmin"}); }},
      {8, "MFARST00", Every(), SameIn({"tgrupp", "tcodar", "tcodde", "trifri", "trifco"}),
       [](const Values& s, const Values& l) { ExpectCopied(s, l, {"tesini", "tqtaoc"}); }},
      // A warehouse document is always appended, under the business year.
      {9, "MFFBTE00", Where("ftipdo", "3"),
       [](const Values& s, const Values& l) {
         return SameIn({"ftipdo", "fnumdo", "fclifo"})(s, l) &&
                ValueOf(l, "faareg") == std::to_string(kBusinessYear);
       },
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"fcaudo", "ftotim", "fdatfa"});
         EXPECT_EQ(ValueOf(l, "foktra"), "X");
       }},
      {10, "MFRIFA00", Every(), SameSummary("taareg", {"tnumdo", "tletdo", "tidedo"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"ttotim", "tcodpa", "toktra", "tdatdo"});
         EXPECT_EQ(ValueOf(l, "tcontr"), "X");
         EXPECT_EQ(ValueOf(l, "key_u"),
                   common::InvoiceSummaryKey(SummaryYear(s, "taareg"), ValueOf(s, "tnumdo"),
                                             ValueOf(s, "tletdo"), ValueOf(s, "tidedo")));
       }},
      {11, "MFRIAL00", Every(), SameSummary("iaareg", {"inumdo", "iletdo", "iidedo", "inumri"}),
       [](const Values& s, const Values& l) { ExpectCopied(s, l, {"itotim", "icodiv", "itotiv"}); }},
      {12, "MFRISC00", Every(), SameSummary("baareg", {"bnumdo", "bletdo", "bidedo", "bnumra"}),
       [](const Values& s, const Values& l) { ExpectCopied(s, l, {"brata", "bdtrat", "btipag"}); }},
      // Units of measure are common to all companies and not packed into TADIMA00.
      {13, "TAB_UMS", Every(), SameIn({"codum"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"desum"});
         EXPECT_EQ(ValueOf(l, "trasf"), "X");
       }},
      {14, "MFRICF00", Every(), SameIn({"ctipcf", "cclifo", "ccodfi"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"csalpr", "cval01", "cdtuld"});
         const std::string year = xbase::FormatCurrency(
             common::CustomerSummaryYear(*xbase::ParseCurrency(ValueOf(s, "caareg"))));
         EXPECT_EQ(ValueOf(l, "caareg"), year);
         EXPECT_EQ(ValueOf(l, "key_U"), common::CustomerSummaryKey(year, ValueOf(s, "ctipcf"),
                                                                   ValueOf(s, "cclifo"), ValueOf(s, "ccodfi")));
       }},
      {15, "MFULPR00", [](const Values& s) { return common::DateCheck(DocumentDateText(s)); },
       SameIn({"unumre", "utipcf", "uclifo", "ucodar"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"uprezz", "ucosto", "uaadoc"});
         const std::string date = DocumentDateText(s);
         EXPECT_EQ(ValueOf(l, "udatdo"), date == "00/00/0000" ? "" : date);
       }},
      {16, "MFANNO00", Where("iindco", "C"), SameIn({"itiacf", "icodcf", "icospe", "iindco"}),
       [](const Values& s, const Values& l) {
         ExpectCopied(s, l, {"inotes"});
         EXPECT_EQ(ValueOf(l, "Key_U"), common::NoteKey(ValueOf(s, "itiacf"), ValueOf(s, "icodcf"),
                                                        ValueOf(s, "icospe")));
       }},
      {17, "TAB_PAG", Every(), SameIn({"codpag"}),
       [](const Values& s, const Values& l) { ExpectCopied(s, l, {"despag", "mesecom", "numrate"}); }},
  };
  return checks;
}

TEST(FullRun, EveryOperationImportsAndTheRunEndsAsItShould) {
  ImportTestTables tables;
  const std::string company = tables.CreateDemoCompany();
  const auto archive = std::filesystem::path(company) / schema::kProductRootName /
                       schema::kReceivedFolderName / schema::kReceivedArchiveName;
  ASSERT_TRUE(std::filesystem::exists(archive));
  // TAB_PAR names the archive's folder by this machine's own path, which every build
  // reads as it is (the product path c:\tessaron6\... leads there only on Linux).
  {
    xbase::Table par;
    par.SetDatabaseName(std::string(common::AliasName(common::Alias::kDitta)));
    par.SetTableName(std::string(common::tables::kParameters));
    par.Open();
    par.Edit();
    par.FieldByName("TrasfPercRic").SetAsString(archive.parent_path().string() + "/");
    par.Post();
  }

  // The staging record each check follows: the last one its operation takes, so that no
  // later record of the same key replaces what it brought. Read before the run, which
  // may change staging tables.
  std::map<int, Values> staged;
  for (const OperationCheck& c : Checks()) {
    for (const Values& r : tables.StagingRecords(c.table))
      if (c.takes(r)) staged[c.operation] = r;
    ASSERT_TRUE(staged.count(c.operation)) << "the delivery has nothing for operation " << c.operation;
  }

  platform::testing::FakeClock clock;
  ui::testing::FakeView view(clock);
  std::unique_ptr<platform::Env> env = platform::Env::Create(shell::ReadPlatformSettings(xbase::Session::Default().IniPath()));
  DataModules data(xbase::Session::Default());
  const OperationTable operations = StandardOperations();
  {
    TForm1 form(view, *env, clock, xbase::Session::Default(), data, operations,
                Arguments::Parse({}), "7.0.1.6");
    form.SpeedButton10Click();
  }

  ASSERT_EQ(view.Events("error "), std::vector<std::string>{});
  std::vector<std::string> done = view.Events("done ");
  ASSERT_EQ(done.size(), static_cast<std::size_t>(kOperationCount));
  for (int k = 1; k <= kOperationCount; ++k)
    EXPECT_EQ(done[k - 1].rfind("done " + std::to_string(k) + " ", 0), 0u) << done[k - 1];
  EXPECT_TRUE(view.Closed());
  EXPECT_FALSE(std::filesystem::exists(archive));

  for (const OperationCheck& c : Checks()) {
    SCOPED_TRACE("operation " + std::to_string(c.operation) + " (" + std::string(c.table) + ")");
    const Values& s = staged.at(c.operation);
    const Values* found = nullptr;
    const std::vector<Values> local = tables.LocalRecords(c.table);
    for (const Values& l : local)
      if (c.became(s, l)) found = &l;
    ASSERT_NE(found, nullptr) << "no local record came from the staging record";
    c.holds(s, *found);
  }

  for (common::Alias alias : {common::Alias::kDitta, common::Alias::kTabComuni,
                              common::Alias::kDitteComuni}) {
    EXPECT_EQ(tables.CheckIndexesOf(alias), std::vector<std::string>{})
        << common::AliasName(alias);
  }
}

}  // namespace
}  // namespace receiver::test
