#pragma once
// Test support: a dBase table read whole into memory (header fields, layout, records),
// so that index tests can give an index the records without the table layer.
#include <cstdint>
#include <string>
#include <vector>

#include "xbase/layout.h"
#include "xbase/mdx/mdx_file.h"

namespace xbase::mdx::testing {

struct DbfImage {
  TableLayout layout;
  std::uint32_t headerLength = 0;
  std::uint32_t recordCount = 0;
  std::vector<std::vector<std::uint8_t>> records;  // records[recno - 1]

  const std::uint8_t* Record(std::uint32_t recno) const { return records.at(recno - 1).data(); }
  RecordReader Reader() const {
    return [this](std::uint32_t recno) { return Record(recno); };
  }
  // A blank record (every field blanks) of this layout.
  std::vector<std::uint8_t> BlankRecord() const;
  // Sets a field's bytes (blank-padded text, right-aligned for N fields).
  void SetField(std::vector<std::uint8_t>& record, const std::string& field,
                const std::string& value) const;
};

DbfImage LoadDbf(const std::string& path);

}  // namespace xbase::mdx::testing
