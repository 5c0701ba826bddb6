#include "sender/document_export.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/catalogue.h"
#include "common/conversion_error.h"
#include "common/dates.h"
#include "common/field_copy.h"
#include "common/keys.h"
#include "sender/document_fields.h"
#include "sender/export_steps.h"
#include "sender/selection_pass.h"
#include "xbase/sql/condition_filter.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace sender {

const DocumentPassKind kCurrentDocuments{&Tdati::mffbte, &Tdati::mffbde,
                                         &FormQueries::tagliaecolore, kDocumentsText, true};
const DocumentPassKind kYear99Documents{&Tdati::mffbte99, &Tdati::mffbde99,
                                        &FormQueries::Tagliaecolore99, kYear99Text, false};

namespace {

using xbase::Condition;
using xbase::Currency;
using xbase::Field;
using xbase::Table;
using xbase::Value;

constexpr std::string_view kHeaderIndex = "key_u";
constexpr std::string_view kArticleIndex = "key_U";
// Every staged field goes through the export's writes (document_fields.h).
constexpr std::span<const common::FieldUse> kNoSameNames;

// A value taken to the nearest whole number, halves to even, is zero: from -0.5 to 0.5.
bool RoundsToZero(Currency value) {
  return value >= -xbase::kCurrencyScale / 2 && value <= xbase::kCurrencyScale / 2;
}

// A text field copied, or sent empty when the local value is the rule's.
struct EmptiedCopy {
  Field* from;
  Field* to;
  std::string_view value;
  bool applies;
  void Write() const {
    const std::string v = from->AsString();
    to->SetAsString(applies && v == value ? std::string_view() : std::string_view(v));
  }
};

template <typename Source>
std::vector<EmptiedCopy> EmptiedCopies(Source& from, Table& to,
                                       const std::vector<documents::EmptiedText>& rules,
                                       bool applies) {
  std::vector<EmptiedCopy> out;
  for (const documents::EmptiedText& r : rules)
    out.push_back({&from.FieldByName(r.field), &to.FieldByName(r.field), r.value, applies});
  return out;
}

// Day, month and year of a date as the document exports take them: the date's text run
// together without separators (day 1-2, month 3-4, year 5-8), each piece read back as a
// number. An empty date gives 30, 12 and 1899.
struct DateParts {
  std::int32_t day, month, year;
};
DateParts PartsOf(double date) {
  const std::string text = common::DateTextWithoutSeparators(common::DateText(date));
  auto piece = [&text](std::size_t at, std::size_t length) {
    std::int32_t v = 0;
    const char* begin = text.data() + std::min(at, text.size());
    const char* end = text.data() + std::min(at + length, text.size());
    const auto r = std::from_chars(begin, end, v);
    if (begin == end || r.ec != std::errc() || r.ptr != end)
      throw common::ConversionError("the date text '" + text + "' has no day, month and year");
    return v;
  };
  return {piece(0, 2), piece(2, 2), piece(4, 4)};
}

// The fields of a selection row the pass reads for every row.
struct RowFields {
  explicit RowFields(xbase::Query& q)
      : valan(&q.FieldByName("fvalan")),
        detra(&q.FieldByName("fdetra")),
        catra(&q.FieldByName("fcatra")),
        fitra(&q.FieldByName("ffitra")),
        oktra(&q.FieldByName("foktra")),
        tipdo(&q.FieldByName("ftipdo")),
        aareg(&q.FieldByName("faareg")),
        numre(&q.FieldByName("fnumre")) {}
  Field *valan, *detra, *catra, *fitra, *oktra, *tipdo, *aareg, *numre;
};

// The date parts of the staging header that fall back on the document date parts.
struct InvoiceDatePart {
  Field* own;
  Field* fallback;
  Field* to;
};

// The fields of a local line the export computes from, and of the staging line it writes
// or reads back.
struct LineFields {
  LineFields(Table& local, Table& staging)
      : date(&local.FieldByName("ddatdo")),
        signs(&local.FieldByName("dsegca")),
        day(&staging.FieldByName("dggdoc")),
        month(&staging.FieldByName("dmmdoc")),
        year(&staging.FieldByName("daadoc")),
        stagedSigns(&staging.FieldByName("dsegca")),
        pieces(&staging.FieldByName("dnumpe")),
        group(&staging.FieldByName("dgrupp")),
        article(&staging.FieldByName("dcodar")),
        type(&staging.FieldByName("dtipdo")),
        registrationYear(&staging.FieldByName("daareg")),
        registration(&staging.FieldByName("dnumre")),
        row(&staging.FieldByName("dnumri")) {}
  Field *date, *signs;
  Field *day, *month, *year, *stagedSigns, *pieces, *group, *article, *type, *registrationYear,
      *registration, *row;
};

// Everything one document's export uses, made when the pass reaches its first
// qualifying header: the tables opened, the fields resolved, the copiers built.
class DocumentWriter {
 public:
  DocumentWriter(SendContext& run, xbase::Query& selection, const RowFields& row,
                 const DocumentPassKind& kind)
      : run_(run),
        row_(row),
        stagingHeaders_(Opened(run.dati.mffbtepc)),
        stagingLines_(Opened(run.dati.mffbdepc)),
        localHeaders_(run.dati.*kind.headers, std::string(kHeaderIndex), "foktra"),
        localLines_(run.dati.*kind.lines),
        sizeColour_(run.form.*kind.sizeColour) {
    localLines_.Open();

    const documents::HeaderFields& h = documents::Header();
    header_.emplace(selection, stagingHeaders_, kNoSameNames, h.writes);
    totals_.emplace(selection, stagingHeaders_, kNoSameNames, h.totals);
    headerEmptied_ = EmptiedCopies(selection, stagingHeaders_, h.emptied, true);
    for (const documents::PartOrDocumentPart& p : h.invoiceDate)
      invoiceDate_.push_back({&selection.FieldByName(p.field), &selection.FieldByName(p.fallback),
                              &stagingHeaders_.FieldByName(p.field)});

    const documents::LineFields& l = documents::Line();
    line_.emplace(localLines_, stagingLines_, kNoSameNames, l.writes);
    lineEmptied_ = EmptiedCopies(localLines_, stagingLines_, l.emptied, true);
    for (const EmptiedCopy& c : EmptiedCopies(localLines_, stagingLines_, l.emptiedCurrentPass,
                                              kind.currentPass))
      lineEmptied_.push_back(c);
    lineFields_.emplace(localLines_, stagingLines_);

    if (sizeColour_.SQL() != kSizeColourStatement)
      sizeColour_.SetSQL(kSizeColourStatement);
  }

  // The current selection row's document, in the order the AS/400 reads it.
  void Export() {
    StageHeader();
    FlagLocalHeader();
    StageLines();
    StageTotals();
  }

  // Closes the article master if the pass opened it for its lookups.
  void Finish() {
    if (articlesOpened_) run_.dati.mfarti.Close();
  }

 private:
  static Table& Opened(Table& table) {
    table.Open();
    return table;
  }

  void StageHeader() {
    stagingHeaders_.Append();
    header_->Copy();
    for (const EmptiedCopy& c : headerEmptied_) c.Write();
    for (const InvoiceDatePart& p : invoiceDate_) {
      const Currency own = p.own->AsCurrency();
      p.to->SetAsCurrency(RoundsToZero(own) ? p.fallback->AsCurrency() : own);
    }
    stagingHeaders_.Post();
  }

  // A header the key does not find is still sent, only not flagged: the next run sends
  // it again.
  void FlagLocalHeader() {
    localHeaders_.Set(common::DocumentKey(row_.tipdo->AsString(), row_.aareg->AsString(),
                                          row_.numre->AsString()));
  }

  // The local lines of the header, compared as values, in the table's natural order.
  void StageLines() {
    SelectDependents(localLines_,
                     Condition::Equal("dtipdo", Value::Text(row_.tipdo->AsString())) &&
                         Condition::Equal("daareg", Value::Number(row_.aareg->AsCurrency())) &&
                         Condition::Equal("dnumre", Value::Number(row_.numre->AsCurrency())));
    for (; !localLines_.Eof(); localLines_.Next()) {
      StageLine();
      if (!SizeColourCode().empty()) StageSizeColourRows();
    }
  }

  void StageLine() {
    const LineFields& f = *lineFields_;
    stagingLines_.Append();
    line_->Copy();
    for (const EmptiedCopy& c : lineEmptied_) c.Write();
    const DateParts date = PartsOf(f.date->AsDateTime());
    f.day->SetAsInteger(date.day);
    f.month->SetAsInteger(date.month);
    f.year->SetAsInteger(date.year);
    // The AS/400 reads a blank where the company writes a dot; the length stays.
    std::string signs = f.signs->AsString();
    for (char& c : signs)
      if (c == '.') c = ' ';
    f.stagedSigns->SetAsString(signs);
    f.pieces->SetAsInteger(1);
    stagingLines_.Post();
  }

  // The size/colour code `atagco` of the staged line's article; empty without one or
  // without the article. The pass writes no article, so each article is looked up once
  // and its code kept for the rest of the pass, under the bytes of the staged line's
  // group and code: the key is composed only for an article not met before.
  const std::string& SizeColourCode() {
    const LineFields& f = *lineFields_;
    const std::uint8_t* record = stagingLines_.RecordBuffer();
    articleBytes_.clear();
    for (const Field* field : {f.group, f.article})
      articleBytes_.append(reinterpret_cast<const char*>(record) + field->Def().offset, field->Def().length);
    if (auto known = sizeColourCodes_.find(articleBytes_); known != sizeColourCodes_.end())
      return known->second;
    std::string code;
    Table& articles = Articles();
    if (articles.FindKey(common::ArticleKey(f.group->AsString(), f.article->AsString())))
      code = articleCode_->AsString();
    return sizeColourCodes_.emplace(articleBytes_, std::move(code)).first->second;
  }

  // MFARTI00 on its index "key_U", opened when the first line needs it.
  Table& Articles() {
    Table& articles = run_.dati.mfarti;
    if (!articlesOpened_) {
      articles.Close();
      articles.SetIndexName(std::string(kArticleIndex));
      articles.Open();
      articleCode_ = &articles.FieldByName("atagco");
      articlesOpened_ = true;
    }
    return articles;
  }

  // The line's rows come through the pass's size/colour query, whose after-open handler
  // copies them and closes it.
  void StageSizeColourRows() {
    const LineFields& f = *lineFields_;
    sizeColour_.ParamByName("mtipdo").SetAsString(f.type->AsString());
    sizeColour_.ParamByName("maareg").SetAsCurrency(f.registrationYear->AsCurrency());
    sizeColour_.ParamByName("mnumre").SetAsCurrency(f.registration->AsCurrency());
    sizeColour_.ParamByName("mnumri").SetAsCurrency(f.row->AsCurrency());
    sizeColour_.Open();
    sizeColour_.Close();  // already closed by its handler; the next line opens it afresh
  }

  void StageTotals() {
    stagingHeaders_.Edit();
    totals_->Copy();
    stagingHeaders_.Post();
  }

  SendContext& run_;
  const RowFields& row_;
  Table& stagingHeaders_;
  Table& stagingLines_;
  TransferFlag localHeaders_;
  Table& localLines_;
  xbase::Query& sizeColour_;
  std::optional<common::FieldCopier> header_, totals_, line_;
  std::vector<EmptiedCopy> headerEmptied_, lineEmptied_;
  std::vector<InvoiceDatePart> invoiceDate_;
  std::optional<LineFields> lineFields_;
  bool articlesOpened_ = false;
  Field* articleCode_ = nullptr;
  std::unordered_map<std::string, std::string> sizeColourCodes_;  // by line group and code bytes
  std::string articleBytes_;  // the bytes looked up, kept for their room
};

// One pass over a selection: each row qualifies or is skipped; a qualifying row flagged
// "R" or "A" is exported once.
class DocumentPass {
 public:
  DocumentPass(SendContext& run, xbase::Query& selection, const DocumentPassKind& kind)
      : run_(run), selection_(selection), kind_(kind) {}

  void Row() {
    if (!row_) row_.emplace(selection_);
    if (!Qualifies()) return;
    // The export never writes "A", so a row flagged "R" is not exported twice.
    if (row_->oktra->AsString() == common::kFlagHeaderToSend) Export();
    if (row_->oktra->AsString() == common::kFlagToSend) Export();
  }

  void Finish() {
    if (writer_) writer_->Finish();
  }

 private:
  // A header is sent only with an empty `fvalan`, an `fdetra` that is not zero once
  // taken to the nearest whole number, and both `fcatra` and `ffitra` filled in; one
  // that is not keeps its flag.
  bool Qualifies() const {
    return row_->valan->AsString().empty() && !RoundsToZero(row_->detra->AsCurrency()) &&
           !row_->catra->AsString().empty() && !row_->fitra->AsString().empty();
  }

  void Export() {
    if (!writer_) writer_.emplace(run_, selection_, *row_, kind_);
    writer_->Export();
  }

  SendContext& run_;
  xbase::Query& selection_;
  const DocumentPassKind& kind_;
  std::optional<RowFields> row_;
  std::optional<DocumentWriter> writer_;
};

}  // namespace

void ExportDocuments(SendContext& run, xbase::Query& selection, const DocumentPassKind& kind) {
  DocumentPass pass(run, selection, kind);
  SelectionPass(run, selection, kDocumentsText, kind.rowPrefix, [&] { pass.Row(); });
  pass.Finish();
}

void CopySizeColourRows(SendContext& run, xbase::Query& rows) {
  if (!rows.Eof()) {
    Table& staging = run.dati.mffbtcpc;
    staging.Open();
    const common::FieldCopier copier(rows, staging, kNoSameNames, documents::SizeColourRow());
    for (; !rows.Eof(); rows.Next()) {
      staging.Append();
      copier.Copy();
      staging.Post();
    }
  }
  rows.Close();
}

}  // namespace sender
