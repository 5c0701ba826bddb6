/*
 * Builds the descriptions of three keyed merges, each kept in a function-local static and handed
 * out by reference. Within a merge, the search key and the stored `key_u` go through the same key
 * builder and differ only in the year: computed from the staging value for the search, read as
 * text from the local record for storing. The local year therefore has to be widened before
 * `key_u` is composed, or the next import would not find the row.
 */
#include "receiver/ops_invoice_summaries.h"

#include <memory>

#include "common/catalogue.h"
#include "common/keys.h"
#include "common/years.h"
#include "xbase/currency.h"
#include "xbase/sql/equality_finder.h"
#include "xbase/table.h"

namespace receiver {
namespace {

// The year part of a key (part 0). The search key comes from the staging record, whose
// year still has two digits; the stored key from the local record, already widened.
enum class Year { kTwoDigits, kFourDigits };

template <Year kYear>
std::string YearOf(const KeyParts& p) {
  if constexpr (kYear == Year::kTwoDigits) {
    // Staging year 81 gives "1981" and 80 gives "2080"; this text has to match the text of the
    // stored year.
    return xbase::FormatCurrency(common::SummaryYear(p.Currency(0)));
  } else {
    return p.Text(0);
  }
}

template <Year kYear>
std::string InvoiceKeyOf(const KeyParts& p) {
  return common::InvoiceSummaryKey(YearOf<kYear>(p), p.Text(1), p.Text(2), p.Text(3));
}
template <Year kYear>
std::string VatRateKeyOf(const KeyParts& p) {
  return common::VatRateKey(YearOf<kYear>(p), p.Text(1), p.Text(2), p.Text(3));
}
template <Year kYear>
std::string DueDateKeyOf(const KeyParts& p) {
  return common::DueDateKey(YearOf<kYear>(p), p.Text(1), p.Text(2), p.Text(3), p.Text(4));
}

// The key builders read these fields by position, with the year as part 0, so the order must not
// change.
const std::vector<std::string> kInvoiceFields{"taareg", "tnumdo", "tletdo", "tidedo"};
const std::vector<std::string> kVatRateFields{"iaareg", "inumdo", "iletdo", "iidedo"};
const std::vector<std::string> kDueDateFields{"baareg", "bnumdo", "bletdo", "bidedo", "bnumra"};

// The local VAT-rate row with the staging row's key and row number, through an equality
// lookup on both fields of the local table.
RecordFind FindVatRateRow(MergeTables t) {
  // The returned lambda shares ownership of the finder, which therefore outlives this function.
  auto finder = std::make_shared<xbase::EqualityFinder>(
      t.local, std::vector<std::string>{"key_u", "inumri"});
  // Looked up once, but read at each call, so the row number follows the current staging record.
  xbase::Field& row = t.staging.FieldByName("inumri");
  return [finder, &row](const std::string& key) {
    return finder->Find({xbase::Value::Text(key), xbase::Value::Number(row.AsCurrency())});
  };
}

}  // namespace

const KeyedMerge& InvoiceSummaryMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kInvoiceSummaries,
      .searchKey = {kInvoiceFields, InvoiceKeyOf<Year::kTwoDigits>},
      .writes = {LocalWrite::Constant("tcontr", common::kFlagTransferred),
                 LocalWrite::Composed("key_u", {kInvoiceFields, InvoiceKeyOf<Year::kFourDigits>})},
      .afterCopy = WriteWidenedYear("taareg", common::SummaryYear),
  };
  return merge;
}

const KeyedMerge& VatRateMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kVatRates,
      .searchKey = {kVatRateFields, VatRateKeyOf<Year::kTwoDigits>},
      .writes = {LocalWrite::Composed("key_u", {kVatRateFields, VatRateKeyOf<Year::kFourDigits>})},
      .find = FindVatRateRow,
      .afterCopy = WriteWidenedYear("iaareg", common::SummaryYear),
  };
  return merge;
}

// The instalment number in the key tells an invoice's rows apart, so this merge needs no `find` of
// its own.
const KeyedMerge& DueDateMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kDueDates,
      .searchKey = {kDueDateFields, DueDateKeyOf<Year::kTwoDigits>},
      .writes = {LocalWrite::Composed("key_u", {kDueDateFields, DueDateKeyOf<Year::kFourDigits>})},
      .afterCopy = WriteWidenedYear("baareg", common::SummaryYear),
  };
  return merge;
}

}  // namespace receiver
