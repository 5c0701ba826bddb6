// The dBase expressions of index tags: the input is an expression, a line feed, then a
// record of the sample table's layout (cut or padded to its length). The expression is
// compiled as a key and as a FOR filter (the two ways a tag uses one) and evaluated on
// the record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/refusals.h"
#include "fuzz/support/sample_table.h"
#include "xbase/mdx/key_expression.h"
#include "xbase/mdx/tag_key_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return -1;
  static const xbase::TableLayout layout = fuzz::SampleLayout(fuzz::SampleLevel::kDBase7);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t end = input.find('\n');
  const std::string_view text = input.substr(0, end);
  std::string record(layout.recordLength, ' ');
  if (end != std::string_view::npos) {
    const std::string_view bytes = input.substr(end + 1);
    record.replace(0, std::min(bytes.size(), record.size()), bytes.substr(0, record.size()));
  }
  const auto* raw = reinterpret_cast<const std::uint8_t*>(record.data());
  fuzz::Refusable([&] {
    const xbase::mdx::KeyExpression expression(text, layout);
    (void)expression.ResultWidth();
    (void)expression.Evaluate(raw);
  });
  fuzz::Refusable([&] {
    const xbase::mdx::TagKeyBuilder key(text, "", layout);
    (void)key.KeyOf(raw);
  });
  fuzz::Refusable([&] {
    const xbase::mdx::TagKeyBuilder filtered("CODE", text, layout);
    (void)filtered.KeyOf(raw);
  });
  return 0;
}
