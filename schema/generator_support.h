#pragma once
// What the company generator's parts share: a seeded pseudo-random source, a writer
// that appends records to a table of an alias by field name, and word pools for
// plausible names and places.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/catalogue.h"
#include "xbase/currency.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace schema::gen {

// SplitMix64: the same seed gives the same company on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next();
  // A whole number in [low, high].
  std::int64_t Between(std::int64_t low, std::int64_t high);
  // True with probability percent / 100.
  bool Chance(int percent) { return Between(0, 99) < percent; }
  // One of the words of a pool.
  template <std::size_t N>
  std::string_view Pick(const std::string_view (&pool)[N]) {
    return pool[static_cast<std::size_t>(Between(0, N - 1))];
  }
  // An amount with four decimals in [low, high] whole units, with `decimals` places used.
  xbase::Currency Amount(std::int64_t low, std::int64_t high, int decimals = 2);
  // A string of `n` decimal digits.
  std::string Digits(int n);

 private:
  std::uint64_t state_;
};

// Records written per table, summed over the aliases.
using Counts = std::map<std::string, std::uint64_t>;

// Appends records to one table of one alias; fields are set by name with the kind the
// programs read them with.
class Writer {
 public:
  Writer(xbase::Session& session, common::Alias alias, std::string_view table, Counts& counts);
  // The same on a table of the catalogue kept under an alias of another name (a stand-in's
  // own directory of product tables).
  Writer(xbase::Session& session, std::string_view alias, std::string_view table, Counts& counts);
  ~Writer();
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  Writer& Begin();  // starts a new record
  Writer& Text(std::string_view field, std::string_view value);
  Writer& Money(std::string_view field, xbase::Currency value);
  Writer& Whole(std::string_view field, std::int64_t value);  // a whole number, any numeric field
  Writer& Int(std::string_view field, std::int32_t value);
  Writer& Float(std::string_view field, double value);
  Writer& Date(std::string_view field, double serial);
  void Post();

 private:
  xbase::Field& F(std::string_view field);

  xbase::Table table_;
  std::map<std::string, xbase::Field*, std::less<>> fields_;
  // The fields in the order the record before named them, and the place of the next one.
  std::vector<std::pair<std::string, xbase::Field*>> order_;
  std::size_t next_ = 0;
  std::uint64_t& count_;
};

inline constexpr std::string_view kSurnames[] = {
    "Rossi", "Bianchi", "Ferrari", "Esposito", "Romano", "Colombo", "Ricci", "Marino",
    "Greco", "Bruno", "Gallo", "Conti", "De Luca", "Mancini", "Costa", "Giordano",
    "Rizzo", "Lombardi", "Moretti", "Barbieri"};
inline constexpr std::string_view kCompanyForms[] = {"S.p.A.", "S.r.l.", "S.n.c.", "& C.",
                                                     "S.a.s."};
inline constexpr std::string_view kTrades[] = {"Tessuti", "Abbigliamento", "Calzature",
                                               "Confezioni", "Maglieria", "Pelletteria",
                                               "Filati", "Moda"};
inline constexpr std::string_view kStreets[] = {"Via Roma", "Corso Italia", "Via Garibaldi",
                                                "Via Mazzini", "Piazza Duomo", "Via Verdi",
                                                "Viale Europa", "Via Dante"};
struct Town {
  std::string_view name, province, postcode;
};
inline constexpr Town kTowns[] = {
    {"Milano", "MI", "20121"}, {"Torino", "TO", "10121"},  {"Bologna", "BO", "40121"},
    {"Firenze", "FI", "50122"}, {"Prato", "PO", "59100"},  {"Como", "CO", "22100"},
    {"Biella", "BI", "13900"},  {"Treviso", "TV", "31100"}, {"Napoli", "NA", "80121"},
    {"Bari", "BA", "70121"}};
inline constexpr std::string_view kGoods[] = {"Camicia", "Pantalone", "Giacca", "Maglione",
                                              "Gonna", "Cappotto", "Sciarpa", "Cravatta",
                                              "Polo", "Felpa", "Abito", "Gilet"};
inline constexpr std::string_view kMaterials[] = {"cotone", "lana", "seta", "lino", "cashmere",
                                                  "viscosa", "jeans", "velluto"};

}  // namespace schema::gen
