#include "receiver/ops_documents.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/catalogue.h"
#include "common/field_copy.h"
#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/import_loop.h"
#include "receiver/module_tables.h"
#include "receiver/short_key_table.h"
#include "receiver/stock_recompute.h"
#include "xbase/sql/equality_finder.h"
#include "xbase/sql/query.h"
#include "xbase/table.h"

namespace receiver {
namespace {

using common::Alias;
using xbase::Field;
using xbase::Table;
using xbase::Value;
namespace tables = common::tables;

constexpr std::string_view kWarehouseDocument = "3";
constexpr std::string_view kSalesDocument = "4";

// The registration counter of each type; the business year goes in as a parameter.
constexpr std::string_view kWarehouseCounter =
    "select * from id_reg where ID='MOVMAG' and anno=:anno";
constexpr std::string_view kSalesCounter =
    "select * from id_reg where ID='DDTFATT' and anno=:anno";
// A local sales document with the identity of an inbound one, compared as values.
constexpr std::string_view kLocalSalesDocument =
    "select * from mffbte00 where faareg=:faareg and fnumdo=:fnumdo and fletdo=:fletdo"
    " and ftipdo='4'";

void OpenOn(Table& table, std::string_view index) {
  table.Close();
  table.SetIndexName(std::string(index));
  table.Open();
}

std::int32_t BusinessYear(DataModules& data) {
  Table& par = ModuleTable(data, Alias::kDitta, tables::kParameters);
  par.Open();
  par.First();
  const std::int32_t year = par.FieldByName("annoese").AsInteger();
  par.Close();
  return year;
}

// A date from year, month and day fields by the form's converter; a part that is no
// whole number from 0 to 65535 cannot make a calendar date, so the date is the zero date.
double DateOfParts(const DateConverter& cd, const Field& year, const Field& month,
                   const Field& day) {
  auto part = [](const Field& f) -> std::optional<std::uint16_t> {
    const xbase::Currency v = f.AsCurrency();
    if (v < 0 || v % xbase::kCurrencyScale != 0 || v / xbase::kCurrencyScale > 0xFFFF)
      return std::nullopt;
    return static_cast<std::uint16_t>(v / xbase::kCurrencyScale);
  };
  const auto y = part(year), m = part(month), d = part(day);
  return y && m && d ? cd.FromYmd(*y, *m, *d) : 0;
}

// The lookups of the import over the local code tables and articles, each open on the
// index the lookup names for as long as the operation runs. The operation writes none of
// these tables, so each reason code and each article is looked up once and its answer
// kept for the rest of the run.
class Lookups {
 public:
  explicit Lookups(DataModules& data)
      : documents_(ModuleTable(data, Alias::kDitta, "TAB_DOC")),
        movements_(ModuleTable(data, Alias::kDitta, "TAB_MAG")),
        articles_(ModuleTable(data, Alias::kDitta, tables::kArticles)) {
    OpenOn(documents_, "codddt");
    OpenOn(movements_, "CODMOV");
    OpenOn(articles_, "KEY_U");
  }
  void Close() {
    for (Table* t : {&documents_, &movements_, &articles_}) t->Close();
  }

  // The movement type of a document reason code: the TAB_DOC record of the code gives
  // the movement code (the reason code itself when it has none), whose TAB_MAG record
  // gives `timoav`; empty without such a record or when its `codmov` is empty.
  // The answers are valid until the next lookup.
  const std::string& MovementType(const std::string& reason) {
    auto [known, added] = movementTypes_.TryEmplace(reason);
    if (added) {
      const std::string movement =
          documents_.FindKey(reason) ? documents_.FieldByName("codmov").AsString() : reason;
      if (movements_.FindKey(movement) && !movements_.FieldByName("codmov").AsString().empty())
        *known = movements_.FieldByName("timoav").AsString();
    }
    return *known;
  }

  // The description `adesar` of the article of a group and code, empty when there is
  // no such article.
  const std::string& ArticleDescription(const std::string& group, std::int32_t code) {
    const std::string key = common::ArticleKey(group, std::to_string(code));
    auto [known, added] = descriptions_.TryEmplace(key);
    if (added && articles_.FindKey(key)) *known = articles_.FieldByName("adesar").AsString();
    return *known;
  }

 private:
  Table& documents_;
  Table& movements_;
  Table& articles_;
  ShortKeyTable<std::string> movementTypes_, descriptions_;
};

// The text a field reads back holding the value last written into it: a field written
// with the same value in record after record (the business year, the registration
// number of a document's lines) is read once for each value.
class TextOfWritten {
 public:
  // `field` now holds `value`.
  const std::string& Of(const Field& field, std::int64_t value) {
    if (!text_ || value != value_) {
      text_ = field.AsString();
      value_ = value;
    }
    return *text_;
  }

 private:
  std::optional<std::string> text_;
  std::int64_t value_ = 0;
};

// The local and inbound copies of one document table.
struct TablePair {
  Table& local;
  Table& inbound;
};

TablePair PairOf(DataModules& data, std::string_view table) {
  return {ModuleTable(data, Alias::kDitta, table), ModuleTable(data, Alias::kFromAs400, table)};
}

// The fields each record is written with beyond the field lists, and those read back,
// resolved once per run.
struct HeaderFields {
  explicit HeaderFields(TablePair t)
      : inTipdo(&t.inbound.FieldByName("ftipdo")),
        inAareg(&t.inbound.FieldByName("faareg")),
        inNumre(&t.inbound.FieldByName("fnumre")),
        inNumdo(&t.inbound.FieldByName("fnumdo")),
        inLetdo(&t.inbound.FieldByName("fletdo")),
        inAadoc(&t.inbound.FieldByName("faadoc")),
        inMmdoc(&t.inbound.FieldByName("fmmdoc")),
        inGgdoc(&t.inbound.FieldByName("fggdoc")),
        inDatre(&t.inbound.FieldByName("fdatre")),
        inSptrv(&t.inbound.FieldByName("fsptrv")),
        tipdo(&t.local.FieldByName("ftipdo")),
        aareg(&t.local.FieldByName("faareg")),
        numre(&t.local.FieldByName("fnumre")),
        aafat(&t.local.FieldByName("faafat")),
        mmfat(&t.local.FieldByName("fmmfat")),
        ggfat(&t.local.FieldByName("fggfat")),
        datre(&t.local.FieldByName("fdatre")),
        accon(&t.local.FieldByName("faccon")),
        oktra(&t.local.FieldByName("foktra")),
        key(&t.local.FieldByName("key_U")),
        clifor(&t.local.FieldByName("clifor")),
        tipmo(&t.local.FieldByName("ftipmo")),
        tipcf(&t.local.FieldByName("ftipcf")),
        clifo(&t.local.FieldByName("fclifo")),
        caudo(&t.local.FieldByName("fcaudo")),
        scot1(&t.local.FieldByName("fscot1")),
        scot2(&t.local.FieldByName("fscot2")) {}
  Field *inTipdo, *inAareg, *inNumre, *inNumdo, *inLetdo, *inAadoc, *inMmdoc, *inGgdoc,
      *inDatre, *inSptrv;
  Field *tipdo, *aareg, *numre, *aafat, *mmfat, *ggfat, *datre, *accon, *oktra, *key,
      *clifor, *tipmo, *tipcf, *clifo, *caudo, *scot1, *scot2;
};

struct LineFields {
  explicit LineFields(TablePair t)
      : inAareg(&t.inbound.FieldByName("daareg")),
        inNumre(&t.inbound.FieldByName("dnumre")),
        inNumri(&t.inbound.FieldByName("dnumri")),
        inGrupp(&t.inbound.FieldByName("dgrupp")),
        inCodar(&t.inbound.FieldByName("dcodar")),
        inTipom(&t.inbound.FieldByName("dtipom")),
        inOrdri(&t.inbound.FieldByName("dordri")),
        tipdo(&t.local.FieldByName("dtipdo")),
        aareg(&t.local.FieldByName("daareg")),
        numre(&t.local.FieldByName("dnumre")),
        desart(&t.local.FieldByName("ddesart")),
        tipom(&t.local.FieldByName("dtipom")),
        cstme(&t.local.FieldByName("dcstme")),
        aggco(&t.local.FieldByName("daggco")),
        tipmo(&t.local.FieldByName("dtipmo")),
        key(&t.local.FieldByName("KEY_U")),
        keytc(&t.local.FieldByName("KEYTC")),
        grupp(&t.local.FieldByName("dgrupp")),
        codar(&t.local.FieldByName("dcodar")),
        numri(&t.local.FieldByName("dnumri")),
        segca(&t.local.FieldByName("dsegca")),
        datdo(&t.local.FieldByName("ddatdo")),
        codde(&t.local.FieldByName("dcodde")),
        scor{&t.local.FieldByName("dscor1"), &t.local.FieldByName("dscor2"),
             &t.local.FieldByName("dscor3"), &t.local.FieldByName("dscor4")},
        scorl(&t.local.FieldByName("dscorl")),
        costo(&t.local.FieldByName("dcosto")),
        prezz(&t.local.FieldByName("dprezz")),
        qtamo(&t.local.FieldByName("dqtamo")) {}
  Field *inAareg, *inNumre, *inNumri, *inGrupp, *inCodar, *inTipom, *inOrdri;
  Field *tipdo, *aareg, *numre, *desart, *tipom, *cstme, *aggco, *tipmo, *key, *keytc,
      *grupp, *codar, *numri, *segca, *datdo, *codde, *scor[4], *scorl, *costo, *prezz,
      *qtamo;
};

struct SizeColourFields {
  explicit SizeColourFields(Table& local)
      : tipdo(&local.FieldByName("mtipdo")),
        aareg(&local.FieldByName("maareg")),
        numre(&local.FieldByName("mnumre")),
        numri(&local.FieldByName("mnumri")),
        rifri(&local.FieldByName("mrifri")),
        rifco(&local.FieldByName("mrifco")),
        grupp(&local.FieldByName("mgrupp")),
        codar(&local.FieldByName("mcodar")),
        codde(&local.FieldByName("mcodde")),
        qtamo(&local.FieldByName("mqtamo")),
        key(&local.FieldByName("key_u")),
        keytc(&local.FieldByName("KEYTC")) {}
  Field *tipdo, *aareg, *numre, *numri, *rifri, *rifco, *grupp, *codar, *codde, *qtamo, *key,
      *keytc;
};

// A statement on the local alias, kept for the whole operation so that its base table
// and equality lookup stay open from one header to the next.
void Prepare(xbase::Query& query, std::string_view sql, bool live = false) {
  query.SetDatabaseName(std::string(common::AliasName(Alias::kDitta)));
  query.SetSQL(sql);
  query.SetRequestLive(live);
}

// The import of one operation run, made when the walk reaches its first header (both
// header tables then open): every other table opened, every field resolved.
class DocumentImport {
 public:
  DocumentImport(RunContext& run, std::int32_t businessYear)
      : run_(run),
        year_(businessYear),
        headers_(PairOf(run.data, tables::kDocumentHeaders)),
        lines_(PairOf(run.data, tables::kDocumentLines)),
        sizeColour_(PairOf(run.data, tables::kDocumentSizeColour)),
        stock_(OpenedOn(ModuleTable(run.data, Alias::kDitta, tables::kStock), "key_u")),
        costs_(OpenedOn(ModuleTable(run.data, Alias::kDitta, tables::kCosts), "key_u")),
        sizeColourStock_(
            OpenedOn(ModuleTable(run.data, Alias::kDitta, tables::kSizeColourStock), "key_u")),
        lookups_(run.data),
        warehouseCounter_(run.data.session),
        salesCounter_(run.data.session),
        localSales_(run.data.session) {
    // The line tables stay open from the first header to the last: the inbound lines of
    // each header, and the size/colour records of each line, are found by their values.
    for (Table* t : {&lines_.local, &sizeColour_.local, &lines_.inbound, &sizeColour_.inbound})
      OpenOn(*t, "");
    lineFinder_.emplace(lines_.inbound, std::vector<std::string>{"daareg", "dnumre", "dtipdo"});
    sizeColourFinder_.emplace(sizeColour_.inbound,
                              std::vector<std::string>{"maareg", "mnumre", "mnumri"});
    header_.emplace(headers_);
    line_.emplace(lines_);
    sizeColourRecord_.emplace(sizeColour_.local);
    headerCopier_.emplace(headers_.inbound, headers_.local,
                          common::FieldsOf(tables::kDocumentHeaders).copied);
    lineCopier_.emplace(lines_.inbound, lines_.local,
                        common::FieldsOf(tables::kDocumentLines).copied);
    sizeColourCopier_.emplace(sizeColour_.inbound, sizeColour_.local,
                              common::FieldsOf(tables::kDocumentSizeColour).copied);
    recomputation_.emplace(stock_, costs_, sizeColourStock_);
    Prepare(warehouseCounter_, kWarehouseCounter, true);
    Prepare(salesCounter_, kSalesCounter, true);
    Prepare(localSales_, kLocalSalesDocument);
  }

  // Closes what the walk over the headers does not: the header tables are its own.
  void Close() {
    for (xbase::Query* q : {&warehouseCounter_, &salesCounter_, &localSales_}) q->Close();
    for (Table* t : {&lines_.local, &lines_.inbound, &sizeColour_.local, &sizeColour_.inbound,
                     &stock_, &costs_, &sizeColourStock_})
      t->Close();
    lookups_.Close();
  }

  // The inbound header that is current: type "3" always imported, type "4" unless the
  // company already has it, any other type skipped.
  void ImportCurrent() {
    const std::string type = header_->inTipdo->AsString();
    if (type == kWarehouseDocument) {
      ImportDocument(warehouseCounter_);
    } else if (type == kSalesDocument && !PresentLocally()) {
      ImportDocument(salesCounter_);
    }
  }

 private:
  static Table& OpenedOn(Table& table, std::string_view index) {
    OpenOn(table, index);
    return table;
  }

  bool PresentLocally() {
    localSales_.ParamByName("faareg").SetAsCurrency(header_->inAareg->AsCurrency());
    localSales_.ParamByName("fnumdo").SetAsCurrency(header_->inNumdo->AsCurrency());
    localSales_.ParamByName("fletdo").SetAsString(header_->inLetdo->AsString());
    localSales_.Open();
    const bool found = !localSales_.Eof();
    localSales_.Close();
    return found;
  }

  // The counter's next number, written back to it; 0 when the counter has no record for
  // the business year (none is created).
  std::int32_t NextRegistrationNumber(xbase::Query& counter) {
    std::int32_t number = 0;
    counter.ParamByName("anno").SetAsInteger(year_);
    counter.Open();
    if (!counter.Eof()) {
      counter.First();
      Field& prog = counter.FieldByName("prog");
      number = prog.AsInteger() + 1;
      counter.Edit();
      prog.SetAsInteger(number);
      counter.Post();
    }
    counter.Close();
    return number;
  }

  void ImportDocument(xbase::Query& counter) {
    number_ = 0;
    number_ = NextRegistrationNumber(counter);
    WriteHeader();
    ImportLines();
  }

  void WriteHeader() {
    HeaderFields& h = *header_;
    headers_.local.Append();
    headerCopier_->Copy();
    h.aareg->SetAsInteger(year_);
    h.numre->SetAsInteger(number_);
    // The invoice date parts take the document date parts.
    h.aafat->SetAsCurrency(h.inAadoc->AsCurrency());
    h.mmfat->SetAsCurrency(h.inMmdoc->AsCurrency());
    h.ggfat->SetAsCurrency(h.inGgdoc->AsCurrency());
    // An empty registration date is made from the document date parts.
    const double registered = h.inDatre->AsDateTime();
    h.datre->SetAsDateTime(registered != 0
                               ? registered
                               : DateOfParts(run_.cd, *h.inAadoc, *h.inMmdoc, *h.inGgdoc));
    h.accon->SetAsCurrency(h.inSptrv->AsCurrency());
    h.oktra->SetAsString(common::kFlagTransferred);
    // Composed last, from the local record's own values.
    h.key->SetAsString(
        common::DocumentKey(h.tipdo->AsString(), h.aareg->AsString(), h.numre->AsString()));
    h.clifor->SetAsString(common::DocumentCustomerSupplier(h.tipcf->AsString(), h.clifo->AsString()));
    movementType_ = lookups_.MovementType(h.caudo->AsString());
    h.tipmo->SetAsString(movementType_);
    headers_.local.Post();
  }

  // The inbound lines of the header, by its inbound registration, in table order.
  void ImportLines() {
    const HeaderFields& h = *header_;
    lineFinder_->FindAll({Value::Number(h.inAareg->AsCurrency()),
                          Value::Number(h.inNumre->AsCurrency()), Value::Text(h.inTipdo->AsString())},
                         lineRecords_);
    for (const std::uint32_t recno : lineRecords_) {
      lines_.inbound.GoToRecord(recno);
      WriteLine();
      recomputation_->UpdateForLine(PostedLine());
      ImportSizeColour();
    }
  }

  void WriteLine() {
    LineFields& l = *line_;
    lines_.local.Append();
    lineCopier_->Copy();
    l.aareg->SetAsCurrency(static_cast<xbase::Currency>(year_) * xbase::kCurrencyScale);
    l.numre->SetAsInteger(number_);
    l.desart->SetAsString(
        lookups_.ArticleDescription(l.inGrupp->AsString(), l.inCodar->AsInteger()));
    const std::string tipom = l.inTipom->AsString();
    l.tipom->SetAsString(tipom.empty() ? "N" : tipom);
    l.cstme->SetAsCurrency(l.inOrdri->AsCurrency());
    l.aggco->SetAsString(" ");
    l.tipmo->SetAsString(movementType_);
    const std::string type = l.tipdo->AsString();
    const std::string& year = lineYear_.Of(*l.aareg, year_);
    const std::string& number = lineNumber_.Of(*l.numre, number_);
    l.key->SetAsString(common::DocumentKey(type, year, number));
    l.keytc->SetAsString(common::DocumentLineArticleKey(
        type, year, number, l.grupp->AsString(), l.codar->AsString(), l.numri->AsString()));
    lines_.local.Post();
  }

  // The stock update's values, taken back from the posted local line and its header.
  LineMovement PostedLine() const {
    const LineFields& l = *line_;
    LineMovement m;
    m.group = l.grupp->AsString();
    m.signs = l.segca->AsString();
    m.date = WholeDays(l.datdo->AsDateTime());
    m.article = l.codar->AsInteger();
    m.deposit = l.codde->AsInteger();
    for (std::size_t i = 0; i < m.lineDiscounts.size(); ++i)
      m.lineDiscounts[i] = l.scor[i]->AsCurrency();
    m.discountAmount = l.scorl->AsCurrency();
    m.headerDiscounts = {header_->scot1->AsCurrency(), header_->scot2->AsCurrency()};
    m.cost = l.costo->AsCurrency();
    m.price = l.prezz->AsCurrency();
    m.quantity = l.qtamo->AsCurrency();
    return m;
  }

  // The line's date goes to the stock update as a calendar date: its whole days.
  static double WholeDays(double serial) { return static_cast<double>(static_cast<std::int64_t>(serial)); }

  // The inbound size/colour records of the current inbound line, in table order.
  void ImportSizeColour() {
    const LineFields& l = *line_;
    sizeColourFinder_->FindAll({Value::Number(l.inAareg->AsCurrency()),
                                Value::Number(l.inNumre->AsCurrency()),
                                Value::Number(l.inNumri->AsCurrency())},
                               sizeColourRecords_);
    if (sizeColourRecords_.empty()) return;
    const std::string signs = l.segca->AsString();
    for (const std::uint32_t recno : sizeColourRecords_) {
      sizeColour_.inbound.GoToRecord(recno);
      WriteSizeColour();
      const SizeColourFields& m = *sizeColourRecord_;
      recomputation_->UpdateForSizeColour({m.grupp->AsString(), signs, m.codar->AsInteger(),
                                           m.codde->AsInteger(), m.rifri->AsInteger(),
                                           m.rifco->AsInteger(), m.qtamo->AsCurrency()});
    }
  }

  void WriteSizeColour() {
    SizeColourFields& m = *sizeColourRecord_;
    sizeColour_.local.Append();
    sizeColourCopier_->Copy();
    m.aareg->SetAsInteger(year_);
    m.numre->SetAsInteger(number_);
    const std::string type = m.tipdo->AsString(), row = m.numri->AsString();
    const std::string& year = sizeColourYear_.Of(*m.aareg, year_);
    const std::string& number = sizeColourNumber_.Of(*m.numre, number_);
    m.key->SetAsString(common::SizeColourRecordKey(type, year, number, row, m.rifri->AsString(),
                                                   m.rifco->AsString()));
    m.keytc->SetAsString(common::SizeColourRecordArticleKey(type, year, number, m.grupp->AsString(),
                                                            m.codar->AsString(), row));
    sizeColour_.local.Post();
  }

  RunContext& run_;
  const std::int32_t year_;
  std::int32_t number_ = 0;   // the registration number of the document being imported
  std::string movementType_;  // the `ftipmo` of its header, which its lines take
  TablePair headers_, lines_, sizeColour_;
  Table& stock_;
  Table& costs_;
  Table& sizeColourStock_;
  Lookups lookups_;
  xbase::Query warehouseCounter_, salesCounter_, localSales_;
  std::optional<HeaderFields> header_;
  std::optional<LineFields> line_;
  std::optional<SizeColourFields> sizeColourRecord_;
  std::optional<common::FieldCopier> headerCopier_, lineCopier_, sizeColourCopier_;
  std::optional<StockRecomputation> recomputation_;
  std::optional<xbase::EqualityFinder> lineFinder_, sizeColourFinder_;
  TextOfWritten lineYear_, lineNumber_, sizeColourYear_, sizeColourNumber_;
  // The inbound records of the header and of the line being imported.
  std::vector<std::uint32_t> lineRecords_, sizeColourRecords_;
};

}  // namespace

void ImportDocuments(RunContext& run) {
  const std::int32_t year = BusinessYear(run.data);
  const TablePair headers = PairOf(run.data, tables::kDocumentHeaders);
  std::optional<DocumentImport> import;
  // The local headers are only appended to: no index. The inbound headers stay open.
  ImportRecords(run, {headers.local, "", headers.inbound, CloseAfter::kLocal}, [&] {
    if (!import) import.emplace(run, year);
    import->ImportCurrent();
  });
  if (import) import->Close();
}

}  // namespace receiver
