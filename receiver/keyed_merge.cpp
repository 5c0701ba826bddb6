#include "receiver/keyed_merge.h"

#include "xbase/table.h"

namespace receiver {

void EditOrAppend(xbase::Table& local, std::string_view key) {
  if (local.FindKey(key))
    local.Edit();
  else
    local.Append();
}

}  // namespace receiver
