/*
 * Builds composed key texts by joining field values, most of them padded on the left to a fixed
 * width. Small part builders (Group2, Code6, Ref2) feed ArticleKey and DocumentKey, and the longer
 * keys extend those, so a change to a part or a base key changes every key built on it. No
 * function keeps state, and an empty part still fills its width when it is padded but adds nothing
 * when it is not.
 */
#include "common/keys.h"

#include "common/padding.h"

namespace common {
namespace {

// An empty text becomes all zeros: width 6 gives "000000".
std::string Zeros(std::string_view text, std::size_t width) {
  return PadLeft(text, '0', width);
}
std::string Blanks(std::string_view text, std::size_t width) {
  return PadLeft(text, ' ', width);
}

}  // namespace

// Blanks, not zeros: group "3" becomes a blank and "3", which must match the stored keys exactly.
std::string Group2(std::string_view group) { return Blanks(group, 2); }
std::string Code6(std::string_view code) { return Zeros(code, 6); }
std::string Ref2(std::string_view ref) { return Zeros(ref, 2); }

// The type goes in unpadded, so the code starts right after however many characters it has.
std::string CustomerKey(std::string_view atipcf, std::string_view acodcf) {
  return std::string(atipcf) + Code6(acodcf);
}

std::string ShippingAddressKey(std::string_view itipcf, std::string_view icodcf,
                               std::string_view icospe) {
  return std::string(itipcf) + Code6(icodcf) + Code6(icospe);
}

// With "1", "45" and "7" the key is "C 1000045000007".
std::string NoteKey(std::string_view itiacf, std::string_view icodcf,
                    std::string_view icospe) {
  return std::string("C") + Group2(itiacf) + Code6(icodcf) + Code6(icospe);
}

// Group "3" and code "45" give " 3000045", eight characters as long as neither part exceeds its
// width.
std::string ArticleKey(std::string_view group, std::string_view code) {
  return Group2(group) + Code6(code);
}

std::string BarcodeKey(std::string_view btipre, std::string_view bbarco) {
  return std::string(btipre) + std::string(bbarco);
}

// Starts with the article key, so the barcode records of one article share a prefix.
std::string BarcodeRecordKey(std::string_view bgrupp, std::string_view bcodar,
                             std::string_view btipre, std::string_view bcopri) {
  return ArticleKey(bgrupp, bcodar) + std::string(btipre) + std::string(bcopri);
}

// Group "3", code "45" and list 2 give " 3000045-2". The list number is not padded, so whatever
// follows it has no fixed position.
std::string PriceListArticleKey(std::string_view lgrupp, std::string_view lcodar,
                                std::int64_t lcodli) {
  return ArticleKey(lgrupp, lcodar) + "-" + std::to_string(lcodli);
}

std::string PriceListKey(std::string_view lgrupp, std::string_view lcodar,
                         std::int64_t lcodli, std::string_view ltipcf,
                         std::string_view lcftab) {
  return PriceListArticleKey(lgrupp, lcodar, lcodli) + std::string(ltipcf) +
         std::string(lcftab);
}

// Extends PriceListKey, so the key_u text is a prefix of this one for the same values.
std::string PriceListKeyForArticle(std::string_view lgrupp, std::string_view lcodar,
                                   std::int64_t lcodli, std::string_view ltipcf,
                                   std::string_view lcftab, std::string_view lcopri) {
  return PriceListKey(lgrupp, lcodar, lcodli, ltipcf, lcftab) + std::string(lcopri);
}

std::string CostKey(std::string_view sgrupp, std::string_view scodar,
                    std::string_view stipde) {
  return ArticleKey(sgrupp, scodar) + std::string(stipde);
}

// Article " 3000045" with scodde "1" gives " 300004501".
std::string StockKey(std::string_view sgrupp, std::string_view scodar,
                     std::string_view scodde) {
  return ArticleKey(sgrupp, scodar) + Ref2(scodde);
}

// The stock key followed by two more references: "2" and "5" turn " 300004501" into "
// 3000045010205".
std::string SizeColourStockKey(std::string_view tgrupp, std::string_view tcodar,
                               std::string_view tcodde, std::string_view trifri,
                               std::string_view trifco) {
  return StockKey(tgrupp, tcodar, tcodde) + Ref2(trifri) + Ref2(trifco);
}

// Type "B", year "2024" and number "45" give "B2024000045". A two-digit year is only filled with
// zeros, so "24" becomes "0024".
std::string DocumentKey(std::string_view tipdo, std::string_view aareg,
                        std::string_view numre) {
  return std::string(tipdo) + Zeros(aareg, 4) + Zeros(numre, 6);
}

// The article stands before the line number, so the lines of one article in a document share a
// prefix: "B2024000045" with article " 3000045" and line "7" gives "B2024000045 30000450007".
std::string DocumentLineArticleKey(std::string_view dtipdo, std::string_view daareg,
                                   std::string_view dnumre, std::string_view dgrupp,
                                   std::string_view dcodar, std::string_view dnumri) {
  return DocumentKey(dtipdo, daareg, dnumre) + ArticleKey(dgrupp, dcodar) +
         Zeros(dnumri, 4);
}

// Here the line number follows the document key directly, with no article between: line "7", "2"
// and "5" append "00070205".
std::string SizeColourRecordKey(std::string_view mtipdo, std::string_view maareg,
                                std::string_view mnumre, std::string_view mnumri,
                                std::string_view mrifri, std::string_view mrifco) {
  return DocumentKey(mtipdo, maareg, mnumre) + Zeros(mnumri, 4) + Ref2(mrifri) +
         Ref2(mrifco);
}

// Same layout as the document line's KEYTC, so a size/colour record and its line get equal texts
// from equal values.
std::string SizeColourRecordArticleKey(std::string_view mtipdo, std::string_view maareg,
                                       std::string_view mnumre, std::string_view mgrupp,
                                       std::string_view mcodar, std::string_view mnumri) {
  return DocumentLineArticleKey(mtipdo, maareg, mnumre, mgrupp, mcodar, mnumri);
}

std::string DocumentCustomerSupplier(std::string_view ftipcf, std::string_view fclifo) {
  return std::string(ftipcf) + Code6(fclifo);
}

std::string InvoiceSummaryKey(std::string_view taareg, std::string_view tnumdo,
                              std::string_view tletdo, std::string_view tidedo) {
  return Zeros(taareg, 4) + Zeros(tnumdo, 6) + std::string(tletdo) + std::string(tidedo);
}

// An empty iletdo still takes one blank here, while InvoiceSummaryKey adds nothing for an empty
// tletdo; the two texts agree only when both trailing parts fill their widths.
std::string VatRateKey(std::string_view iaareg, std::string_view inumdo,
                       std::string_view iletdo, std::string_view iidedo) {
  return Zeros(iaareg, 4) + Zeros(inumdo, 6) + Blanks(iletdo, 1) + Blanks(iidedo, 2);
}

// Extends VatRateKey, so bnumra "3" is appended as a blank and "3".
std::string DueDateKey(std::string_view baareg, std::string_view bnumdo,
                       std::string_view bletdo, std::string_view bidedo,
                       std::string_view bnumra) {
  return VatRateKey(baareg, bnumdo, bletdo, bidedo) + Blanks(bnumra, 2);
}

std::string CustomerSummaryKey(std::string_view caareg, std::string_view ctipcf,
                               std::string_view cclifo, std::string_view ccodfi) {
  return Zeros(caareg, 4) + std::string(ctipcf) + Zeros(cclifo, 6) + std::string(ccodfi);
}

// "123" and "45" give "0012300045".
std::string BankKey(std::string_view abi, std::string_view cab) {
  return Zeros(abi, 5) + Zeros(cab, 5);
}

}  // namespace common
