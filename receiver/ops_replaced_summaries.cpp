#include "receiver/ops_replaced_summaries.h"

#include "common/catalogue.h"
#include "common/dates.h"
#include "common/keys.h"
#include "common/years.h"
#include "xbase/table.h"

namespace receiver {
namespace {

constexpr std::string_view kNoDate = "00/00/0000";

const KeyRule kCustomerSummaryKey{{"caareg", "ctipcf", "cclifo", "ccodfi"},
                                  [](const KeyParts& p) {
                                    return common::CustomerSummaryKey(p.Text(0), p.Text(1),
                                                                      p.Text(2), p.Text(3));
                                  }};

// The document date of a staging last price as text: day, month and four-digit year,
// "dd/mm/yyyy", from the text forms of its three number fields.
class DocumentDate {
 public:
  explicit DocumentDate(xbase::Table& staging)
      : day_(staging.FieldByName("uggdoc")),
        month_(staging.FieldByName("ummdoc")),
        year_(staging.FieldByName("uaadoc")) {}
  std::string Text() const {
    return common::DateTextFromParts(day_.AsString(), month_.AsString(), year_.AsString());
  }

 private:
  xbase::Field& day_;
  xbase::Field& month_;
  xbase::Field& year_;
};

RecordTest HasPossibleDate(MergeTables t) {
  return [date = DocumentDate(t.staging)] { return common::DateCheck(date.Text()); };
}

// Only a real date is written: for "00/00/0000" the new record keeps its empty date.
RecordStep WriteDocumentDate(MergeTables t) {
  xbase::Field& udatdo = t.local.FieldByName("udatdo");
  return [date = DocumentDate(t.staging), &udatdo] {
    const std::string text = date.Text();
    if (text != kNoDate) udatdo.SetAsDateTime(common::DateFromText(text));
  };
}

}  // namespace

const KeyedMerge& CustomerSummaryRefill() {
  static const KeyedMerge merge{
      .table = common::tables::kCustomerSummaries,
      .writes = {LocalWrite::Composed("key_U", kCustomerSummaryKey)},
      .replaceLocal = true,
      .afterCopy = WriteWidenedYear("caareg", common::CustomerSummaryYear),
  };
  return merge;
}

const KeyedMerge& LastPriceRefill() {
  static const KeyedMerge merge{
      .table = common::tables::kLastPrices,
      .replaceLocal = true,
      .accept = HasPossibleDate,
      .afterCopy = WriteDocumentDate,
  };
  return merge;
}

}  // namespace receiver
