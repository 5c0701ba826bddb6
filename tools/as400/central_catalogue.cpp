#include "tools/as400/central_catalogue.h"

#include "common/keys.h"
#include "tools/as400/central_files.h"
#include "xbase/table.h"

namespace as400 {
namespace {

namespace gen = schema::gen;

// Calls `visit` on every record of a central table.
template <typename Visit>
void ForEach(xbase::Session& s, std::string_view table, Visit visit) {
  xbase::Table t(s);
  OpenTable(t, kCentralAlias, table);
  for (t.First(); !t.Eof(); t.Next()) visit(t);
}

std::string Text(xbase::Table& t, std::string_view f) { return t.FieldByName(f).AsString(); }
std::int64_t Whole(xbase::Table& t, std::string_view f) {
  return t.FieldByName(f).AsCurrency() / xbase::kCurrencyScale;
}
xbase::Currency Price(xbase::Table& t, std::string_view f) {
  return xbase::CurrencyFromDouble(t.FieldByName(f).AsFloat()).value_or(0);
}

}  // namespace

CentralCatalogue ReadCatalogue(xbase::Session& s) {
  CentralCatalogue c;
  ForEach(s, "MFANCF00", [&](xbase::Table& t) {
    gen::Party p;
    p.type = Text(t, "atipcf");
    p.code = Whole(t, "acodcf");
    p.name = Text(t, "aragso");
    p.street = Text(t, "aindir");
    p.town = Text(t, "alocal");
    p.province = Text(t, "aprovi");
    p.postcode = Text(t, "acap");
    p.vatNumber = Text(t, "apariv");
    p.phone = Text(t, "anute1");
    p.payment = Text(t, "acopag");
    c.partyByKey[common::CustomerKey(p.type, std::to_string(p.code))] = c.parties.size();
    c.parties.push_back(std::move(p));
  });
  ForEach(s, "MFARTI00", [&](xbase::Table& t) {
    gen::Article a;
    a.group = Text(t, "agrupp");
    a.code = Whole(t, "acodar");
    a.description = Text(t, "adesar");
    a.unit = Text(t, "aunmve");
    a.sizeColourTable = Text(t, "atagco");
    c.articleByKey[common::ArticleKey(a.group, std::to_string(a.code))] = c.articles.size();
    c.articles.push_back(std::move(a));
  });
  auto article = [&](xbase::Table& t, std::string_view group,
                     std::string_view code) -> gen::Article* {
    auto it = c.articleByKey.find(common::ArticleKey(Text(t, group), Text(t, code)));
    return it == c.articleByKey.end() ? nullptr : &c.articles[it->second];
  };
  ForEach(s, "MFARLI00", [&](xbase::Table& t) {
    gen::Article* a = article(t, "lgrupp", "lcodar");
    if (!a || t.FieldByName("lcodli").AsInteger() != 1) return;
    a->price = Price(t, "llisti");
    a->cost = Price(t, "lcosto");
  });
  ForEach(s, "MFARCO00", [&](xbase::Table& t) {
    if (gen::Article* a = article(t, "sgrupp", "scodar"))
      a->cost = t.FieldByName("scufia").AsCurrency();
  });
  ForEach(s, "MFARBC00", [&](xbase::Table& t) {
    gen::Article* a = article(t, "bgrupp", "bcodar");
    if (a && a->ean.empty() && Text(t, "btipre") == "B") a->ean = Text(t, "bbarco");
  });
  return c;
}

}  // namespace as400
