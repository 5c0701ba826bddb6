/*
 * Drives PlainView over string streams, so each test can compare the exact text written to
 * standard output and standard error. Typed lines come from the input stream, and an empty stream
 * stands for input that has already ended. Operations are numbered from 1 in the calls, bars from
 * 0.
 */
#include "ui/plain/plain_view.h"

#include <sstream>

#include <gtest/gtest.h>

namespace ui {
namespace {

WindowSpec Spec() {
  WindowSpec spec;
  spec.caption = "Ricezione Dati";
  spec.operations = {"Anagrafica Clienti e Fornitori", "Indirizzi di spedizione"};
  spec.buttons = {{"[F12] Ritorno", {}, Input::kClose, 12, {"F12"}},
                  {"[F9] Conferma", {}, Input::kStart, 9, {"F9"}}};
  return spec;
}

TEST(PlainView, PrintsTheCaptionAndOneLinePerOperation) {
  std::istringstream in;
  std::ostringstream out, err;
  PlainView view(Spec(), in, out, err);
  // The text given to Show is what gets printed, not the shorter caption in the spec.
  view.Show("Ricezione Dati 7.0.1.6");
  view.SelectOperation(1);
  // Selecting an operation and moving its bar print nothing; the operation's line appears when
  // OperationDone brings the figures.
  view.SetProgress(0, 0);
  view.SetProgress(0, 50);
  view.OperationDone(1, {120, {{"added", 100}, {"changed", 20}}});
  view.SelectOperation(2);
  view.OperationDone(2, {0, {}});
  view.SetStatusText("Fine");
  view.SetStatusText("Fine");  // unchanged: no second line
  view.Note("Totale: 3");
  view.Close();
  EXPECT_EQ(out.str(),
            "Ricezione Dati 7.0.1.6\n"
            "Anagrafica Clienti e Fornitori: 120 records, 100 added, 20 changed\n"
            "Indirizzi di spedizione: 0 records\n"
            "Fine\n"
            "Totale: 3\n");
  EXPECT_EQ(err.str(), "");
}

TEST(PlainView, StatusTextsOfAnOperationInProgressMakeNoLines) {
  std::istringstream in;
  std::ostringstream out, err;
  WindowSpec spec = Spec();
  // These names end in a blank and the status texts below begin with them; the blank also shows in
  // the expected line, before the colon.
  spec.operations = {"Anagrafica Clienti/Fornitori ", "Anagrafica Articoli "};
  PlainView view(spec, in, out, err);
  view.Show("Invio Dati 7.0.1.4");
  view.SelectOperation(1);
  view.SetStatusText("Anagrafica Clienti/Fornitori ");
  view.SetStatusText("Anagrafica Clienti/Fornitori 2");
  view.SetStatusText("Anagrafica Clienti/Fornitori 0/2");
  view.SetStatusText("Anagrafica Clienti/Fornitori 1/2");
  // Without a record count the line starts at the first figure, whereas a count of 0 above is
  // printed as "0 records".
  view.OperationDone(1, {std::nullopt, {{"staged", 5}, {"flagged", 2}}});
  view.SelectOperation(2);
  view.SetStatusText("Anagrafica Articoli 7");
  view.ShowError("boom");  // ends the operation: the next text is the shell's own
  view.SetStatusText("Fine");
  EXPECT_EQ(out.str(),
            "Invio Dati 7.0.1.4\n"
            "Anagrafica Clienti/Fornitori : 5 staged, 2 flagged\n"
            "Fine\n");
}

TEST(PlainView, ReadsOneKeyALine) {
  // Six lines serve five inputs: the fifth WaitInput reads both "Invia", which it reports, and the
  // F9 after it.
  std::istringstream in("F9\n\nf12\r\n  F12  \nInvia\nF9\n");
  std::ostringstream out, err;
  PlainView view(Spec(), in, out, err);
  EXPECT_EQ(view.WaitInput(std::nullopt), Input::kStart);
  EXPECT_EQ(view.WaitInput(std::nullopt), Input::kStart);  // empty line
  EXPECT_EQ(view.WaitInput(std::nullopt), Input::kClose);  // any letter case, CR LF
  EXPECT_EQ(view.WaitInput(std::nullopt), Input::kClose);  // surrounding blanks
  // A word no button has is reported and skipped.
  EXPECT_EQ(view.WaitInput(std::nullopt), Input::kStart);
  EXPECT_NE(err.str().find("unknown key \"Invia\""), std::string::npos) << err.str();
  EXPECT_EQ(view.WaitInput(std::nullopt), Input::kEndOfInput);
  // The end of input is lasting, and a time limit does not turn it into a timeout.
  EXPECT_EQ(view.WaitInput(1000), Input::kEndOfInput);
}

TEST(PlainView, TheErrorGoesToStandardErrorOnOneLineAndTheNextLineAnswersIt) {
  std::istringstream in("anything\nF12\n");
  std::ostringstream out, err;
  PlainView view(Spec(), in, out, err);
  // The line "anything" is used up as the answer though it names no key, so the next WaitInput
  // reads F12. The line end inside the message comes out as a blank.
  EXPECT_TRUE(view.ShowError("table MFANCF00: field \"acodcf\"\nvalue \"x\" is not a number"));
  EXPECT_EQ(err.str(), "table MFANCF00: field \"acodcf\" value \"x\" is not a number\n");
  EXPECT_EQ(view.WaitInput(std::nullopt), Input::kClose);
  // Input has ended: nobody can answer the next box.
  EXPECT_FALSE(view.ShowError("second"));
}

}  // namespace
}  // namespace ui
