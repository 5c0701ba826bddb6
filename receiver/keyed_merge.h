#pragma once
// The import rule of the master-data operations: a staging record changes the local
// record that has its key, or becomes a new local record.
#include <string_view>

namespace xbase {
class Table;
}

namespace receiver {

// Searches `local` on its current index for `key`: starts changing the record found, or
// starts a new record when there is none.
void EditOrAppend(xbase::Table& local, std::string_view key);

}  // namespace receiver
