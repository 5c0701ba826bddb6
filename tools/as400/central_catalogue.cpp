/*
 * Builds the catalogue from five central tables, each read once from first to last record.
 * Customers and articles come first; the article pass also fills articleByKey, through which the
 * price, cost and barcode passes find the article a row belongs to. Rows of those three tables
 * that match no article are passed over. The cost pass has to follow the price pass, because both
 * set an article's cost and the later one is meant to stand.
 */
#include "tools/as400/central_catalogue.h"

#include "common/keys.h"
#include "tools/as400/central_files.h"
#include "xbase/table.h"

namespace as400 {
namespace {

namespace gen = schema::gen;

// AsCurrency gives the value times kCurrencyScale as an integer, so the division returns the whole
// number and cuts off any fraction.
std::int64_t Whole(const xbase::Field& f) { return f.AsCurrency() / xbase::kCurrencyScale; }
// A value that CurrencyFromDouble cannot turn into a currency amount counts as 0.
xbase::Currency Price(const xbase::Field& f) {
  return xbase::CurrencyFromDouble(f.AsFloat()).value_or(0);
}

// One pass over a central table, its fields looked up once.
class Scan {
 public:
  Scan(xbase::Session& s, std::string_view table) : t_(s) { OpenTable(t_, kCentralAlias, table); }
  xbase::Field& operator[](std::string_view field) { return t_.FieldByName(field); }
  template <typename Visit>
  void ForEach(Visit visit) {
    // `visit` gets no argument: the field references the caller took beforehand show the record
    // the table stands on.
    for (t_.First(); !t_.Eof(); t_.Next()) visit();
  }

 private:
  xbase::Table t_;
};

}  // namespace

CentralCatalogue ReadCatalogue(xbase::Session& s) {
  CentralCatalogue c;
  {
    Scan t(s, "MFANCF00");
    xbase::Field &type = t["atipcf"], &code = t["acodcf"], &name = t["aragso"],
                 &street = t["aindir"], &town = t["alocal"], &province = t["aprovi"],
                 &postcode = t["acap"], &vat = t["apariv"], &phone = t["anute1"],
                 &payment = t["acopag"];
    t.ForEach([&] {
      gen::Party p;
      p.type = type.AsString();
      p.code = Whole(code);
      p.name = name.AsString();
      p.street = street.AsString();
      p.town = town.AsString();
      p.province = province.AsString();
      p.postcode = postcode.AsString();
      p.vatNumber = vat.AsString();
      p.phone = phone.AsString();
      p.payment = payment.AsString();
      c.parties.push_back(std::move(p));
    });
  }
  {
    Scan t(s, "MFARTI00");
    xbase::Field &group = t["agrupp"], &code = t["acodar"], &description = t["adesar"],
                 &unit = t["aunmve"], &sizeColour = t["atagco"];
    t.ForEach([&] {
      gen::Article a;
      a.group = group.AsString();
      a.code = Whole(code);
      a.description = description.AsString();
      a.unit = unit.AsString();
      a.sizeColourTable = sizeColour.AsString();
      // The size before push_back is the index the article is about to get. If a key comes twice,
      // both articles stay in the vector and the map points to the later one.
      c.articleByKey[common::ArticleKey(a.group, std::to_string(a.code))] = c.articles.size();
      c.articles.push_back(std::move(a));
    });
  }
  // The pointer goes into c.articles, so it holds only while nothing more is added there; the
  // passes below only change articles in place.
  auto article = [&](const xbase::Field& group, const xbase::Field& code) -> gen::Article* {
    auto it = c.articleByKey.find(common::ArticleKey(group.AsString(), code.AsString()));
    return it == c.articleByKey.end() ? nullptr : &c.articles[it->second];
  };
  {
    Scan t(s, "MFARLI00");
    xbase::Field &group = t["lgrupp"], &code = t["lcodar"], &list = t["lcodli"],
                 &price = t["llisti"], &cost = t["lcosto"];
    t.ForEach([&] {
      gen::Article* a = article(group, code);
      if (!a || list.AsInteger() != 1) return;
      a->price = Price(price);
      a->cost = Price(cost);
    });
  }
  {
    Scan t(s, "MFARCO00");
    xbase::Field &group = t["sgrupp"], &code = t["scodar"], &cost = t["scufia"];
    t.ForEach([&] {
      // Replaces the cost taken from price list 1, even by a zero; an article without a record
      // here keeps the list's cost.
      if (gen::Article* a = article(group, code)) a->cost = cost.AsCurrency();
    });
  }
  {
    Scan t(s, "MFARBC00");
    xbase::Field &group = t["bgrupp"], &code = t["bcodar"], &kind = t["btipre"],
                 &barcode = t["bbarco"];
    t.ForEach([&] {
      gen::Article* a = article(group, code);
      // The first barcode of kind "B" wins: once ean is filled, later rows of the article are
      // ignored.
      if (a && a->ean.empty() && kind.AsString() == "B") a->ean = barcode.AsString();
    });
  }
  return c;
}

}  // namespace as400
