/*
 * Keeps at most one handler per form query, found by comparing member pointers; a handler
 * registered after Attach reaches the form only at the next Attach.
 */
#include "sender/export_hooks.h"

#include <algorithm>

namespace sender {

void ExportHooks::Register(FormQuery query, ExportHandler handler) {
  auto same = [query](const auto& hook) { return hook.first == query; };
  auto it = std::find_if(hooks_.begin(), hooks_.end(), same);
  if (it != hooks_.end()) {
    it->second = std::move(handler);
  } else {
    hooks_.emplace_back(query, std::move(handler));
  }
}

bool ExportHooks::Has(FormQuery query) const {
  return std::any_of(hooks_.begin(), hooks_.end(),
                     [query](const auto& hook) { return hook.first == query; });
}

void ExportHooks::Attach(FormQueries& form, SendContext& run) const {
  // Each closure owns a copy of its handler but only refers to `run`, which must outlive it.
  for (const auto& [query, handler] : hooks_) {
    (form.*query).SetAfterOpen([&run, handler](xbase::Query& opened) { handler(run, opened); });
  }
}

}  // namespace sender
