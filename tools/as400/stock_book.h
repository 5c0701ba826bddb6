#pragma once
// The central system's stock figures per article and deposit (MFARSA00) and purchase
// figures per article (MFARCO00), moved by document lines as the receiver moves the
// local ones: the available stock `sesidi` by the line's first movement sign, the
// progressive slot `sqtd01`..`sqtd18` that positions 2 to 4 name, and the purchase
// quantity `sqtacd` by position 8. The central system keeps these figures; the others
// stay as the article's stock and cost records were opened.
#include <array>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "schema/company_model.h"
#include "schema/generator_support.h"
#include "tools/as400/master_files.h"

namespace as400 {

class StockBook {
 public:
  StockBook(xbase::Session& session, int year);

  // Makes sure the article has a stock record in `deposit` and a cost record, opened
  // with the generator's opening figures, and puts both into this cycle's delivery.
  void Open(const schema::gen::Article& article, int deposit);
  // Moves the figures of `article` in `deposit` by one document line.
  void Move(const schema::gen::Article& article, int deposit, std::string_view signs,
            xbase::Currency quantity);
  // The article keys whose stock and cost records this cycle delivers.
  const std::set<std::string>& Delivered() const { return delivered_; }

 private:
  // Where each stock or cost key is known to be: its record number, or 0 for a record
  // just written and not yet looked for.
  using Places = std::unordered_map<std::string, std::uint32_t>;
  // Positions `file` on the record of `key` and starts changing it (a new record when
  // there is none), from the known place when there is one.
  static void Edit(MasterFile& file, Places& places, const std::string& key);
  // Records `key`'s place after the record begun by Edit is posted.
  static void Posted(MasterFile& file, Places& places, const std::string& key);
  // True when `file` has a record of `key`; a record found is remembered in `places`.
  static bool Has(MasterFile& file, Places& places, const std::string& key);

  int year_;
  schema::gen::Counts opened_;
  MasterFile stock_, costs_;
  schema::gen::Writer stockWriter_, costWriter_;
  Places stockPlaces_, costPlaces_;
  // The figures a line moves: available stock, the progressive slots, purchases.
  static constexpr int kProgressiveSlots = 18;
  xbase::Field* available_;
  std::array<xbase::Field*, kProgressiveSlots> progressive_;
  xbase::Field* purchased_;
  std::set<std::string> delivered_;
};

}  // namespace as400
