#pragma once
// The memo pointers of a table's records against its memo file (.DBT): every pointer is
// blank or the number of a block inside the file, and in a dBase IV memo file a block
// that starts a memo gives a length that stays inside the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "xbase/dbf_header.h"
#include "xbase/layout.h"

namespace xbase::check {

class MemoChecker {
 public:
  // `bytes` is the whole memo file, which must outlive the checker.
  MemoChecker(const std::uint8_t* bytes, std::size_t size, MemoFormat format);

  // What is wrong with the memo file's header; empty when it is sound. Pointers are not
  // checked when it is not.
  const std::string& HeaderProblem() const { return headerProblem_; }
  std::uint32_t BlockSize() const { return blockSize_; }
  // What is wrong with the pointer of memo field `f` in `record`; empty when it is blank
  // or leads to a memo inside the file.
  std::string PointerProblem(const FieldDef& f, const std::uint8_t* record) const;

 private:
  const std::uint8_t* bytes_;
  std::size_t size_;
  MemoFormat format_;
  std::uint32_t blockSize_ = 512;
  std::string headerProblem_;
};

}  // namespace xbase::check
