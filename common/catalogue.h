#pragma once
// The catalogue of the exchange: the database aliases, which table lives in which alias,
// the index each program searches on the table's local copy, and the transfer flag of
// each table with its values. The programs name tables, indexes and flags through this
// catalogue instead of repeating literals.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace common {

enum class Alias : std::uint8_t {
  kDitta,            // KRV6DITTA: the current company's local database
  kFromAs400,        // KRV6DITTAFROMAS400: inbound staging tables
  kFromAs400Doc,     // KRV6DITTAFROMAS400DOC: second set of inbound document tables
  kToAs400,          // KRV6DITTATOAS400: outbound staging tables
  kTabComuni,        // KRV6TABCOMUNI: tables common to all companies
  kDitteComuni,      // KRV6DITTECOMUNI: tables shared by the companies
  kArchivi,          // KRV6ARCHIVI
  kDittaTemp,        // KRV6DITTATEMP
  kUsers,            // KRV6USERS
};
inline constexpr int kAliasCount = 9;

std::string_view AliasName(Alias alias);

// Every alias, in the order in which the sender closes their tables before a send run.
inline constexpr std::array<Alias, kAliasCount> kAllAliases = {
    Alias::kDitta,     Alias::kArchivi,  Alias::kFromAs400,
    Alias::kFromAs400Doc, Alias::kDittaTemp, Alias::kToAs400,
    Alias::kDitteComuni,  Alias::kTabComuni, Alias::kUsers};

// A set of aliases.
class AliasSet {
 public:
  constexpr AliasSet() = default;
  constexpr AliasSet(std::initializer_list<Alias> aliases) {
    for (Alias a : aliases) bits_ |= Bit(a);
  }
  constexpr bool Has(Alias a) const { return (bits_ & Bit(a)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }

 private:
  static constexpr std::uint16_t Bit(Alias a) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(a));
  }
  std::uint16_t bits_ = 0;
};

// Transfer flag values.
inline constexpr std::string_view kFlagToSend = "A";         // to be sent
inline constexpr std::string_view kFlagHeaderToSend = "R";   // document/order header to send
inline constexpr std::string_view kFlagTransferred = "X";    // transferred

struct TableEntry {
  std::string_view name;        // file name without .DBF, as the programs spell it
  std::string_view content;     // what the table holds
  Alias home;                   // the alias of the table's local copy
  AliasSet aliases;             // every alias where the table lives
  std::string_view index;       // index searched on the local copy; empty for none
  std::string_view flagField;   // transfer flag field; empty for none
};

// Every table any program opens, record tables first, then code tables, then the
// parameter and counter tables.
std::span<const TableEntry> Tables();
// The entry of a table named in any letter case, or nullptr.
const TableEntry* FindTable(std::string_view name);
// The entry of a table that must exist in the catalogue; throws base::Error otherwise.
const TableEntry& Table(std::string_view name);

// Table names as the programs use them.
namespace tables {
inline constexpr std::string_view kCustomers = "MFANCF00";
inline constexpr std::string_view kShippingAddresses = "MFINSP00";
inline constexpr std::string_view kNotes = "MFANNO00";
inline constexpr std::string_view kArticles = "MFARTI00";
inline constexpr std::string_view kBarcodes = "MFARBC00";
inline constexpr std::string_view kPriceLists = "MFARLI00";
inline constexpr std::string_view kCosts = "MFARCO00";
inline constexpr std::string_view kStock = "MFARSA00";
inline constexpr std::string_view kSizeColourStock = "MFARST00";
inline constexpr std::string_view kDocumentHeaders = "MFFBTE00";
inline constexpr std::string_view kDocumentLines = "MFFBDE00";
inline constexpr std::string_view kDocumentSizeColour = "MFFBTC00";
inline constexpr std::string_view kArchiveHeaders = "mffbte99";
inline constexpr std::string_view kArchiveLines = "mffbde99";
inline constexpr std::string_view kArchiveSizeColour = "mffbtc99";
inline constexpr std::string_view kInvoiceSummaries = "MFRIFA00";
inline constexpr std::string_view kVatRates = "MFRIAL00";
inline constexpr std::string_view kDueDates = "MFRISC00";
inline constexpr std::string_view kCustomerSummaries = "MFRICF00";
inline constexpr std::string_view kLastPrices = "MFULPR00";
inline constexpr std::string_view kOrderHeaders = "MFORTE00";
inline constexpr std::string_view kOrderLines = "MFORDE00";
inline constexpr std::string_view kOrderSizeColour = "MFORTC00";
inline constexpr std::string_view kTableExchange = "TADIMA00";
inline constexpr std::string_view kRegistrationCounters = "id_reg";
inline constexpr std::string_view kParameters = "TAB_PAR";
inline constexpr std::string_view kSizeColourHeads = "tc00";
inline constexpr std::string_view kSizeRows = "t200";
// Code tables of the company.
inline constexpr std::string_view kCodeTableIde = "TAB_IDE";
inline constexpr std::string_view kMovementCodes = "TAB_MAG";
inline constexpr std::string_view kClasses = "TAB_CLA";
inline constexpr std::string_view kCompositions = "TAB_COM";
inline constexpr std::string_view kCategories = "TAB_CAT";
inline constexpr std::string_view kBrands = "TAB_MAR";
inline constexpr std::string_view kLines = "TAB_LIN";
inline constexpr std::string_view kSeasons = "TAB_STA";
inline constexpr std::string_view kCodeTableDdt = "TAB_DDT";
inline constexpr std::string_view kCodeTableVen = "TAB_VEN";
inline constexpr std::string_view kDocumentCodes = "TAB_DOC";
inline constexpr std::string_view kCarriers = "TAB_VET";
inline constexpr std::string_view kGroups = "TAB_GRU";
inline constexpr std::string_view kAgents = "TAB_AGE";
inline constexpr std::string_view kSizeColourTables = "TAB_TEC";
inline constexpr std::string_view kDepartments = "TAB_REP";
// Code tables common to all companies, and shared by the companies.
inline constexpr std::string_view kBanks = "TAB_BAN";
inline constexpr std::string_view kCodeTableAse = "TAB_ASE";
inline constexpr std::string_view kUnitsOfMeasure = "TAB_UMS";
inline constexpr std::string_view kPaymentTerms = "TAB_PAG";
inline constexpr std::string_view kCodeTableSst = "TAB_SST";
}  // namespace tables

// Registration counter names of id_reg (`ID`).
inline constexpr std::string_view kCounterWarehouse = "MOVMAG";   // documents of type "3"
inline constexpr std::string_view kCounterSales = "DDTFATT";      // documents of type "4"

}  // namespace common
