// The summary export: the after-open handler of sql_rifa (phase 4). Every selected invoice
// summary whose document header carries transfer data goes to the staging MFRIFA00 with
// its two-digit year, is flagged "X" locally, and is followed by its VAT-rate rows and its
// due-date rows.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/names.h"
#include "base/text.h"
#include "common/catalogue.h"
#include "common/conversion_error.h"
#include "common/field_copy.h"
#include "common/keys.h"
#include "sender/export_fields.h"
#include "sender/exports.h"
#include "sender/selection_pass.h"
#include "sender/summary_year.h"
#include "xbase/sql/condition_filter.h"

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
const std::vector<common::FieldUse>& SummaryFields() {
  static const std::vector<common::FieldUse> fields =
      ExportFields(tables::kInvoiceSummaries, {.added = {{{"tcontr", Kind::kText}, ""}}});
  return fields;
}
// The VAT-rate rows keep their four-digit `iaareg`.
const std::vector<common::FieldUse>& VatRateFields() {
  static const std::vector<common::FieldUse> fields =
      ExportFields(tables::kVatRates, {.added = {{{"iaareg", Kind::kCurrency}, ""}}});
  return fields;
}
// The due-date rows carry `bnoris` as well; `baareg` is written as the two-digit year.
const std::vector<common::FieldUse>& DueDateFields() {
  static const std::vector<common::FieldUse> fields =
      ExportFields(tables::kDueDates, {.added = {{{"bnoris", Kind::kText}, "bfla10"}}});
  return fields;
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
      : run_(run), d_(run.dati), selection_(selection), controlla_(run.form.controlla) {}

  void Run() {
    SelectionPass(run_, selection_, kStatus, kStatus, [this] { ExportRow(); });
  }

 private:
  void ExportRow() {
    if (selection_.FieldByName("tvalan").AsString() == "A") return;
    Summary s = ReadSummary();
    if (!HeaderQualifies(s)) return;
    const std::int32_t twoDigitYear = StageSummary(s);
    Flag(s);
    StageVatRates(s);
    StageDueDates(s, twoDigitYear);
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

  // Returns the two-digit year written.
  std::int32_t StageSummary(const Summary& s) {
    // The year is converted first, so that a year that cannot be converted leaves no
    // half-filled staging record behind.
    const std::int32_t year = TwoDigitYearOf(s.yearText, s.Describe());
    xbase::Table& staging = d_.mfrifapc;
    staging.Open();
    if (!summaryCopier_) summaryCopier_.emplace(selection_, staging, SummaryFields());
    staging.Append();
    summaryCopier_->Copy();
    staging.FieldByName("taareg").SetAsInteger(year);
    staging.Post();
    return year;
  }

  // A summary whose key is not found is still exported, but stays "A" for the next run.
  void Flag(const Summary& s) {
    xbase::Table& local = d_.mfrifa;
    local.Open();
    if (!base::NameEquals(local.IndexName(), "key_u")) local.SetIndexName("key_u");
    if (!local.FindKey(s.Key())) return;
    local.Edit();
    local.FieldByName("toktra").SetAsString(common::kFlagTransferred);
    local.Post();
  }

  // The VAT-rate rows stored under the summary key. The import stores them with the
  // letter blank-filled to one character and the identifier to two, so rows that this
  // system's receiver stored under a letter left empty or a one-character identifier
  // carry a key of their own: those are looked up under it as well, or they would never
  // be sent. Each key is read through its own equality filter, the keys in the order of
  // the index key_U, so rows come as one filter on both keys would give them.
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
    xbase::Table& local = d_.mfrial;
    xbase::Table& staging = d_.mfrialpc;
    staging.Open();
    for (const std::string& key : keys) {
      local.Close();
      xbase::SetFilter(local, Condition::Equal("key_u", Value::Text(key)));
      local.SetFiltered(true);
      local.SetIndexName("key_U");
      local.Open();
      const common::FieldCopier copy(local, staging, VatRateFields());
      for (local.First(); !local.Eof(); local.Next()) {
        staging.Append();
        copy.Copy();
        staging.Post();
      }
    }
  }

  // The rows' `baareg` equals the summary's `taareg` (the filter), so its two-digit form
  // is the summary's.
  void StageDueDates(const Summary& s, std::int32_t twoDigitYear) {
    xbase::Table& local = d_.mfrisc;
    xbase::Table& staging = d_.mfriscpc;
    xbase::SetFilter(local, Condition::Equal("baareg", Value::Number(s.year)) &&
                                Condition::Equal("bnumdo", Value::Number(s.number)) &&
                                Condition::Equal("bletdo", Value::Text(s.letter)) &&
                                Condition::Equal("bidedo", Value::Text(s.identifier)));
    local.SetFiltered(true);
    local.Open();
    staging.Open();
    if (!dueDateCopier_) dueDateCopier_.emplace(local, staging, DueDateFields());
    xbase::Field& year = staging.FieldByName("baareg");
    for (local.First(); !local.Eof(); local.Next()) {
      staging.Append();
      dueDateCopier_->Copy();
      year.SetAsInteger(twoDigitYear);
      staging.Post();
    }
  }

  SendContext& run_;
  Tdati& d_;
  xbase::Query& selection_;
  xbase::Query& controlla_;
  // Built with the first record they copy, while their tables stay open.
  std::optional<common::FieldCopier> summaryCopier_, dueDateCopier_;
};

void sql_rifaAfterOpen(SendContext& run, xbase::Query& sql_rifa) {
  SummaryExport(run, sql_rifa).Run();
}

}  // namespace

void RegisterSummaryExport(ExportHooks& hooks) {
  hooks.Register(&FormQueries::sql_rifa, sql_rifaAfterOpen);
}

}  // namespace sender
