#pragma once
// Operations 1 and 2: customers and suppliers (MFANCF00) and their shipping addresses
// (MFINSP00), merged from the staging tables into the local ones by key.
#include "common/field_copy.h"

namespace xbase {
class Field;
class Table;
}  // namespace xbase

namespace receiver {

class OperationTable;
struct RunContext;

// Operation 1: the staging MFANCF00 merged into the local MFANCF00 on index `key_u`; the
// local table is closed afterwards, the staging table stays open.
void ImportCustomersAndSuppliers(RunContext& run);
// Operation 2: the staging MFINSP00 merged into the local MFINSP00 on index `key_u`.
void ImportShippingAddresses(RunContext& run);
// Registers operations 1 and 2.
void RegisterCustomerOperations(OperationTable& table);

// Merges staging customers into the local MFANCF00, which is open on its index `key_u`.
// Built once per run of the operation, on both open tables.
class CustomerMerge {
 public:
  CustomerMerge(xbase::Table& local, xbase::Table& staging);
  // Merges the staging table's current record: every listed field, the crossed fields,
  // `atrasf` "X", then `key_U` from the local record's own type and code; posts.
  void MergeCurrent();

 private:
  xbase::Table& local_;
  common::FieldCopier copier_;
  xbase::Field& stagingType_;
  xbase::Field& stagingCode_;
  xbase::Field& localType_;
  xbase::Field& localCode_;
  xbase::Field& localFlag_;
  xbase::Field& localKey_;
};

// Merges staging shipping addresses into the local MFINSP00, open on its index `key_u`.
class ShippingAddressMerge {
 public:
  ShippingAddressMerge(xbase::Table& local, xbase::Table& staging);
  // Every listed field, then `key_U` from the local record's own type, customer and
  // address codes; posts. MFINSP00 has no transfer flag the import sets.
  void MergeCurrent();

 private:
  xbase::Table& local_;
  common::FieldCopier copier_;
  xbase::Field& stagingType_;
  xbase::Field& stagingCustomer_;
  xbase::Field& stagingAddress_;
  xbase::Field& localType_;
  xbase::Field& localCustomer_;
  xbase::Field& localAddress_;
  xbase::Field& localKey_;
};

}  // namespace receiver
