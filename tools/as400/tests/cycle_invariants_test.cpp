// Whole exchange cycles on a generated company, each program run as a scheduled job runs
// it (senddata A, the AS/400 stand-in, recvdata A, no user at the keyboard), with the
// invariants of the exchange checked after every step:
// - the outbound staging tables hold only records flagged "A" (or "R") locally before
//   the send, with the dependent rows of those records only, and every record sent is
//   flagged "X" afterwards: nothing flagged "X" goes out again;
// - every record the AS/400 delivered is found again by its key in the local table, with
//   the delivered values;
// - the stock and cost figures are the delivered figures moved by exactly the delivered
//   document lines (worked out here from the lines' movement signs), and equal the
//   central system's figures;
// - every .MDX of every directory the cycle touched passes `xbtool check`.
// Between cycles some records that came from the AS/400 are changed locally (flagged
// "A" again), so that later sends have something to send that was once received.
// TESSARON_CYCLE_SCALE=800 runs it on a company of a million records (about four
// minutes and 3.5 GB, since the checks hold whole tables in memory).
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "common/keys.h"
#include "tests/support/temp_dir.h"
#include "tools/as400/central_files.h"
#include "tools/as400/tests/standin_fixture.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace as400::test {
namespace {

namespace fs = std::filesystem;
using common::Alias;

constexpr int kCycles = 3;
// The generator's and the stand-in's scales: a company of about 25,000 records, a
// stand-in drawing a few hundred records of its own per cycle. TESSARON_CYCLE_SCALE sets
// both, for a run by hand on a larger company (800: about a million records).
std::string CompanyScale() {
  const char* scale = std::getenv("TESSARON_CYCLE_SCALE");
  return scale ? scale : "20";
}
std::string StandinScale() {
  const char* scale = std::getenv("TESSARON_CYCLE_SCALE");
  return scale ? scale : "5";
}

std::string Program(const char* variable) {
  const char* path = std::getenv(variable);
  return path ? path : "";
}

// Runs `program` with `arguments`, standard input empty and its output in `log`; returns
// its exit status (-1 when it did not end normally).
int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& log) {
  std::vector<std::string> words = {program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string Contents(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string F(const Record& r, const std::string& field) {
  auto it = r.find(xbase::UpperName(field));
  return it == r.end() ? std::string() : it->second;
}

// A year as the local tables keep it: the two-digit years of the staging summaries
// widened (81 to 99 are 19xx).
std::string Year4(const std::string& year) {
  const int y = year.empty() ? 0 : std::stoi(year);
  if (y >= 100) return year;
  return std::to_string(y >= 81 ? 1900 + y : 2000 + y);
}

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  return s;
}

using KeyOf = std::string (*)(const Record&);

std::string CustomerOf(const Record& r) {
  return common::CustomerKey(F(r, "atipcf"), F(r, "acodcf"));
}
std::string ArticleOf(const Record& r) {
  return common::ArticleKey(F(r, "agrupp"), F(r, "acodar"));
}
std::string DocumentOf(const Record& r) {
  return common::DocumentKey(F(r, "ftipdo"), F(r, "faareg"), F(r, "fnumre"));
}
std::string SummaryOf(const Record& r) {
  return common::InvoiceSummaryKey(Year4(F(r, "taareg")), F(r, "tnumdo"), F(r, "tletdo"),
                                   F(r, "tidedo"));
}
std::string CostOf(const Record& r) { return common::CostKey(F(r, "sgrupp"), F(r, "scodar")); }
std::string StockOf(const Record& r) {
  return common::StockKey(F(r, "sgrupp"), F(r, "scodar"), F(r, "scodde"));
}
std::string SizeColourOf(const Record& r) {
  return common::SizeColourStockKey(F(r, "tgrupp"), F(r, "tcodar"), F(r, "tcodde"), F(r, "trifri"),
                                    F(r, "trifco"));
}
std::string OrderOf(const Record& r) {
  return F(r, "otipdo") + "|" + F(r, "oaareg") + "|" + F(r, "onumre");
}

// A table the sender stages: the local parent table whose flagged records may go out,
// and the key of that parent built from a staged record.
struct Staged {
  const char* outbound;
  const char* parent;
  KeyOf parentKey;
};

const Staged kStaged[] = {
    {"MFANCF00", "MFANCF00", CustomerOf},
    {"MFINSP00", "MFANCF00",
     [](const Record& r) { return common::CustomerKey(F(r, "itipcf"), F(r, "icodcf")); }},
    {"MFANNO00", "MFANCF00",
     [](const Record& r) { return common::CustomerKey(Trimmed(F(r, "itiacf")), F(r, "icodcf")); }},
    {"MFARTI00", "MFARTI00", ArticleOf},
    {"MFARBC00", "MFARTI00",
     [](const Record& r) { return common::ArticleKey(F(r, "bgrupp"), F(r, "bcodar")); }},
    {"MFARLI00", "MFARTI00",
     [](const Record& r) { return common::ArticleKey(F(r, "lgrupp"), F(r, "lcodar")); }},
    {"MFFBTE00", "MFFBTE00", DocumentOf},
    {"MFFBDE00", "MFFBTE00",
     [](const Record& r) {
       return common::DocumentKey(F(r, "dtipdo"), F(r, "daareg"), F(r, "dnumre"));
     }},
    {"MFFBTC00", "MFFBTE00",
     [](const Record& r) {
       return common::DocumentKey(F(r, "mtipdo"), F(r, "maareg"), F(r, "mnumre"));
     }},
    {"MFRIFA00", "MFRIFA00", SummaryOf},
    {"MFRIAL00", "MFRIFA00",
     [](const Record& r) {
       return common::InvoiceSummaryKey(Year4(F(r, "iaareg")), F(r, "inumdo"), F(r, "iletdo"),
                                        F(r, "iidedo"));
     }},
    {"MFRISC00", "MFRIFA00",
     [](const Record& r) {
       return common::InvoiceSummaryKey(Year4(F(r, "baareg")), F(r, "bnumdo"), F(r, "bletdo"),
                                        F(r, "bidedo"));
     }},
    {"MFORTE00", "MFORTE00", OrderOf},
    {"MFORDE00", "MFORTE00",
     [](const Record& r) { return F(r, "rtipdo") + "|" + F(r, "raareg") + "|" + F(r, "rnumre"); }},
    {"MFORTC00", "MFORTE00",
     [](const Record& r) { return F(r, "mtipdo") + "|" + F(r, "maareg") + "|" + F(r, "mnumre"); }},
};

// The parent tables, their key, and the local tables whose flagged records they send
// (the year-99 archive sends its documents as documents).
struct Parent {
  const char* table;
  KeyOf key;
  std::vector<const char*> local;
  bool everyFlaggedIsSent;  // documents and orders may be skipped by the selection
};

const Parent kParents[] = {
    {"MFANCF00", CustomerOf, {"MFANCF00"}, true},
    {"MFARTI00", ArticleOf, {"MFARTI00"}, true},
    {"MFFBTE00", DocumentOf, {"MFFBTE00", "mffbte99"}, false},
    {"MFRIFA00", SummaryOf, {"MFRIFA00"}, false},
    {"MFORTE00", OrderOf, {"MFORTE00"}, false},
};

bool ToSend(const std::string& flag) {
  return flag == common::kFlagToSend || flag == common::kFlagHeaderToSend;
}

// A delivered table merged by key into a local table, with the fields that must arrive.
// The record is found through the local table's index, except where the index key is
// shared by several rows (the VAT-rate rows of one invoice): there by its own fields.
struct Keyed {
  const char* table;
  KeyOf key;
  std::vector<const char*> fields;
  bool uniqueIndex = true;
};

const Keyed kKeyed[] = {
    {"MFANCF00", CustomerOf, {"aragso", "anute1", "apariv", "acopag"}},
    {"MFINSP00",
     [](const Record& r) {
       return common::ShippingAddressKey(F(r, "itipcf"), F(r, "icodcf"), F(r, "icospe"));
     },
     {"iragso", "iindir"}},
    {"MFANNO00",
     [](const Record& r) {
       return common::NoteKey(F(r, "itiacf"), F(r, "icodcf"), F(r, "icospe"));
     },
     {"inotes"}},
    {"MFARTI00", ArticleOf, {"adesar", "aunmve"}},
    {"MFARBC00",
     [](const Record& r) { return common::BarcodeKey(F(r, "btipre"), F(r, "bbarco")); },
     {"bgrupp", "bcodar"}},
    {"MFARLI00",
     [](const Record& r) {
       return common::PriceListKey(F(r, "lgrupp"), F(r, "lcodar"), std::stoi(F(r, "lcodli")),
                                   F(r, "ltipcf"), F(r, "lcftab"));
     },
     {"llisti"}},
    {"MFARCO00", CostOf, {}},
    {"MFARSA00", StockOf, {"scodub"}},
    {"MFARST00", SizeColourOf, {}},
    {"MFRIFA00", SummaryOf, {"ttotim", "tclifo"}},
    {"MFRIAL00",
     [](const Record& r) {
       return common::VatRateKey(Year4(F(r, "iaareg")), F(r, "inumdo"), F(r, "iletdo"),
                                 F(r, "iidedo")) +
              "/" + F(r, "inumri");
     },
     {"itotim", "icodiv"},
     false},
    {"MFRISC00",
     [](const Record& r) {
       return common::DueDateKey(Year4(F(r, "baareg")), F(r, "bnumdo"), F(r, "bletdo"),
                                 F(r, "bidedo"), F(r, "bnumra"));
     },
     {"brata"}},
    {"MFRICF00",
     [](const Record& r) {
       return common::CustomerSummaryKey(Year4(F(r, "caareg")), F(r, "ctipcf"), F(r, "cclifo"),
                                         F(r, "ccodfi"));
     },
     {"cdtuld"}},
};

// A document as the receiver appends it: under a registration number of its own, so it
// is found again by what the AS/400 gave it.
std::string DocumentIdentity(const Record& r) {
  std::string id;
  for (const char* f :
       {"ftipdo", "fnumdo", "fletdo", "ftipcf", "fclifo", "faadoc", "fmmdoc", "fggdoc"})
    id += F(r, f) + "|";
  return id;
}

// The company's tables, read through its aliases file (and the central alias).
class Company {
 public:
  Company(const std::string& root, std::string aliases)
      : files_(root, aliases), aliases_(std::move(aliases)) {
    session_.Load(aliases_);
  }

  const std::string& Central() const { return files_.CentralDirectory(); }
  std::string Alias(common::Alias a) const { return std::string(common::AliasName(a)); }
  std::string Directory(const std::string& alias) const { return session_.AliasDirectory(alias); }

  std::vector<Record> Local(std::string_view table) const {
    return files_.Records(Alias(common::Table(table).home), table);
  }
  std::vector<Record> Inbound(std::string_view table) const { return files_.Inbound(table); }
  std::vector<Record> Outbound(std::string_view table) const { return files_.Outbound(table); }
  std::vector<Record> Central(std::string_view table) const { return files_.Central(table); }

  // The local records of `table` by key, the last of a key winning.
  std::map<std::string, Record> LocalByKey(std::string_view table, KeyOf key) {
    std::map<std::string, Record> byKey;
    for (Record& r : Local(table)) byKey[key(r)] = std::move(r);
    return byKey;
  }

  // The local records of `keys` found through the index the receiver searches (the
  // stored composed keys); a key found nowhere has no entry.
  std::map<std::string, Record> FoundThroughIndex(std::string_view table,
                                                  const std::set<std::string>& keys) {
    xbase::Table t(session_);
    OpenOnIndex(t, table);
    std::map<std::string, Record> found;
    for (const std::string& key : keys) {
      if (!t.FindKey(key)) continue;
      Record& r = found[key];
      for (int i = 0; i < t.FieldCount(); ++i)
        r[xbase::UpperName(t.Fields(i).FieldName())] = t.Fields(i).AsString();
    }
    return found;
  }

  // Flags every `step`-th record of `table` whose flag is "X" to be sent again, as a
  // local change does; returns how many.
  int FlagAgain(std::string_view table, int step) {
    const common::TableEntry& e = common::Table(table);
    xbase::Table t(session_);
    OpenOnIndex(t, table);
    int seen = 0, flagged = 0;
    for (t.First(); !t.Eof(); t.Next()) {
      xbase::Field& flag = t.FieldByName(e.flagField);
      if (flag.AsString() != common::kFlagTransferred || ++seen % step != 0) continue;
      t.Edit();
      flag.SetAsString(common::kFlagToSend);
      t.Post();
      ++flagged;
    }
    return flagged;
  }

 private:
  void OpenOnIndex(xbase::Table& t, std::string_view table) {
    const common::TableEntry& e = common::Table(table);
    t.SetDatabaseName(Alias(e.home));
    t.SetTableName(std::string(table));
    t.SetIndexName(std::string(e.index));
    t.Open();
  }

  StandinCompany files_;
  std::string aliases_;
  xbase::Session session_;
};

// For each parent table, the keys of the local records flagged to be sent.
using FlaggedKeys = std::map<std::string, std::set<std::string>>;

FlaggedKeys FlaggedLocally(Company& company) {
  FlaggedKeys flagged;
  for (const Parent& p : kParents)
    for (const char* local : p.local) {
      const std::string_view flagField = common::Table(local).flagField;
      for (const Record& r : company.Local(local))
        if (ToSend(F(r, std::string(flagField)))) flagged[p.table].insert(p.key(r));
    }
  return flagged;
}

void ExpectOnlyFlaggedSent(Company& company, const FlaggedKeys& before) {
  std::map<std::string, std::set<std::string>> sent;
  for (const Staged& s : kStaged) {
    SCOPED_TRACE(s.outbound);
    const auto& flagged = before.count(s.parent) ? before.at(s.parent) : std::set<std::string>{};
    for (const Record& r : company.Outbound(s.outbound)) {
      const std::string key = s.parentKey(r);
      EXPECT_TRUE(flagged.count(key))
          << "staged, but " << s.parent << " " << key << " was not flagged to be sent";
      if (std::string(s.outbound) == s.parent) sent[s.parent].insert(key);
    }
  }
  for (const Parent& p : kParents) {
    SCOPED_TRACE(p.table);
    const auto& flagged = before.count(p.table) ? before.at(p.table) : std::set<std::string>{};
    if (p.everyFlaggedIsSent) {
      EXPECT_EQ(sent[p.table], flagged);
    }
    // Every record sent is flagged transferred now, in every local table it came from.
    for (const char* local : p.local) {
      const std::string flagField(common::Table(local).flagField);
      for (const Record& r : company.Local(local))
        if (sent[p.table].count(p.key(r))) {
          EXPECT_EQ(F(r, flagField), common::kFlagTransferred) << local << " " << p.key(r);
        }
    }
  }
}

// The delivered tables the checks read, as the stand-in left them.
struct Delivery {
  std::map<std::string, std::vector<Record>> tables;
  const std::vector<Record>& operator[](const std::string& t) const { return tables.at(t); }
};

Delivery ReadDelivery(Company& company) {
  Delivery d;
  for (const Keyed& k : kKeyed) d.tables[k.table] = company.Inbound(k.table);
  for (const char* t : {"MFFBTE00", "MFFBDE00", "MFFBTC00", "MFULPR00"})
    d.tables[t] = company.Inbound(t);
  return d;
}

void ExpectDeliveredFoundByKey(Company& company, const Delivery& delivery) {
  for (const Keyed& k : kKeyed) {
    SCOPED_TRACE(k.table);
    std::map<std::string, const Record*> delivered;  // the last of a key wins
    std::set<std::string> keys;
    for (const Record& r : delivery[k.table]) {
      delivered[k.key(r)] = &r;
      keys.insert(k.key(r));
    }
    const std::map<std::string, Record> local = k.uniqueIndex
                                                    ? company.FoundThroughIndex(k.table, keys)
                                                    : company.LocalByKey(k.table, k.key);
    for (const auto& [key, d] : delivered) {
      const auto it = local.find(key);
      ASSERT_NE(it, local.end()) << "delivered, not found locally: " << key;
      EXPECT_EQ(k.key(it->second), key) << "the index found another record";
      for (const char* f : k.fields) EXPECT_EQ(F(it->second, f), F(*d, f)) << key << " " << f;
    }
  }
  // What came from the AS/400 does not go back.
  const auto customers = company.LocalByKey("MFANCF00", CustomerOf);
  for (const Record& d : delivery["MFANCF00"])
    EXPECT_EQ(F(customers.at(CustomerOf(d)), "atrasf"), "X") << CustomerOf(d);
  const auto articles = company.LocalByKey("MFARTI00", ArticleOf);
  for (const Record& d : delivery["MFARTI00"])
    EXPECT_FALSE(ToSend(F(articles.at(ArticleOf(d)), "atrasr"))) << ArticleOf(d);

  // The customer summaries and last prices replace the local tables' content.
  EXPECT_EQ(company.Local("MFRICF00").size(), delivery["MFRICF00"].size());
  EXPECT_EQ(company.Local("MFULPR00").size(), delivery["MFULPR00"].size());

  // The code tables, as the run left their staging tables (the table exchange unpacks
  // TADIMA00 into them first).
  std::size_t codeRows = 0;
  for (const common::TableEntry& e : common::Tables()) {
    if (!e.name.starts_with("TAB_") || !e.aliases.Has(Alias::kFromAs400) || e.index.empty())
      continue;
    SCOPED_TRACE(e.name);
    const bool banks = e.name == common::tables::kBanks;
    const auto keyOf = [&](const Record& r) {
      return banks ? common::BankKey(F(r, "ABI"), F(r, "CAB")) : F(r, std::string(e.index));
    };
    std::set<std::string> keys;
    for (const Record& r : company.Inbound(e.name)) keys.insert(keyOf(r));
    codeRows += keys.size();
    const std::map<std::string, Record> found = company.FoundThroughIndex(e.name, keys);
    for (const std::string& key : keys) {
      const auto it = found.find(key);
      ASSERT_NE(it, found.end()) << "delivered, not found locally: " << key;
      EXPECT_EQ(keyOf(it->second), key) << "the index found another record";
    }
  }
  EXPECT_GT(codeRows, 0u) << "no code table was delivered";
}

void ExpectDocumentsAppended(const std::vector<Record>& before, const std::vector<Record>& after,
                             const Delivery& delivery) {
  EXPECT_EQ(after.size(), before.size() + delivery["MFFBTE00"].size());
  std::multiset<std::string> appended;
  for (std::size_t i = before.size(); i < after.size(); ++i) {
    appended.insert(DocumentIdentity(after[i]));
    EXPECT_FALSE(ToSend(F(after[i], "foktra"))) << DocumentIdentity(after[i]);
  }
  std::multiset<std::string> delivered;
  for (const Record& d : delivery["MFFBTE00"]) delivered.insert(DocumentIdentity(d));
  EXPECT_EQ(appended, delivered);
}

// The stock figures the exchange moves.
struct Figures {
  std::map<std::string, std::int64_t> amounts;  // field (upper case) -> fixed-point
  bool operator==(const Figures&) const = default;
};

std::string SlotField(int slot) {
  return std::string("SQTD") + (slot < 10 ? "0" : "") + std::to_string(slot);
}
const std::vector<std::string>& StockFields() {
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> f = {"SESIDI"};
    for (int slot = 1; slot <= 18; ++slot) f.push_back(SlotField(slot));
    return f;
  }();
  return fields;
}
const std::vector<std::string> kCostFields = {"SQTACD"};
const std::vector<std::string> kSizeColourFields = {"TESIDI", "TACQDI", "TVENDI"};

Figures FiguresOf(const Record& r, const std::vector<std::string>& fields) {
  Figures f;
  for (const std::string& field : fields) f.amounts[field] = Amount(r, field);
  return f;
}

using Book = std::map<std::string, Figures>;

Book BookOf(const std::map<std::string, Record>& records, const std::vector<std::string>& fields) {
  Book book;
  for (const auto& [key, r] : records) book[key] = FiguresOf(r, fields);
  return book;
}

// One sign of a movement-sign text: +1, -1, or 0 when the position holds neither.
int SignAt(const std::string& signs, std::size_t position) {
  if (position > signs.size()) return 0;
  const char c = signs[position - 1];
  return c == '+' ? 1 : c == '-' ? -1 : 0;
}

// The figures expected after the import: what the local tables held, the delivered
// records over them, then every delivered line and size/colour record moving them by its
// movement signs (position 1 the available stock, 2-4 a progressive slot, 8 the purchase
// quantity; 1 again and 11-12 the size/colour stock, purchases and sales).
struct ExpectedStock {
  Book stock, costs, sizeColour;
};

ExpectedStock MoveByDelivery(Book stock, Book costs, Book sizeColour, const Delivery& delivery) {
  for (const Record& d : delivery["MFARSA00"]) stock[StockOf(d)] = FiguresOf(d, StockFields());
  for (const Record& d : delivery["MFARCO00"]) costs[CostOf(d)] = FiguresOf(d, kCostFields);
  for (const Record& d : delivery["MFARST00"])
    sizeColour[SizeColourOf(d)] = FiguresOf(d, kSizeColourFields);

  std::map<std::string, std::string> signsOfLine;  // document key + line number -> signs
  for (const Record& line : delivery["MFFBDE00"]) {
    const std::string signs = F(line, "dsegca");
    signsOfLine[common::DocumentKey(F(line, "dtipdo"), F(line, "daareg"), F(line, "dnumre")) + "/" +
                F(line, "dnumri")] = signs;
    const std::int64_t q = Amount(line, "dqtamo");
    const std::string key =
        common::StockKey(F(line, "dgrupp"), F(line, "dcodar"), F(line, "dcodde"));
    const std::string slot = signs.size() >= 3 ? signs.substr(1, 2) : "";
    const int slotNumber =
        slot.size() == 2 && std::isdigit(slot[0]) && std::isdigit(slot[1]) ? std::stoi(slot) : 0;
    const int slotSign = slotNumber >= 1 && slotNumber <= 18 ? SignAt(signs, 4) : 0;
    if (SignAt(signs, 1) != 0 || slotSign != 0) {
      Figures& f = stock[key];
      for (const std::string& field : StockFields()) f.amounts[field] += 0;  // a new record's zeros
      f.amounts["SESIDI"] += SignAt(signs, 1) * q;
      if (slotSign != 0) f.amounts[SlotField(slotNumber)] += slotSign * q;
    }
    if (const int s = SignAt(signs, 8); s != 0)
      costs[common::CostKey(F(line, "dgrupp"), F(line, "dcodar"))].amounts["SQTACD"] += s * q;
  }
  for (const Record& m : delivery["MFFBTC00"]) {
    const std::string signs =
        signsOfLine[common::DocumentKey(F(m, "mtipdo"), F(m, "maareg"), F(m, "mnumre")) + "/" +
                    F(m, "mnumri")];
    const std::int64_t q = Amount(m, "mqtamo");
    Figures& f = sizeColour[common::SizeColourStockKey(
        F(m, "mgrupp"), F(m, "mcodar"), F(m, "mcodde"), F(m, "mrifri"), F(m, "mrifco"))];
    for (const std::string& field : kSizeColourFields) f.amounts[field] += 0;
    f.amounts["TESIDI"] += SignAt(signs, 1) * q;
    const char kind = signs.size() >= 11 ? signs[10] : ' ';
    if (kind == 'A') f.amounts["TACQDI"] += SignAt(signs, 12) * q;
    if (kind == 'V') f.amounts["TVENDI"] += SignAt(signs, 12) * q;
  }
  return {std::move(stock), std::move(costs), std::move(sizeColour)};
}

void ExpectBook(const Book& actual, const Book& expected, const char* table) {
  SCOPED_TRACE(table);
  EXPECT_EQ(actual.size(), expected.size());
  for (const auto& [key, figures] : expected) {
    const auto it = actual.find(key);
    ASSERT_NE(it, actual.end()) << "no local record " << key;
    for (const auto& [field, value] : figures.amounts)
      EXPECT_EQ(it->second.amounts.at(field), value) << key << " " << field;
  }
}

// The local figures of the delivered records equal the central system's.
void ExpectCentralFigures(Company& company, const Book& local, const Delivery& delivery,
                          const char* table, KeyOf key, const std::vector<std::string>& fields) {
  SCOPED_TRACE(table);
  std::map<std::string, Record> central;
  for (Record& r : company.Central(table)) central[key(r)] = std::move(r);
  for (const Record& d : delivery[table]) {
    const std::string k = key(d);
    ASSERT_TRUE(central.count(k)) << "no central record " << k;
    EXPECT_EQ(local.at(k), FiguresOf(central.at(k), fields)) << k;
  }
}

struct Stock {
  std::map<std::string, Record> stock, costs, sizeColour;
};

Stock LocalStock(Company& company) {
  return {company.LocalByKey("MFARSA00", StockOf), company.LocalByKey("MFARCO00", CostOf),
          company.LocalByKey("MFARST00", SizeColourOf)};
}

TEST(ExchangeCycles, NothingTransferredIsSentAgainAndEveryDeliveryArrivesWhole) {
  const std::string mkcompany = Program("TESSARON_MKCOMPANY"),
                    senddata = Program("TESSARON_SENDDATA"),
                    standin = Program("TESSARON_AS400STANDIN"),
                    recvdata = Program("TESSARON_RECVDATA"), xbtool = Program("TESSARON_XBTOOL");
  ASSERT_FALSE(mkcompany.empty() || senddata.empty() || standin.empty() || recvdata.empty() ||
               xbtool.empty())
      << "the programs are named by TESSARON_MKCOMPANY, _SENDDATA, _AS400STANDIN, _RECVDATA "
         "and _XBTOOL";
  tessaron::test::TempDir dir;
  const std::string root = dir.File("company"), log = dir.File("log");
  ASSERT_EQ(RunProgram(mkcompany, {root, "--demo", "--scale", CompanyScale()}, log), 0)
      << Contents(log);
  const std::string aliases = (fs::path(root) / "aliases.ini").string();
  setenv("TESSARON_ALIASES", aliases.c_str(), 1);
  Company company(root, aliases);
  const std::string central = company.Central();

  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    if (cycle > 1) {
      // Local changes to records that came from the AS/400 or were sent before.
      EXPECT_GT(company.FlagAgain("MFANCF00", 7), 0);
      EXPECT_GT(company.FlagAgain("MFARTI00", 11), 0);
    }
    const FlaggedKeys flagged = FlaggedLocally(company);
    ASSERT_EQ(RunProgram(senddata, {"A"}, log), 0) << Contents(log);
    ExpectOnlyFlaggedSent(company, flagged);
    if (cycle == 1) {
      EXPECT_FALSE(company.Outbound("MFFBTE00").empty()) << "the send staged no document";
    }
    EXPECT_FALSE(company.Outbound("MFANCF00").empty()) << "the send staged no customer";

    ASSERT_EQ(RunProgram(standin, {aliases, central, "--scale", StandinScale()}, log), 0)
        << Contents(log);
    const Delivery delivery = ReadDelivery(company);
    ASSERT_FALSE(delivery["MFFBDE00"].empty()) << "the stand-in delivered no document line";
    const Stock before = LocalStock(company);
    const std::vector<Record> documentsBefore = company.Local("MFFBTE00");

    ASSERT_EQ(RunProgram(recvdata, {"A"}, log), 0) << Contents(log);
    ExpectDeliveredFoundByKey(company, delivery);
    ExpectDocumentsAppended(documentsBefore, company.Local("MFFBTE00"), delivery);

    const ExpectedStock expected =
        MoveByDelivery(BookOf(before.stock, StockFields()), BookOf(before.costs, kCostFields),
                       BookOf(before.sizeColour, kSizeColourFields), delivery);
    const Stock after = LocalStock(company);
    const Book stock = BookOf(after.stock, StockFields()), costs = BookOf(after.costs, kCostFields),
               sizeColour = BookOf(after.sizeColour, kSizeColourFields);
    ExpectBook(stock, expected.stock, "MFARSA00");
    ExpectBook(costs, expected.costs, "MFARCO00");
    ExpectBook(sizeColour, expected.sizeColour, "MFARST00");
    ExpectCentralFigures(company, stock, delivery, "MFARSA00", StockOf, StockFields());
    ExpectCentralFigures(company, costs, delivery, "MFARCO00", CostOf, kCostFields);

    for (const std::string& d : {company.Directory(company.Alias(Alias::kDitta)),
                                 company.Directory(company.Alias(Alias::kFromAs400)),
                                 company.Directory(company.Alias(Alias::kToAs400)),
                                 company.Directory(company.Alias(Alias::kTabComuni)),
                                 company.Directory(company.Alias(Alias::kDitteComuni)), central})
      EXPECT_EQ(RunProgram(xbtool, {"check", d}, log), 0) << d << "\n" << Contents(log);
  }
}

}  // namespace
}  // namespace as400::test
