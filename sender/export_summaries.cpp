// The summary export: the after-open handler of sql_rifa (phase 4). Every selected invoice
// summary whose document header carries transfer data goes to the staging MFRIFA00 with
// its two-digit year, is flagged "X" locally, and is followed by its VAT-rate rows and its
// due-date rows.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "common/catalogue.h"
#include "common/conversion_error.h"
#include "common/keys.h"
#include "sender/export_fields.h"
#include "sender/export_steps.h"
#include "sender/exports.h"
#include "sender/selection_pass.h"
#include "sender/summary_year.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace sender {
namespace {

using common::Kind;
using xbase::Condition;
using xbase::Value;
namespace tables = common::tables;

constexpr std::string_view kStatus = "Riepiloghi Fatture,Aliquote IVA, Scadenze ";

// The document header of a summary, by the summary's year, number, letter and identifier.
constexpr std::string_view kHeaderCheck =
    "select * from mffbte00 where faareg = :faareg and fnumdo = :fnumdo"
    " and fletdo = :fletdo and fidedo = :fidedo";

// The summary's `toktra` goes as it is ("A"), and so does `tcontr`, which the import
// writes as "X"; `taareg` is written as the two-digit year.
std::vector<common::CrossedField> SummaryWrites() {
  return ExportFields(tables::kInvoiceSummaries, {.added = {{"tcontr", Kind::kText}}});
}
// The VAT-rate rows keep their four-digit `iaareg`.
std::vector<common::CrossedField> VatRateWrites() {
  return ExportFields(tables::kVatRates, {.added = {{"iaareg", Kind::kCurrency}}});
}
// The due-date rows carry `bnoris` as well; `baareg` is written as the two-digit year.
std::vector<common::CrossedField> DueDateWrites() {
  return ExportFields(tables::kDueDates, {.added = {{"bnoris", Kind::kText}}});
}

// A fixed-point amount taken to the nearest whole number, halves to the even one.
std::int64_t RoundedWhole(xbase::Currency amount) {
  std::int64_t whole = amount / xbase::kCurrencyScale;
  const std::int64_t rest = amount % xbase::kCurrencyScale;
  const std::int64_t half = xbase::kCurrencyScale / 2;
  if (std::abs(rest) > half || (std::abs(rest) == half && whole % 2 != 0))
    whole += rest < 0 ? -1 : 1;
  return whole;
}

// The selected summary the pass is on, read once.
struct Summary {
  xbase::Currency year = 0;  // the local four-digit `taareg`
  xbase::Currency number = 0;
  std::string yearText, numberText, letter, identifier;

  // The summary key of the local MFRIFA00: year and number zero-filled, letter and
  // identifier as they are.
  std::string Key() const {
    return common::InvoiceSummaryKey(yearText, numberText, letter, identifier);
  }
  std::string Describe() const {
    return "invoice summary taareg " + yearText + ", tnumdo " + numberText + ", tletdo \"" +
           letter + "\", tidedo \"" + identifier + "\"";
  }
};

// The two-digit year of the summary's `taareg`, or a conversion error that names the
// summary.
std::int32_t TwoDigitYearOf(std::string_view yearText, const std::string& summary) {
  if (std::optional<std::int32_t> year = TwoDigitYear(yearText)) return *year;
  throw common::ConversionError("summary export: " + summary + " cannot be sent: its year " +
                                std::string(yearText) +
                                " has no third and fourth digit to give the two-digit year");
}

class SummaryExport {
 public:
  SummaryExport(SendContext& run, xbase::Query& selection)
      : run_(run), selection_(selection), controlla_(run.form.controlla),
        summaries_(run.dati.mfrifapc, SummaryWrites(), WriteYear("taareg")),
        flag_(run.dati.mfrifa, "key_u", "toktra"), vatRates_(run.dati.mfrialpc, VatRateWrites()),
        dueDates_(run.dati.mfriscpc, DueDateWrites(), WriteYear("baareg")) {}

  void Run() {
    SelectionPass(run_, selection_, kStatus, kStatus, [this] { ExportRow(); });
  }

 private:
  // The two-digit year of the summary being exported, into the staging field `field`.
  // A due-date row's `baareg` equals its summary's `taareg` (its filter says so), so
  // its two-digit form is the summary's.
  StagingCopy::Finish WriteYear(std::string field) {
    return [this, field = std::move(field)](xbase::Table& staging) {
      staging.FieldByName(field).SetAsInteger(twoDigitYear_);
    };
  }

  void ExportRow() {
    if (selection_.FieldByName("tvalan").AsString() == "A") return;
    const Summary s = ReadSummary();
    if (!HeaderQualifies(s)) return;
    // Converted first, so that a year that cannot be converted stages nothing.
    twoDigitYear_ = TwoDigitYearOf(s.yearText, s.Describe());
    summaries_.Append(selection_);
    // A summary whose key is not found is still exported, but stays "A" for the next run.
    flag_.Set(s.Key());
    StageVatRates(s);
    CopyDependents(run_.dati.mfrisc,
                   Condition::Equal("baareg", Value::Number(s.year)) &&
                       Condition::Equal("bnumdo", Value::Number(s.number)) &&
                       Condition::Equal("bletdo", Value::Text(s.letter)) &&
                       Condition::Equal("bidedo", Value::Text(s.identifier)),
                   dueDates_);
  }

  Summary ReadSummary() {
    Summary s;
    xbase::Field& year = selection_.FieldByName("taareg");
    xbase::Field& number = selection_.FieldByName("tnumdo");
    s.year = year.AsCurrency();
    s.number = number.AsCurrency();
    s.yearText = year.AsString();
    s.numberText = number.AsString();
    s.letter = selection_.FieldByName("tletdo").AsString();
    s.identifier = selection_.FieldByName("tidedo").AsString();
    return s;
  }

  // The first document header of the summary decides: it must carry a whole `fdetra`
  // other than zero, a `fcatra` and a `ffitra`. No header, no export.
  bool HeaderQualifies(const Summary& s) {
    if (controlla_.SQL() != kHeaderCheck) controlla_.SetSQL(kHeaderCheck);
    controlla_.Close();
    controlla_.ParamByName("faareg").SetAsCurrency(s.year);
    controlla_.ParamByName("fnumdo").SetAsCurrency(s.number);
    controlla_.ParamByName("fletdo").SetAsString(s.letter);
    controlla_.ParamByName("fidedo").SetAsString(s.identifier);
    controlla_.Open();
    const bool qualifies = !controlla_.Eof() &&
                           RoundedWhole(controlla_.FieldByName("fdetra").AsCurrency()) != 0 &&
                           !controlla_.FieldByName("fcatra").AsString().empty() &&
                           !controlla_.FieldByName("ffitra").AsString().empty();
    controlla_.Close();
    return qualifies;
  }

  // The VAT-rate rows stored under the summary key. The import stores them with the
  // letter blank-filled to one character and the identifier to two, so rows that this
  // system's receiver stored under a letter left empty or a one-character identifier
  // carry a key of their own: those are looked up under it as well, or they would never
  // be sent. Each key is read through its own equality filter, the keys in the order of
  // the index key_U, so rows come as one filter on both keys would give them (those of
  // one key in natural order, as the index keeps equal keys).
  void StageVatRates(const Summary& s) {
    std::vector<std::string> keys = {s.Key()};
    const std::string importKey =
        common::VatRateKey(s.yearText, s.numberText, s.letter, s.identifier);
    // The same key once trailing blanks go, as text keys and filters compare them.
    if (base::TrimRight(importKey) != base::TrimRight(keys.front())) {
      keys.push_back(importKey);
      std::sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        const std::size_t width = std::max(a.size(), b.size());
        return a + std::string(width - a.size(), ' ') < b + std::string(width - b.size(), ' ');
      });
    }
    xbase::Table& local = run_.dati.mfrial;
    if (!local.Active()) local.SetIndexName("key_U");
    for (const std::string& key : keys)
      CopyDependents(local, Condition::Equal("key_u", Value::Text(key)), vatRates_);
  }

  SendContext& run_;
  xbase::Query& selection_;
  xbase::Query& controlla_;
  StagingCopy summaries_;
  TransferFlag flag_;
  StagingCopy vatRates_, dueDates_;
  std::int32_t twoDigitYear_ = 0;
};

void sql_rifaAfterOpen(SendContext& run, xbase::Query& sql_rifa) {
  SummaryExport(run, sql_rifa).Run();
}

}  // namespace

void RegisterSummaryExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_rifa, sql_rifaAfterOpen);
}

}  // namespace sender
