#pragma once
// The order of two keys of one tag, as the checker compares every pair of neighbouring
// entries: text and dates by their bytes and value, numbers by value. Numbers in the
// form this layer and dBase write them are ordered straight from their bytes; any other
// form goes to the layer's comparison, which decodes it.
#include <cstdint>

#include "xbase/mdx/index_key.h"

namespace xbase::check {

// Three-way comparison of two keys of `type` and `length`, ascending.
int CompareTagKeys(mdx::KeyType type, const std::uint8_t* a, const std::uint8_t* b, int length);

}  // namespace xbase::check
