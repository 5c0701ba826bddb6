// What the exports of the master records show while they run: the status label with the
// rows handled, and pbar2 with the share done.
#include <string>
#include <vector>

#include "common/keys.h"
#include "sender/tests/export_test.h"

namespace sender {
namespace {

using testing::Values;

class ExportProgress : public testing::ExportTest {};

TEST_F(ExportProgress, StatusShowsTheRowsAndPbar2TheShareDone) {
  struct Phase {
    int number;
    std::string status;
    std::string_view table;
    Values (*record)(int i);
  };
  const Phase phases[] = {
      {1, "Anagrafica Clienti/Fornitori ", "MFANCF00",
       [](int i) {
         return Values{{"atipcf", "1"}, {"acodcf", std::to_string(i)}, {"atrasf", "A"}};
       }},
      {2, "Anagrafica Articoli ", "MFARTI00",
       [](int i) {
         return Values{{"agrupp", "A"}, {"acodar", std::to_string(i)}, {"atrasr", "A"}};
       }},
  };
  struct Case {
    int rows;
    std::vector<std::string> counts;  // after the status prefix
    std::vector<int> pbar2;
  };
  const Case cases[] = {
      {0, {"0"}, {}},  // pbar2 keeps its position
      {1, {"1", "0/1"}, {0, 100}},
      {4, {"4", "0/4", "1/4", "2/4", "3/4"}, {0, 25, 50, 75, 100}},
      {3, {"3", "0/3", "1/3", "2/3"}, {0, 33, 66, 100}},  // the share truncated
  };
  for (const Phase& phase : phases) {
    for (const Case& c : cases) {
      SCOPED_TRACE("phase " + std::to_string(phase.number) + ", " + std::to_string(c.rows) + " rows");
      std::vector<Values> records;
      for (int i = 1; i <= c.rows; ++i) records.push_back(phase.record(i));
      company_.SetRecords(common::Alias::kDitta, phase.table, 0);
      AddLocal(phase.table, records);
      const testing::ExportOutcome shown = Export(phase.number);
      std::vector<std::string> statuses;
      for (const std::string& count : c.counts) statuses.push_back(phase.status + count);
      EXPECT_EQ(shown.statuses, statuses);
      EXPECT_EQ(shown.pbar2, c.pbar2);
    }
  }
}

}  // namespace
}  // namespace sender
