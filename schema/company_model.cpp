#include "schema/company_model.h"

#include <stdexcept>

#include "schema/company_generator.h"
#include "schema/generator_support.h"

namespace schema::gen {
namespace {

constexpr std::string_view kGroups[] = {"A", "B", "TS"};
constexpr std::string_view kPayments[] = {"R30", "R60", "RB", "BB"};
constexpr std::string_view kLetters[] = {"A", "B", ""};

// Movement signs of warehouse loads and of sales: stock, progressive slot, last load or
// unload, value of loads or unloads, purchase totals, size/colour purchases or sales.
constexpr std::string_view kLoadSigns = "+01+C+.+..A+";
constexpr std::string_view kSaleSigns = "-05-S.+...V+";

Party DrawParty(Random& r, std::string type, std::int64_t code) {
  Party p;
  p.type = std::move(type);
  p.code = code;
  p.name = std::string(r.Pick(kTrades)) + " " + std::string(r.Pick(kSurnames)) + " " +
           std::string(r.Pick(kCompanyForms));
  p.street = std::string(r.Pick(kStreets)) + ", " + std::to_string(r.Between(1, 180));
  const Town& town = kTowns[static_cast<std::size_t>(r.Between(0, std::size(kTowns) - 1))];
  p.town = town.name;
  p.province = town.province;
  p.postcode = town.postcode;
  p.vatNumber = r.Digits(11);
  p.phone = std::string("0").append(r.Digits(9));
  p.payment = r.Pick(kPayments);
  p.addresses = static_cast<int>(r.Between(0, 2));
  p.notes = static_cast<int>(r.Between(0, 1));
  p.toSend = r.Chance(25);
  return p;
}

Document DrawDocument(Random& r, const Company& c, std::string type, int number) {
  Document d;
  d.type = std::move(type);
  d.number = number;
  d.documentNumber = 100 + number;
  d.letter = d.type == "4" ? std::string(r.Pick(kLetters)) : "";
  d.party = static_cast<std::size_t>(r.Between(0, static_cast<std::int64_t>(c.parties.size()) - 1));
  d.month = static_cast<int>(r.Between(1, 12));
  d.day = static_cast<int>(r.Between(1, 28));
  d.reason = d.type == "3" ? "M01" : "V01";
  d.transferData = !r.Chance(10);
  const int lines = static_cast<int>(r.Between(1, 4));
  for (int i = 0; i < lines; ++i) {
    Line l;
    l.article = static_cast<std::size_t>(r.Between(0, static_cast<std::int64_t>(c.articles.size()) - 1));
    l.quantity = r.Between(1, 20) * xbase::kCurrencyScale;
    l.signs = d.type == "3" ? kLoadSigns : kSaleSigns;
    d.lines.push_back(l);
  }
  return d;
}

}  // namespace

Company DrawCompany(std::uint64_t seed, int scale, int year) {
  // Every count below is a multiple of the scale, and every code grows with it.
  if (scale < 1 || scale > kMaxScale)
    throw std::invalid_argument("scale " + std::to_string(scale) + " is outside 1 to " +
                                std::to_string(kMaxScale));
  Random r(seed);
  Company c;
  c.year = year;
  // Customers and suppliers; every tenth code has seven digits, as real codes may.
  for (int i = 1; i <= 40 * scale; ++i)
    c.parties.push_back(DrawParty(r, "1", i % 10 == 0 ? 1000000 + i : i));
  for (int i = 1; i <= 10 * scale; ++i)
    c.parties.push_back(DrawParty(r, "2", 500000 + i));
  // Articles; every fifth is managed by size and colour.
  for (int i = 1; i <= 60 * scale; ++i) {
    Article a;
    a.group = kGroups[static_cast<std::size_t>(i % 3)];
    a.code = i;
    a.description = std::string(r.Pick(kGoods)) + " " + std::string(r.Pick(kMaterials));
    a.unit = "PZ";
    a.sizeColourTable = i % 5 == 0 ? "TG01" : "";
    a.ean = std::string("800").append(9 - std::to_string(i).size(), '0') + std::to_string(i) + "7";
    a.cost = r.Amount(5, 80);
    a.price = a.cost * 2 + r.Amount(0, 20);
    a.deposits = static_cast<int>(r.Between(1, 2));
    a.toSend = r.Chance(25);
    c.articles.push_back(a);
  }
  int warehouse = 0, sales = 0;
  for (int i = 0; i < 30 * scale; ++i) {
    const bool isSale = r.Chance(60);
    c.documents.push_back(DrawDocument(r, c, isSale ? "4" : "3", isSale ? ++sales : ++warehouse));
  }
  for (int i = 1; i <= 10 * scale; ++i) c.orders.push_back(DrawDocument(r, c, "O", i));
  // Three in ten documents and orders wait to be sent, one of them flagged "R".
  for (auto* list : {&c.documents, &c.orders})
    for (std::size_t i = 0; i < list->size(); ++i)
      (*list)[i].flag = i % 10 < 2 ? "A" : i % 10 == 2 ? "R" : "X";
  return c;
}

}  // namespace schema::gen
