#pragma once
// Fills a company database made by CreateCompany with a plausible company, scalable by
// one factor from a few hundred records (scale 1) to millions: customers and suppliers
// with addresses and notes, articles with barcodes, price lists, costs and stock (some
// by size and colour), warehouse and sales documents with lines and size/colour rows,
// invoice summaries with VAT-rate and due-date rows, code tables, orders, year-99
// archive documents, local records flagged "A" or "R" for sending, and an inbound
// delivery of each kind (TADIMA00 included). The same seed and scale give the same data.
#include <cstdint>
#include <string>

#include "schema/generator_support.h"
#include "xbase/session.h"

namespace schema {

// The largest scale: 60 articles a unit keep every article code within the nine digits
// its barcode holds, and every code and count within an int.
inline constexpr int kMaxScale = 10000000;

struct GeneratorOptions {
  std::uint64_t seed = 1;
  int scale = 1;            // 1 to kMaxScale
  int businessYear = 2024;  // as given to CreateCompany
};

// Records written per table.
using RecordCounts = gen::Counts;

// Everything below, into the aliases of `session`.
RecordCounts FillCompany(xbase::Session& session, const GeneratorOptions& options);

// The local company data (alias KRV6DITTA and the common aliases), code tables included.
RecordCounts FillLocal(xbase::Session& session, const GeneratorOptions& options);
// One delivery from the AS/400 of each kind into the inbound staging alias.
RecordCounts FillInbound(xbase::Session& session, const GeneratorOptions& options);

// The demo company: CreateCompany and FillCompany under `root`, TAB_PAR switched to
// unpack TADIMA00, a complete year-99 archive, and a received archive "dati.zip" for the
// run to delete. Returns the
// aliases file; `counts`, when given, receives the records written.
std::string MakeDemoCompany(const std::string& root, const GeneratorOptions& options = {},
                            RecordCounts* counts = nullptr);

}  // namespace schema
