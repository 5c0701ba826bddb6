/*
 * Describes two keyed merges as data, for customers and for shipping addresses; no table is
 * touched here. Each key rule is used twice, on the staging record to search and on the local
 * record to store key_U.
 */
#include "receiver/ops_customers.h"

#include "common/catalogue.h"
#include "common/keys.h"

namespace receiver {
namespace {

// Text(0) is atipcf and Text(1) is acodcf; reordering the names would change the key.
const KeyRule kCustomerKey{{"atipcf", "acodcf"}, [](const KeyParts& p) {
                             return common::CustomerKey(p.Text(0), p.Text(1));
                           }};

const KeyRule kShippingAddressKey{{"itipcf", "icodcf", "icospe"}, [](const KeyParts& p) {
                                    return common::ShippingAddressKey(p.Text(0), p.Text(1),
                                                                      p.Text(2));
                                  }};

}  // namespace

const KeyedMerge& CustomerMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kCustomers,
      .searchKey = kCustomerKey,
      .writes = {LocalWrite::Constant("atrasf", common::kFlagTransferred),
                 LocalWrite::Composed("key_U", kCustomerKey)},
  };
  return merge;
}

// The search uses all three parts, so one customer can have several addresses.
const KeyedMerge& ShippingAddressMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kShippingAddresses,
      .searchKey = kShippingAddressKey,
      .writes = {LocalWrite::Composed("key_U", kShippingAddressKey)},
  };
  return merge;
}

}  // namespace receiver
