#pragma once
// Composed keys: the texts the programs search on the local tables' unique indexes and
// store in the key fields (`key_U`, `Key_U`, `keyb`, `InvMag`, `KEYTC` ...). Every key is
// built the same way for the search and for the stored field, so a record an import
// appends is the record the next import finds.
//
// Arguments are field values as read: text fields as text, numeric fields read as text
// (their shortest decimal form, so 45 reads "45"), except the parts a key writes as an
// integer, which take the integer. Padding only lengthens: a part longer than its width
// is used whole, and no key building can fail.
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

// Key parts.
std::string Group2(std::string_view group);  // group code, blanks on the left to 2
std::string Code6(std::string_view code);    // numeric code as text, zeros on the left to 6
std::string Ref2(std::string_view ref);      // numeric reference as text, zeros to 2

// Customer key (MFANCF00 `key_u`): `atipcf`, `acodcf` as Code6.
std::string CustomerKey(std::string_view atipcf, std::string_view acodcf);
// Shipping-address key (MFINSP00 `key_u`): `itipcf`, `icodcf` and `icospe` as Code6.
std::string ShippingAddressKey(std::string_view itipcf, std::string_view icodcf,
                               std::string_view icospe);
// Note key (MFANNO00 `Key_U`): "C", `itiacf` as Group2, `icodcf` and `icospe` as Code6.
std::string NoteKey(std::string_view itiacf, std::string_view icodcf,
                    std::string_view icospe);
// Article key (MFARTI00 `key_u`, and the `InvMag` of the article's price lists, costs
// and stock): group as Group2, article code as Code6.
std::string ArticleKey(std::string_view group, std::string_view code);
// Barcode key (MFARBC00 `keyb`): `btipre` then `bbarco`, unpadded.
std::string BarcodeKey(std::string_view btipre, std::string_view bbarco);
// Barcode record key (MFARBC00 field `key_u`): `bgrupp` Group2, `bcodar` Code6, `btipre`,
// `bcopri`.
std::string BarcodeRecordKey(std::string_view bgrupp, std::string_view bcodar,
                             std::string_view btipre, std::string_view bcopri);
// Price-list article key (MFARLI00 `keyart`): article key, "-", `lcodli` in decimal.
std::string PriceListArticleKey(std::string_view lgrupp, std::string_view lcodar,
                                std::int64_t lcodli);
// Price-list key (MFARLI00 `key_u`): article key, "-", `lcodli` in decimal, `ltipcf`,
// `lcftab`.
std::string PriceListKey(std::string_view lgrupp, std::string_view lcodar,
                         std::int64_t lcodli, std::string_view ltipcf,
                         std::string_view lcftab);
// MFARLI00 `keyforart`: the price-list key followed by `lcopri`.
std::string PriceListKeyForArticle(std::string_view lgrupp, std::string_view lcodar,
                                   std::int64_t lcodli, std::string_view ltipcf,
                                   std::string_view lcftab, std::string_view lcopri);
// Cost key (MFARCO00 `key_u`): `sgrupp` Group2, `scodar` Code6, `stipde`. The local cost
// record of an article always carries `stipde` "0" (kCostDeposit).
inline constexpr std::string_view kCostDeposit = "0";
std::string CostKey(std::string_view sgrupp, std::string_view scodar,
                    std::string_view stipde = kCostDeposit);
// Stock key (MFARSA00 `key_u`): `sgrupp` Group2, `scodar` Code6, `scodde` Ref2.
std::string StockKey(std::string_view sgrupp, std::string_view scodar,
                     std::string_view scodde);
// Size/colour stock key (MFARST00 `key_u`): `tgrupp` Group2, `tcodar` Code6, then
// `tcodde`, `trifri` and `trifco` each as Ref2.
std::string SizeColourStockKey(std::string_view tgrupp, std::string_view tcodar,
                               std::string_view tcodde, std::string_view trifri,
                               std::string_view trifco);

// Document header key (MFFBTE00 `key_U`, and the `KEY_U` of every line of the
// document): document type, registration year zero-padded to 4, registration number
// zero-padded to 6.
std::string DocumentKey(std::string_view tipdo, std::string_view aareg,
                        std::string_view numre);
// Document line `KEYTC` (MFFBDE00): the document key, `dgrupp` Group2, `dcodar` Code6,
// `dnumri` zero-padded to 4.
std::string DocumentLineArticleKey(std::string_view dtipdo, std::string_view daareg,
                                   std::string_view dnumre, std::string_view dgrupp,
                                   std::string_view dcodar, std::string_view dnumri);
// Size/colour record `key_u` (MFFBTC00): `mtipdo`, `maareg` (4), `mnumre` (6), `mnumri`
// (4), `mrifri` (2), `mrifco` (2), all zero-padded.
std::string SizeColourRecordKey(std::string_view mtipdo, std::string_view maareg,
                                std::string_view mnumre, std::string_view mnumri,
                                std::string_view mrifri, std::string_view mrifco);
// Size/colour record `KEYTC` (MFFBTC00): `mtipdo`, `maareg` (4), `mnumre` (6), `mgrupp`
// Group2, `mcodar` Code6, `mnumri` (4).
std::string SizeColourRecordArticleKey(std::string_view mtipdo, std::string_view maareg,
                                       std::string_view mnumre, std::string_view mgrupp,
                                       std::string_view mcodar, std::string_view mnumri);
// Document header `clifor`: `ftipcf` then `fclifo` as Code6.
std::string DocumentCustomerSupplier(std::string_view ftipcf, std::string_view fclifo);

// Invoice summary key (MFRIFA00 `key_u`, also the sender's summary key): year
// zero-padded to 4, `tnumdo` zero-padded to 6, `tletdo` and `tidedo` as they are.
std::string InvoiceSummaryKey(std::string_view taareg, std::string_view tnumdo,
                              std::string_view tletdo, std::string_view tidedo);
// VAT-rate row key (MFRIAL00 `key_u`): year (4), `inumdo` (6) zero-padded, `iletdo`
// blank-padded to 1, `iidedo` blank-padded to 2.
std::string VatRateKey(std::string_view iaareg, std::string_view inumdo,
                       std::string_view iletdo, std::string_view iidedo);
// Due-date row key (MFRISC00 `key_u`): as the VAT-rate key, then `bnumra` blank-padded
// to 2.
std::string DueDateKey(std::string_view baareg, std::string_view bnumdo,
                       std::string_view bletdo, std::string_view bidedo,
                       std::string_view bnumra);
// Customer/supplier summary key (MFRICF00 `key_U`): year zero-padded to 4, `ctipcf`,
// `cclifo` zero-padded to 6, `ccodfi`.
std::string CustomerSummaryKey(std::string_view caareg, std::string_view ctipcf,
                               std::string_view cclifo, std::string_view ccodfi);
// Bank key (TAB_BAN `Key_Ban`): `ABI` and `CAB`, each zero-padded to 5.
std::string BankKey(std::string_view abi, std::string_view cab);

}  // namespace common
