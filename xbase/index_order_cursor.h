#pragma once
// The candidates of a record filter visited in the order of the selected index: a
// filtered table read through an index then reads only the records the filter may pass,
// not every entry of the index.
#include <cstdint>
#include <memory>
#include <vector>

#include "xbase/record_cursor.h"

namespace xbase {

class TableFile;
namespace mdx {
class TableIndex;
}

// `recnos` in any order; those the index leaves out are dropped, as index order never
// reaches them. MoveTo places the cursor by the record's current key, as an index cursor
// does after a post that changed it.
std::unique_ptr<RecordCursor> MakeIndexOrderCursor(const mdx::TableIndex& index, TableFile& file,
                                                   std::vector<std::uint32_t> recnos);

}  // namespace xbase
