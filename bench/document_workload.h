#pragma once
// The documents the document benchmarks move: a company of a few customers and suppliers
// and many articles (one in ten by size and colour), and documents of ten lines each,
// the tenth of an article by size and colour, so that 100,000 documents carry 1,000,000
// lines and 300,000 size/colour rows.
#include <string>

#include "schema/company_model.h"

namespace tessaron::bench {

inline constexpr int kLinesPerDocument = 10;
// One line in ten is of an article managed by size and colour, which carries
// schema::gen::kSizeRows size/colour rows.
inline constexpr int kSizeColourLineEvery = 10;

struct Size {
  long documents;
  long articles;
};

// The company the documents refer to, its business year `year`.
schema::gen::Company DrawCompany(const Size& size, int year);

// Document i of a copy, registered as `number`, flagged "X": ten lines, the tenth of an
// article by size and colour.
schema::gen::Document DocumentOf(const schema::gen::Company& c, long i, std::string type,
                                 int number);

}  // namespace tessaron::bench
