/*
 * Builds a company and its documents from indices alone, with no random draw, so equal arguments
 * give equal data. DocumentOf refers to parties and articles by their position in the vectors
 * DrawCompany filled, not by code, which is one higher.
 */
#include "bench/document_workload.h"

#include <iterator>
#include <string>
#include <string_view>

#include "xbase/currency.h"

namespace tessaron::bench {
namespace {

// The movement signs the lines take in turn.
constexpr std::string_view kSigns[] = {"+01+C+.+..A+", "-05-S.+...V+", "-02-S..-..A-",
                                       "+05+C.-...V-", " 03+C", ""};

}  // namespace

schema::gen::Company DrawCompany(const Size& size, int year) {
  schema::gen::Company c;
  c.year = year;
  for (int i = 1; i <= 200; ++i) {
    schema::gen::Party p;
    p.type = i % 4 ? "1" : "2";
    p.code = i;
    p.name = "Cliente " + std::to_string(i);
    p.payment = "R30";
    c.parties.push_back(p);
  }
  for (long i = 1; i <= size.articles; ++i) {
    schema::gen::Article a;
    a.group = i % 3 == 0 ? "TS" : i % 3 == 1 ? "A" : "B";
    a.code = i;
    a.description = "Articolo " + std::to_string(i);
    a.unit = "PZ";
    a.sizeColourTable = i % kSizeColourLineEvery == 0 ? "TG01" : "";
    a.ean = std::to_string(8000000000000 + i);
    a.cost = (5 + i % 70) * xbase::kCurrencyScale + 2500;
    a.price = a.cost * 2;
    a.deposits = 1 + static_cast<int>(i % 2);
    c.articles.push_back(a);
  }
  return c;
}

schema::gen::Document DocumentOf(const schema::gen::Company& c, long i, std::string type,
                                 int number) {
  schema::gen::Document d;
  d.type = std::move(type);
  d.number = number;
  d.documentNumber = static_cast<int>(100 + i);
  d.letter = i % 3 == 0 ? "A" : i % 3 == 1 ? "B" : "";
  d.party = static_cast<std::size_t>(i % static_cast<long>(c.parties.size()));
  d.month = static_cast<int>(1 + i % 12);
  // Stopping at day 28 keeps the date valid in every month, February included.
  d.day = static_cast<int>(1 + i % 28);
  d.reason = d.type == "3" ? "M01" : "V01";
  d.flag = "X";
  const long articles = static_cast<long>(c.articles.size());
  for (int k = 0; k < kLinesPerDocument; ++k) {
    schema::gen::Line l;
    // Articles at positions 9, 19, 29 ... are by size and colour (codes 10, 20, 30 ...).
    long at = (i * kLinesPerDocument + k) * 7919 % articles;
    const bool sized = k == kLinesPerDocument - 1;
    if (sized) {
      // Moves to the sized article of the same block of ten. With 1,000 articles, document 0 has
      // its last line at 9 * 7919 % 1000 = 271, which becomes 279, the article of code 280.
      at = at - at % kSizeColourLineEvery + kSizeColourLineEvery - 1;
      // A last block of fewer than ten has no sized article, so the line takes the one before:
      // with 25 articles, 22 becomes 29 and then 19. This needs at least ten articles.
      if (at >= articles) at -= kSizeColourLineEvery;
    } else if (at % kSizeColourLineEvery == kSizeColourLineEvery - 1) {
      // Steps off a sized article, so the first nine lines stay plain: 919 becomes 918.
      --at;
    }
    l.article = static_cast<std::size_t>(at);
    l.quantity = (1 + (i + k) % 20) * xbase::kCurrencyScale;
    l.signs = kSigns[static_cast<std::size_t>(i + k) % std::size(kSigns)];
    d.lines.push_back(l);
  }
  return d;
}

}  // namespace tessaron::bench
