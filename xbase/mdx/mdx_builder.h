#pragma once
// Writes a whole production index file at once: the header, the tag table and, for each
// tag, its header and a B-tree built bottom-up from the tag's entries. Used to create an
// index for a table and to rebuild every tag of a damaged one.
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/layout.h"
#include "xbase/mdx/mdx_file.h"

namespace xbase::mdx {

// Throws xbase::Error naming the tag when a spec cannot be indexed (bad name, expression
// outside the supported set, more than 47 tags) before any file is touched.
void BuildIndexFile(const std::string& path, const std::string& tableName,
                    const TableLayout& layout, const std::vector<TagSpec>& tags,
                    std::uint32_t recordCount, const RecordReader& read,
                    const CreateOptions& options);

}  // namespace xbase::mdx
