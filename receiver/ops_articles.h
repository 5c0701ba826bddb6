#pragma once
// Operation 3: articles (MFARTI00), merged from the staging table into the local one by
// article key.
#include "common/field_copy.h"

namespace xbase {
class Field;
class Table;
}  // namespace xbase

namespace receiver {

class OperationTable;
struct RunContext;

// Operation 3: the staging MFARTI00 merged into the local MFARTI00 on index `key_u`; the
// local table is closed afterwards, the staging table stays open.
void ImportArticles(RunContext& run);
// Registers operation 3.
void RegisterArticleOperations(OperationTable& table);

// Merges staging articles into the local MFARTI00, open on its index `key_u`.
class ArticleMerge {
 public:
  ArticleMerge(xbase::Table& local, xbase::Table& staging);
  // Every listed field, `adesar2` and `aunmac`, `atraca` and `atraca1` "A", then `key_U`
  // from the local group and code and `invmag` from `key_U`; posts. `atrasr` is never
  // written: an updated article keeps its own transfer flag.
  void MergeCurrent();

 private:
  xbase::Table& local_;
  common::FieldCopier copier_;
  xbase::Field& stagingGroup_;
  xbase::Field& stagingCode_;
  xbase::Field& localGroup_;
  xbase::Field& localCode_;
  xbase::Field& localFlagA_;
  xbase::Field& localFlagA1_;
  xbase::Field& localKey_;
  xbase::Field& localInvMag_;
};

}  // namespace receiver
