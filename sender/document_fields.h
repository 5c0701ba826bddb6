#pragma once
// What the document export writes into the staging MFFBTE00, MFFBDE00 and MFFBTC00: the
// document import's field lists read the other way (export_fields.h), and the fields the
// export writes otherwise, as data. The steps that compute a value (the date parts of a
// line, its movement signs, `dnumpe`) are the export's own (document_export.cpp).
#include <string_view>
#include <vector>

#include "common/table_fields.h"

namespace sender::documents {

// A text field sent empty when the local value is `value`: the AS/400 takes an empty
// field where the company writes "." or "0" for none.
struct EmptiedText {
  std::string_view field;
  std::string_view value;
};

// An invoice date part sent as its own value unless that value, taken to the nearest
// whole number, is zero; then as the document date part `fallback`.
struct PartOrDocumentPart {
  std::string_view field;
  std::string_view fallback;
};

struct HeaderFields {
  std::vector<common::CrossedField> writes;  // staged before the lines, `faccon` from `fsptrv`
  std::vector<EmptiedText> emptied;
  std::vector<PartOrDocumentPart> invoiceDate;
  // The second update of the staging header, after its lines: the totals, and the
  // second totals taken from them whatever the local second totals hold.
  std::vector<common::CrossedField> totals;
};

struct LineFields {
  std::vector<common::CrossedField> writes;     // `dcstme` from `dordri`
  std::vector<EmptiedText> emptied;             // in both passes
  std::vector<EmptiedText> emptiedCurrentPass;  // the year-99 pass sends these unchanged
};

const HeaderFields& Header();
const LineFields& Line();
// The size/colour rows are sent whole, `maareg` and `mnumre` included.
const std::vector<common::CrossedField>& SizeColourRow();

}  // namespace sender::documents
