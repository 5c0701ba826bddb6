#include "receiver/ops_customers.h"

#include "common/catalogue.h"
#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/keyed_merge.h"
#include "receiver/operation_table.h"
#include "xbase/table.h"

namespace receiver {
namespace {

const common::TableFields& Customers() {
  return common::FieldsOf(common::tables::kCustomers);
}
const common::TableFields& ShippingAddresses() {
  return common::FieldsOf(common::tables::kShippingAddresses);
}

}  // namespace

void ImportCustomersAndSuppliers(RunContext& run) {
  MergeByKey<CustomerMerge>(run, common::tables::kCustomers, run.data.Dati_studio_ditta.mfancf,
                            run.data.Dati_FromAs400.mfancfas);
}

void ImportShippingAddresses(RunContext& run) {
  MergeByKey<ShippingAddressMerge>(run, common::tables::kShippingAddresses,
                                   run.data.Dati_studio_ditta.mfinsp,
                                   run.data.Dati_FromAs400.mfinspas);
}

void RegisterCustomerOperations(OperationTable& table) {
  table.Register(1, ImportCustomersAndSuppliers);
  table.Register(2, ImportShippingAddresses);
}

CustomerMerge::CustomerMerge(xbase::Table& local, xbase::Table& staging)
    : local_(local),
      copier_(staging, local, Customers().copied, Customers().crossed),
      stagingType_(staging.FieldByName("atipcf")),
      stagingCode_(staging.FieldByName("acodcf")),
      localType_(local.FieldByName("atipcf")),
      localCode_(local.FieldByName("acodcf")),
      localFlag_(local.FieldByName("atrasf")),
      localKey_(local.FieldByName("key_U")) {}

void CustomerMerge::MergeCurrent() {
  EditOrAppend(local_, common::CustomerKey(stagingType_.AsString(), stagingCode_.AsString()));
  copier_.Copy();
  localFlag_.SetAsString(common::kFlagTransferred);
  // The key comes last and from the local record, so that it is exactly the key the
  // next search for this customer builds.
  localKey_.SetAsString(common::CustomerKey(localType_.AsString(), localCode_.AsString()));
  local_.Post();
}

ShippingAddressMerge::ShippingAddressMerge(xbase::Table& local, xbase::Table& staging)
    : local_(local),
      copier_(staging, local, ShippingAddresses().copied, ShippingAddresses().crossed),
      stagingType_(staging.FieldByName("itipcf")),
      stagingCustomer_(staging.FieldByName("icodcf")),
      stagingAddress_(staging.FieldByName("icospe")),
      localType_(local.FieldByName("itipcf")),
      localCustomer_(local.FieldByName("icodcf")),
      localAddress_(local.FieldByName("icospe")),
      localKey_(local.FieldByName("key_U")) {}

void ShippingAddressMerge::MergeCurrent() {
  EditOrAppend(local_,
               common::ShippingAddressKey(stagingType_.AsString(), stagingCustomer_.AsString(),
                                          stagingAddress_.AsString()));
  copier_.Copy();
  localKey_.SetAsString(common::ShippingAddressKey(
      localType_.AsString(), localCustomer_.AsString(), localAddress_.AsString()));
  local_.Post();
}

}  // namespace receiver
