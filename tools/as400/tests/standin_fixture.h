#pragma once
// A small company for the stand-in's tests: an empty company database, outbound staging
// tables filled as the sender fills them (from the generator's record writers), and the
// tables of any alias read back by field name as text.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/catalogue.h"
#include "schema/company_model.h"
#include "tests/support/temp_dir.h"
#include "tools/as400/central_files.h"
#include "tools/as400/standin.h"

namespace as400::test {

// One record, every field read as text.
using Record = std::map<std::string, std::string>;

// Movement signs as the sender stages them: every "." of the local text sent as a blank.
inline constexpr std::string_view kLoadSigns = "+01+C+ +  A+";
inline constexpr std::string_view kSaleSigns = "-05-S +   V+";

// Code-table rows the sender packs into TADIMA00: a class the central system has under
// another description, a group with its last code, and a department, which the receiver
// does not read.
using CodeRow = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;
inline const std::vector<CodeRow> kSentCodeRows = {
    {"CL", {{"codcla", "02"}, {"descla", "Donna classica"}}},
    {"CM",
     {{"codgr", "A"},
      {"desgr", "Abbigliamento uomo"},
      {"umve", "PZ"},
      {"umac", "PZ"},
      {"codiva", "4"},
      {"ultcod", "950"}}},
    {"RE", {{"codrep", "01"}, {"desrep", "Uomo"}}},
};

class StandinCompany {
 public:
  // A company database in `root` (the central files in `root`/central).
  explicit StandinCompany(const std::string& root);
  // A company database already made in `root`, described by the aliases file `aliases`.
  StandinCompany(const std::string& root, std::string aliases);

  // The customers, articles and documents the sender stages: four customers and a
  // supplier with addresses and notes, three articles with barcodes and price lists
  // (the first at 19.99 on list 1), a load of 5 and a sale of 2 of the first article
  // with its invoice summary, and an order; Stage adds the code rows of kSentCodeRows.
  static schema::gen::Company SmallCompany();
  // Writes `c` into the outbound staging tables as the sender would.
  void Stage(const schema::gen::Company& c);

  // One cycle in a session of its own, as a run of the program would be.
  CycleReport Run(std::uint64_t seed = 1, int scale = 1) const;

  std::vector<Record> Records(std::string_view alias, std::string_view table) const;
  std::vector<Record> Inbound(std::string_view table) const {
    return Records(common::AliasName(common::Alias::kFromAs400), table);
  }
  std::vector<Record> Outbound(std::string_view table) const {
    return Records(common::AliasName(common::Alias::kToAs400), table);
  }
  std::vector<Record> Central(std::string_view table) const {
    return Records(kCentralAlias, table);
  }
  // The path of `table`'s file in `alias`.
  std::string TablePath(std::string_view alias, std::string_view table) const;

  const std::string& Aliases() const { return aliases_; }
  const std::string& CentralDirectory() const { return central_; }

 private:
  std::string aliases_, central_;
};

// A field read as text as a fixed-point amount ("23.5" -> 235000).
std::int64_t Amount(const Record& r, const std::string& field);

}  // namespace as400::test
