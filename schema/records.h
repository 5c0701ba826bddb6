#pragma once
// Filling one record of each exchanged table from the drawn company. The same record
// goes into the local table or into an inbound staging table; only the local copy
// carries the composed key fields and the transfer flags, which the staging tables of
// the AS/400 leave empty.
#include <string_view>

#include "schema/company_model.h"
#include "schema/generator_support.h"

namespace schema::gen {

enum class Copy { kLocal, kInbound };

void PartyRecord(Writer& w, const Party& p, Copy copy);
void AddressRecord(Writer& w, const Party& p, int address, Copy copy);
void NoteRecord(Writer& w, const Party& p, int address, std::string_view kind, std::string_view text,
                Copy copy);
void ArticleRecord(Writer& w, const Article& a, int year, Copy copy);
void BarcodeRecord(Writer& w, const Article& a, std::string_view type, std::string_view code,
                   Copy copy);
void PriceListRecord(Writer& w, const Article& a, int list, Copy copy);
void CostRecord(Writer& w, const Article& a, std::string_view deposit, Copy copy);
void StockRecord(Writer& w, const Article& a, int deposit, int year, Copy copy);
void SizeColourStockRecord(Writer& w, const Article& a, int deposit, int row, int column,
                           Copy copy);

// The tables of one kind of document: headers, lines, size/colour rows.
struct DocumentWriters {
  Writer& headers;
  Writer& lines;
  Writer& sizeColour;
};
// A document with its lines and their size/colour rows, registered under `year` and
// `registration`.
void DocumentRecords(DocumentWriters w, const Company& c, const Document& d, int year,
                     int registration, Copy copy);
// An order with its lines and size/colour rows (local only).
void OrderRecords(DocumentWriters w, const Company& c, const Document& d);

// The invoice summary of a sales document with its VAT-rate and due-date rows; the year
// is written as given (four digits locally, two from the AS/400).
struct SummaryWriters {
  Writer& invoices;
  Writer& vatRates;
  Writer& dueDates;
};
void SummaryRecords(SummaryWriters w, const Company& c, const Document& d, int year, Copy copy);

void CustomerSummaryRecord(Writer& w, const Party& p, int year, std::int64_t balance, Copy copy);
// A last price of an article for a customer, dated day/month/year as given (the AS/400
// may send impossible dates).
void LastPriceRecord(Writer& w, const Party& p, const Article& a, int year, int month, int day,
                     int registration);

}  // namespace schema::gen
