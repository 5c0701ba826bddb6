#pragma once
// The plausible company the generator writes, drawn in memory first from a seed and a
// scale, so that the local tables and the inbound delivery refer to the same customers,
// articles and documents.
#include <cstdint>
#include <string>
#include <vector>

namespace schema::gen {

struct Party {            // a customer (type "1") or supplier (type "2")
  std::string type;
  std::int64_t code = 0;
  std::string name, street, town, province, postcode, vatNumber, phone, payment;
  int addresses = 0;      // shipping addresses 1..addresses
  int notes = 0;          // notes of kind "C"
  bool toSend = false;    // flagged "A"
};

struct Article {
  std::string group;
  std::int64_t code = 0;
  std::string description, unit, sizeColourTable;  // table code when managed by size and colour
  std::string ean;                                 // thirteen-digit barcode
  std::int64_t price = 0, cost = 0;                // fixed-point
  int deposits = 1;
  bool toSend = false;
};

struct Line {
  std::size_t article = 0;  // index into Company::articles
  std::int64_t quantity = 0;  // fixed-point
  std::string signs;          // movement-sign text
};

struct Document {
  std::string type;         // "3" warehouse movement, "4" sales document
  int number = 0;           // registration number in the business year
  int documentNumber = 0;
  std::string letter;
  std::size_t party = 0;    // index into Company::parties
  int month = 1, day = 1;
  std::string reason;       // TAB_DOC code
  std::string flag;         // "A", "R" or "X"
  bool transferData = true; // fdetra, fcatra and ffitra filled
  std::vector<Line> lines;
};

struct Company {
  int year = 2024;
  std::vector<Party> parties;
  std::vector<Article> articles;
  std::vector<Document> documents;
  std::vector<Document> orders;
};

// Sizes and colours of the size/colour table the articles use.
inline constexpr int kSizeRows = 3;
inline constexpr int kColourColumns = 2;

Company DrawCompany(std::uint64_t seed, int scale, int year);

}  // namespace schema::gen
