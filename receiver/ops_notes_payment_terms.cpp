/*
 * Describes two keyed merges: notes are filtered by kind and store a composed key, while payment
 * terms are matched on a plain code and compose nothing.
 */
#include "receiver/ops_notes_payment_terms.h"

#include "common/catalogue.h"
#include "common/keys.h"
#include "xbase/table.h"

namespace receiver {
namespace {

// The only kind of note the exchange carries.
constexpr std::string_view kCustomerNote = "C";

// Serves both the search and the stored `Key_U`, so a note added by one import is found by the
// next.
const KeyRule kNoteKey{{"itiacf", "icodcf", "icospe"}, [](const KeyParts& p) {
                         return common::NoteKey(p.Text(0), p.Text(1), p.Text(2));
                       }};

const KeyRule kPaymentTermCode{{"codpag"}, [](const KeyParts& p) { return p.Text(0); }};

RecordTest IsCustomerNote(MergeTables t) {
  // The reference is captured below, so each test reads the current staging record.
  xbase::Field& kind = t.staging.FieldByName("iindco");
  return [&kind] { return kind.AsString() == kCustomerNote; };
}

}  // namespace

const KeyedMerge& NoteMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kNotes,
      .searchKey = kNoteKey,
      .writes = {LocalWrite::Composed("Key_U", kNoteKey)},
      .accept = IsCustomerNote,
  };
  return merge;
}

const KeyedMerge& PaymentTermMerge() {
  static const KeyedMerge merge{
      .table = common::tables::kPaymentTerms,
      .searchKey = kPaymentTermCode,
  };
  return merge;
}

}  // namespace receiver
