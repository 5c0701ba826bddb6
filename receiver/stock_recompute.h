#pragma once
// The stock progressive recomputation: every document line and every size/colour record
// that the document import writes moves the article's stock figures, as the line's
// movement-sign text (`dsegca`) says. Its positions, counted from 1 (a position beyond
// the end of the text is empty and triggers nothing):
//
//   1      "+" / "-"       available stock `sesidi` (MFARSA00) and `tesidi` (MFARST00)
//   2-3    "01" to "18"    the progressive slot `sqtd01` .. `sqtd18` that position 4 moves
//   4      "+" / "-"       that slot grows or shrinks by the quantity
//   5      "C" / "S"       last load (`sqtulc`, `sdaent`) / last unload (`sqtuls`, `sdausc`)
//   6      "+" / "-"       value of loads `stvacd` moves by the line value
//   7      "+" / "-"       value of unloads `stvasd` moves by the line value
//   8      "+" / "-"       purchases of the cost record (MFARCO00): `sqtacd`, `svalcd`;
//                          "+" also replaces the last net cost and net price
//   11-12  "A" / "V", then "+" / "-"   size/colour purchases `tacqdi` / sales `tvendi`
//
// Positions 9 and 10 are not read; any other character has no effect. Amounts are
// fixed-point: additions exact, every product and discount step rounded to four
// decimals, halves to even.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "receiver/short_key_table.h"
#include "xbase/currency.h"

namespace xbase {
class Field;
class Table;
}  // namespace xbase

namespace receiver {

// The stock update of a document line takes these values, in this order, from the posted
// local line and its header.
struct LineMovement {
  std::string group;   // dgrupp
  std::string signs;   // dsegca
  double date = 0;     // ddatdo, a date serial in whole days
  std::int32_t article = 0;  // dcodar
  std::int32_t deposit = 0;  // dcodde
  std::array<xbase::Currency, 4> lineDiscounts{};    // dscor1 .. dscor4, percent
  xbase::Currency discountAmount = 0;                // dscorl
  std::array<xbase::Currency, 2> headerDiscounts{};  // fscot1, fscot2 of the header, percent
  xbase::Currency cost = 0;      // dcosto
  xbase::Currency price = 0;     // dprezz
  xbase::Currency quantity = 0;  // dqtamo
};

// The size/colour stock update takes these from the posted size/colour record, with the
// movement signs of its line.
struct SizeColourMovement {
  std::string group;   // mgrupp
  std::string signs;   // the line's dsegca
  std::int32_t article = 0;  // mcodar
  std::int32_t deposit = 0;  // mcodde
  std::int32_t row = 0;      // mrifri, the row of the size/colour grid
  std::int32_t column = 0;   // mrifco, its column
  xbase::Currency quantity = 0;  // mqtamo
};

// The net values of a line, computed before any stock figure moves.
struct LineValues {
  xbase::Currency netPrice = 0;  // price less the discount amount, then every discount
  xbase::Currency netCost = 0;   // the same from the cost
  xbase::Currency value = 0;     // net cost x quantity
};
// Throws xbase::Error naming the article when a value leaves the fixed-point range.
LineValues NetValues(const LineMovement& line);

// The movement-sign text read by position.
class MovementSigns {
 public:
  explicit MovementSigns(std::string_view text) : text_(text) {}
  // The character at `position` (from 1); '\0' beyond the end of the text.
  char At(std::size_t position) const {
    return position >= 1 && position <= text_.size() ? text_[position - 1] : '\0';
  }
  // +1 for "+", -1 for "-", 0 for anything else at `position`.
  int Sign(std::size_t position) const;
  // The slot of positions 2-3 (1 to 18), 0 when they hold anything else.
  int Slot() const;

 private:
  std::string_view text_;
};

// The two stock updates, over the local MFARSA00, MFARCO00 and MFARST00, each open on its
// index `key_u` for as long as the object is used (their fields are resolved once, here).
// The object leaves them in natural order.
class StockRecomputation {
 public:
  StockRecomputation(xbase::Table& stock, xbase::Table& costs, xbase::Table& sizeColour);

  // Called once for each imported document line, after it is posted.
  void UpdateForLine(const LineMovement& line);
  // Called once for each imported size/colour record, after it is posted.
  void UpdateForSizeColour(const SizeColourMovement& row);

 private:
  struct StockFields {
    explicit StockFields(xbase::Table& t);
    xbase::Field *sgrupp, *scodar, *scodde, *sesidi, *sqtulc, *sdaent, *sqtuls, *sdausc,
        *stvacd, *stvasd, *key, *invMag;
    std::array<xbase::Field*, 18> slots;  // sqtd01 .. sqtd18
  };
  struct CostFields {
    explicit CostFields(xbase::Table& t);
    xbase::Field *sgrupp, *scodar, *stipde, *sqtacd, *svalcd, *scould, *spruld, *key,
        *invMag;
  };
  struct SizeColourFields {
    explicit SizeColourFields(xbase::Table& t);
    xbase::Field *ttipde, *tgrupp, *tcodar, *tcodde, *trifco, *trifri, *tesidi, *tacqdi,
        *tvendi, *key;
  };

  // Finds the record of a key: on the table's index the first time, then straight by
  // the record number found. The recomputation is the only writer of its tables while it
  // runs and removes no record, so a key once found stays on the same record. Between
  // searches the table is in natural order, where going to a record number is a plain
  // jump (in index order every jump and every post would place the record's key in the
  // index); the index is selected for the search of a key not met before only.
  class KnownRecords {
   public:
    explicit KnownRecords(xbase::Table& table);
    // Positions the table on the record of `key` and says whether there is one.
    bool Find(const std::string& key);
    // The table's current record, just added, is the record of `key`.
    void Added(const std::string& key);

   private:
    xbase::Table& table_;
    std::string index_;  // the index the table was opened on
    ShortKeyTable<std::uint32_t> recnos_;
  };

  // One stock record (of one key) while a line moves it.
  class StockRecord;
  void UpdateCost(const LineMovement& line, const LineValues& values, int sign,
                  const std::string& articleKey);

  xbase::Table& stock_;
  xbase::Table& costs_;
  xbase::Table& sizeColour_;
  StockFields s_;
  CostFields c_;
  SizeColourFields t_;
  KnownRecords stockRecords_, costRecords_, sizeColourRecords_;
};

}  // namespace receiver
