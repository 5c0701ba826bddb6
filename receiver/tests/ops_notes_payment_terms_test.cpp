// Operations 16 and 17: notes of kind "C" merged on their key, notes of other kinds
// skipped; payment terms of the common alias merged on their code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/table_fields.h"
#include "receiver/tests/import_tables.h"
#include "receiver/tests/run_operation.h"

namespace receiver::test {
namespace {

constexpr std::string_view kNotes = "MFANNO00";
constexpr std::string_view kPaymentTerms = "TAB_PAG";

// Builds a note without its Key_U field. Tests add Key_U by hand to the notes they seed locally,
// while staging notes go in without it, so any key found on an imported note was composed by
// operation 16.
Values Note(const char* kind, const char* type, const char* code, const char* address,
            const char* text) {
  return {{"iindco", kind}, {"itiacf", type}, {"icodcf", code}, {"icospe", address},
          {"inotes", text}};
}

TEST(NoteImport, NotesOfKindCAreMergedOnTheirKeyOthersSkipped) {
  ImportTestTables tables;
  tables.Create(kNotes);
  // A key is "C", the type padded on the left to two characters, the code zero-padded to six
  // digits and the address zero-padded to six: "C", " 1", "000045" and "000000" give "C
  // 1000045000000". The seeded F note also has a key that starts with "C". It shares type, code
  // and address with the staged P note, so its text must still read "Internal" afterwards.
  tables.AddLocalRecords(kNotes,
                         {With(Note("C", " 1", "45", "0", "Consegna al mattino"), "Key_U",
                               "C 1000045000000"),
                          With(Note("C", " 1", "46", "0", "Not sent"), "Key_U", "C 1000046000000"),
                          With(Note("F", " 1", "45", "1", "Internal"), "Key_U", "C 1000045000001")});
  tables.AddStagingRecords(kNotes, {
      Note("C", " 1", "45", "0", "Fido aggiornato"),   // replaces the text of its note
      Note("P", " 1", "45", "1", "Promemoria"),        // another kind: skipped
      Note("c", " 1", "47", "0", "Lower case kind"),   // not exactly "C": skipped
      Note("C", "2", "1234567", "3", "New supplier"),  // new; type padded, long code whole
  });

  const RunReport report = RunOperation(16);

  // Two of the four staged notes count: code 45, which updates a local note, and code 1234567,
  // which is added. The three seeded notes plus the new one make the four records expected below.
  EXPECT_EQ(report.imported, 2);
  const auto records = tables.LocalRecords(kNotes);
  ASSERT_EQ(records.size(), 4u);
  const struct {
    const char* key;
    const char* kind;
    const char* text;
  } expected[] = {{"C 1000045000000", "C", "Fido aggiornato"},
                  {"C 1000046000000", "C", "Not sent"},
                  {"C 1000045000001", "F", "Internal"},
                  {"C 21234567000003", "C", "New supplier"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.key);
    const auto got = tables.FindLocal(kNotes, e.key);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(ValueOf(*got, "Key_U"), e.key);
    EXPECT_EQ(ValueOf(*got, "iindco"), e.kind);
    EXPECT_EQ(ValueOf(*got, "inotes"), e.text);
  }
  // The padding goes into the key only: the field keeps "2" as it was sent, while the key holds "
  // 2".
  EXPECT_EQ(ValueOf(*tables.FindLocal(kNotes, "C 21234567000003"), "itiacf"), "2");
  EXPECT_EQ(tables.CheckLocalIndex(kNotes), std::vector<std::string>{});
}

// The staging type " 1" and "1" make the same key, so the note is found either way.
TEST(NoteImport, TypeWithOrWithoutItsLeadingBlankFindsTheSameNote) {
  ImportTestTables tables;
  tables.Create(kNotes);
  tables.AddLocal(kNotes, With(Note("C", " 1", "9", "0", "Old"), "Key_U", "C 1000009000000"));
  // Both rows compose "C 1000009000000". They are taken in staging order, so the later text wins.
  // Without the padding, "1" would give the shorter key "C1000009000000" and a second record would
  // appear.
  tables.AddStagingRecords(kNotes, {Note("C", "1", "9", "0", "First"),
                                    Note("C", " 1", "9", "0", "Second")});
  RunOperation(16);
  const auto records = tables.LocalRecords(kNotes);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(ValueOf(records[0], "inotes"), "Second");
  EXPECT_EQ(ValueOf(records[0], "Key_U"), "C 1000009000000");
}

TEST(PaymentTermImport, TermsSentAreOverwrittenOrAddedOthersStay) {
  ImportTestTables tables;
  tables.Create(kPaymentTerms);
  const auto& fields = common::FieldsOf(kPaymentTerms).copied;
  // The four records are built with different numbers, 1 to 4, and then given their code: R30
  // exists only locally, RB exists on both sides, and BB exists only in staging.
  const Values kept = With(DistinctValues(kPaymentTerms, fields, 1), "codpag", "R30");
  const Values old = With(DistinctValues(kPaymentTerms, fields, 2), "codpag", "RB");
  tables.AddLocalRecords(kPaymentTerms, {kept, old});
  const Values changed = With(DistinctValues(kPaymentTerms, fields, 3), "codpag", "RB");
  const Values added = With(DistinctValues(kPaymentTerms, fields, 4), "codpag", "BB");
  tables.AddStagingRecords(kPaymentTerms, {changed, added});

  RunOperation(17);

  // The local table is the common alias's, not the company's.
  EXPECT_NE(tables.LocalDirOf(kPaymentTerms), tables.LocalDir());
  // Whole records are compared, in order: RB is overwritten in its old position, the new BB comes
  // after the seeded records, and R30 is untouched.
  EXPECT_EQ(tables.LocalRecords(kPaymentTerms), (std::vector<Values>{kept, changed, added}));
  EXPECT_EQ(tables.CheckLocalIndex(kPaymentTerms), std::vector<std::string>{});
}

}  // namespace
}  // namespace receiver::test
