// The sender shell with a fake view, a fake clock and a fake Env (its registry an INI
// file, its program starts recorded) over a complete company database: start-up, the
// automatic start, the send run with its six phases, the orders-only run, the year-99
// check, the count, the choice and start of the tool, and the failure handling. The
// exports are stand-ins that record that their query opened.
#include "sender/form1.h"

#include <filesystem>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "platform/testing/fake_clock.h"
#include "platform/testing/fake_env.h"
#include "sender/tests/sender_company.h"
#include "sender/tools.h"
#include "shell/testing/catalogue_check.h"
#include "tests/support/temp_dir.h"
#include "ui/testing/fake_view.h"
#include "xbase/error.h"

namespace sender {
namespace {

using common::Alias;
using platform::testing::FakeClock;
using platform::testing::FakeEnv;
using ui::Input;
using ui::testing::FakeView;
namespace t = common::tables;

// The statuses are compared whole, so the blank that ends the first four texts counts. The note on
// a failed phase 3 quotes its text without that blank.
const std::vector<std::string> kPhaseTexts = {
    "Anagrafica Clienti/Fornitori ", "Anagrafica Articoli ",
    "Movimento Magazzino/Vendite/Corrispettivi ", "Riepiloghi Fatture,Aliquote IVA, Scadenze ",
    "Tabelle", "Ordini Clienti/Fornitori"};

// The queries whose opening runs an export, by component name.
const std::vector<std::pair<FormQuery, std::string>> kExportQueries = {
    {&FormQueries::sql_clifor, "sql_clifor"},       {&FormQueries::sql_articoli, "sql_articoli"},
    {&FormQueries::sql_fbte, "sql_fbte"},           {&FormQueries::sql_rifa, "sql_rifa"},
    {&FormQueries::tab_classe, "tab_classe"},       {&FormQueries::tab_categorie, "tab_categorie"},
    {&FormQueries::tab_linea, "tab_linea"},         {&FormQueries::tab_stagioni, "tab_stagioni"},
    {&FormQueries::tab_marche, "tab_marche"},       {&FormQueries::tab_composizioni, "tab_composizioni"},
    {&FormQueries::tab_tc, "tab_tc"},               {&FormQueries::tab_reparti, "tab_reparti"},
    {&FormQueries::Tab_gruppi, "Tab_gruppi"},       {&FormQueries::sql_ordini, "sql_ordini"},
    {&FormQueries::Sql_Fbte99, "Sql_Fbte99"}};

// Phases 1 to 4 and phase 6 open one export query each, phase 5 the nine from `tab_classe` to
// `Tab_gruppi`. `Sql_Fbte99` is not in the list because it opens only when the eight year-99 files
// are found.
const std::vector<std::string> kFullRun = {
    "sql_clifor", "sql_articoli", "sql_fbte",  "sql_rifa",    "tab_classe",
    "tab_categorie", "tab_linea", "tab_stagioni", "tab_marche", "tab_composizioni",
    "tab_tc", "tab_reparti", "Tab_gruppi", "sql_ordini"};

// Every staging table a phase empties.
const std::vector<std::string_view> kPhaseStaging = {
    t::kCustomers,        t::kShippingAddresses, t::kNotes,     t::kArticles,
    t::kBarcodes,         t::kPriceLists,        t::kDocumentSizeColour, t::kDocumentHeaders,
    t::kDocumentLines,    t::kInvoiceSummaries,  t::kVatRates,  t::kDueDates,
    t::kTableExchange,    t::kOrderHeaders,      t::kOrderLines, t::kOrderSizeColour};

// Each test starts from its own company on disk, but the runs within one test share the clock,
// `dati`, `env` and `ran`. A test that runs the sender in a loop therefore takes a new view per
// run and, before checking `ran` or `env.launches`, clears them or notes their earlier size.
class SenderTest : public ::testing::Test {
 protected:
  SenderTest()
      : company(dir.path() / "co"),
        env(platform::ProductPaths(company.ProductRoot().string()), company.RegistryFile().string()) {
    for (const auto& [query, name] : kExportQueries) {
      hooks.Register(query, [this, name = name](SendContext&, xbase::Query&) { ran.push_back(name); });
    }
  }

  // Builds a new form per call over the fixture's shared session, tables and hooks, like starting
  // the program again on the same company. The result is the exit status: 0 in the ordinary cases,
  // 1 when an error box gets no answer.
  int Run(std::vector<std::string> args, FakeView& v) {
    TForm1 form(v, env, clock, company.session, dati, hooks, Arguments::Parse(args), "7.0.1.4");
    return form.Run();
  }
  int Run(std::vector<std::string> args) { return Run(std::move(args), view); }
  // A run started by hand at once ("Invia" now), shown on `v`.
  int RunByInvia(FakeView& v) {
    // Script times are points on the fixture's clock, not offsets from the start of a run. Earlier
    // runs in the same test may have moved that clock, so the input is set to its present time.
    v.Script({{clock.NowMs(), Input::kStart}});
    return Run({}, v);
  }

  // The positions bar `bar` was set to, in order.
  static std::vector<int> Bar(const FakeView& v, int bar) {
    std::vector<int> values;
    // The blank after the bar's number belongs to the prefix: without it bar 1 would also match
    // the events of bar 10. What follows is the position, so "progress 0 15" gives 15 for bar 0.
    const std::string prefix = "progress " + std::to_string(bar) + " ";
    for (const std::string& e : v.Events(prefix)) values.push_back(std::stoi(e.substr(prefix.size())));
    return values;
  }
  static std::vector<std::string> Statuses(const FakeView& v) {
    std::vector<std::string> texts;
    for (const std::string& e : v.Events("status ")) texts.push_back(e.substr(7));
    return texts;
  }
  std::map<std::string, int> PhaseStagingCounts() {
    std::map<std::string, int> counts;
    for (std::string_view table : kPhaseStaging) counts[std::string(table)] = company.Count(Alias::kToAs400, table);
    return counts;
  }
  static std::map<std::string, int> AllZero() {
    std::map<std::string, int> counts;
    for (std::string_view table : kPhaseStaging) counts[std::string(table)] = 0;
    return counts;
  }

  // Members are built in this order: `company` needs `dir`, `env` takes its paths from `company`,
  // `view` refers to `clock`, and `dati` needs the session in `company`. Moving one above what it
  // uses would hand it an object not yet constructed.
  tessaron::test::TempDir dir;
  testing::SenderCompany company;
  FakeClock clock;
  FakeView view{clock};
  FakeEnv env;
  Tdati dati{company.session};
  ExportHooks hooks;
  std::vector<std::string> ran;
};

TEST_F(SenderTest, TheDataModulesTablesAreClosedAtStartAndBoundByTheCatalogue) {
  EXPECT_EQ(dati.AllTables().size(), 36u);
  for (const xbase::Table* table : dati.AllTables()) EXPECT_FALSE(table->Active()) << table->Describe();
  EXPECT_EQ(shell::testing::CatalogueMismatches(dati.AllTables()), std::vector<std::string>{});
  EXPECT_EQ(dati.mfancfpc.DatabaseName(), "KRV6DITTATOAS400");
  EXPECT_EQ(dati.mfancf.DatabaseName(), "KRV6DITTA");
  EXPECT_EQ(dati.tadima.TableName(), "TADIMA00");
  EXPECT_EQ(dati.param.TableName(), "TAB_PAR");
}

TEST_F(SenderTest, WithoutArgumentsTheWindowWaitsAndEsciEndsWithoutTouchingATable) {
  company.FillStaging();
  view.Script({{60000, Input::kClose}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(view.Events("show"), std::vector<std::string>{"show Invio Dati 7.0.1.4"});
  EXPECT_EQ(view.FirstAt("close"), 60000);
  // A wait of nullopt has no time limit, which shows that no automatic start is pending.
  for (const auto& wait : view.waits) EXPECT_EQ(wait, std::nullopt);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(company.Count(Alias::kToAs400, t::kCustomers), 1);
  EXPECT_TRUE(env.launches.empty());
}

TEST_F(SenderTest, InviaRunsTheSixPhasesInOrderEmptiesTheirTablesAndStartsTheTool) {
  company.FillStaging();  // MFRICF00 keeps its record: something to send
  view.Script({{500, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Bar(view, kPbar), (std::vector<int>{15, 30, 45, 90, 95, 100}));
  std::vector<std::string> statuses = kPhaseTexts;
  statuses.push_back("Fine");
  EXPECT_EQ(Statuses(view), statuses);
  EXPECT_EQ(ran, kFullRun);
  EXPECT_EQ(PhaseStagingCounts(), AllZero());
  EXPECT_EQ(company.Count(Alias::kToAs400, t::kCustomerSummaries), 1);
  // The fifteen emptied tables that are counted give 0, and MFRICF00 gives the 1 it held before
  // the run. A total above zero is what lets the tool start.
  EXPECT_EQ(view.Events("note Totale"), std::vector<std::string>{"note Totale: 1"});
  ASSERT_EQ(env.launches.size(), 1u);
  EXPECT_EQ(env.launches[0].arguments, (std::vector<std::string>{kSaveTool, "I"}));
  EXPECT_EQ(env.launches[0].workingDirectory, "");  // the sender's current directory
  EXPECT_FALSE(env.launches[0].waited);
  EXPECT_EQ(view.Events("note tool"),
            std::vector<std::string>{"note tool started: c:\\tessaron6\\bin\\savetool I"});
  EXPECT_FALSE(view.ButtonsEnabled());
  EXPECT_TRUE(view.Closed());
  // One line per phase for the plain view, with what the phase staged.
  EXPECT_EQ(view.Events("done"),
            (std::vector<std::string>{"done 1 0 staged, 0 flagged", "done 2 0 staged, 0 flagged",
                                      "done 3 0 staged, 0 flagged", "done 4 0 staged, 0 flagged",
                                      "done 5 0 staged, 0 flagged", "done 6 0 staged, 0 flagged"}));
}

TEST_F(SenderTest, EachExportFindsItsTablesEmptiedOpenAndItsLocalTablePrepared) {
  company.FillStaging();
  std::vector<std::string> seen;
  // These checks run inside the hooks, at the moment the export's query opens, because by then the
  // phase must have its tables ready for the export.
  auto expectStaged = [&](std::initializer_list<xbase::Table*> staging) {
    for (xbase::Table* table : staging) {
      EXPECT_TRUE(table->Active()) << table->Describe();
      if (table->Active()) {
        EXPECT_EQ(table->RecordCount(), 0u) << table->Describe();
      }
    }
  };
  auto expectLocal = [&](xbase::Table& table, const std::string& index) {
    EXPECT_TRUE(table.Active()) << table.Describe();
    EXPECT_EQ(table.IndexName(), index) << table.Describe();
  };
  hooks.Register(&FormQueries::sql_clifor, [&](SendContext& run, xbase::Query& query) {
    EXPECT_EQ(&query, &run.form.sql_clifor);
    expectStaged({&dati.mfancfpc, &dati.mfinsppc, &dati.mfannopc});
    expectLocal(dati.mfancf, "key_u");
    // The bar already stands at the phase's position when its export starts, so 15 means that
    // phase 1 has begun, not that it has ended.
    EXPECT_EQ(Bar(view, kPbar).back(), 15);
    seen.push_back("clifor");
  });
  hooks.Register(&FormQueries::sql_articoli, [&](SendContext&, xbase::Query&) {
    expectStaged({&dati.mfartipc, &dati.mfarbcpc, &dati.mfarlipc});
    expectLocal(dati.mfarti, "key_u");
    seen.push_back("articoli");
  });
  hooks.Register(&FormQueries::sql_fbte, [&](SendContext&, xbase::Query&) {
    expectStaged({&dati.mffbtcpc, &dati.mffbtepc, &dati.mffbdepc});
    expectLocal(dati.mffbte, "key_u");
    seen.push_back("fbte");
  });
  hooks.Register(&FormQueries::sql_rifa, [&](SendContext&, xbase::Query&) {
    expectStaged({&dati.mfrifapc, &dati.mfrialpc, &dati.mfriscpc});
    expectLocal(dati.mfrifa, "key_U");
    seen.push_back("rifa");
  });
  hooks.Register(&FormQueries::tab_classe, [&](SendContext&, xbase::Query& query) {
    expectStaged({&dati.tadima});
    EXPECT_EQ(query.SQL(), "select * from tab_cla where trasf='A'");
    seen.push_back("classe");
  });
  hooks.Register(&FormQueries::sql_ordini, [&](SendContext&, xbase::Query&) {
    expectStaged({&dati.mfortepc, &dati.mfordepc, &dati.mfortcpc});
    seen.push_back("ordini");
  });
  view.Script({{0, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  // A hook that is not called checks nothing and fails nothing, so the list of those that ran has
  // to be compared as well.
  EXPECT_EQ(seen, (std::vector<std::string>{"clifor", "articoli", "fbte", "rifa", "classe", "ordini"}));
  // The sixteen counted tables are closed at the end; the local tables stay open, and so
  // does the staging MFANNO00, which is not counted.
  EXPECT_FALSE(dati.mfancfpc.Active());
  EXPECT_FALSE(dati.tadima.Active());
  EXPECT_FALSE(dati.mfricfpc.Active());
  EXPECT_TRUE(dati.mfannopc.Active());
  EXPECT_TRUE(dati.mfancf.Active());
  EXPECT_TRUE(dati.mfrifa.Active());
  EXPECT_FALSE(dati.param.Active());
}

TEST_F(SenderTest, TheCountAddsTheStagedRecordsButNotTheNotes) {
  struct Case {
    int customers, notes, summaries;  // staged by the customer export / left in MFRICF00
    int total;
  };
  // The hook is registered once, before the loop, and reads the case through this pointer, which
  // the loop moves on before each run.
  const Case* current = nullptr;
  hooks.Register(&FormQueries::sql_clifor, [&](SendContext& run, xbase::Query&) {
    for (int i = 0; i < current->customers; ++i) run.dati.mfancfpc.Append(), run.dati.mfancfpc.Post();
    for (int i = 0; i < current->notes; ++i) run.dati.mfannopc.Append(), run.dati.mfannopc.Post();
  });
  // In the case {2, 3, 0, 2} phase 1 stages five records, so its line says 5, while the total is 2
  // because the three notes are left out. With {0, 3, 0, 0} the notes alone give a total of 0 and
  // no tool starts.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{0, 3, 0, 0}, Case{2, 3, 0, 2}, Case{0, 0, 4, 4},
                        Case{2, 0, 4, 6}}) {
    current = &c;
    // The run does not empty MFRICF00, so its records are set to the case's number, not added: the
    // last case would otherwise hold 8 from the two fours and total 10 instead of 6.
    company.SetRecords(Alias::kToAs400, t::kCustomerSummaries, c.summaries);
    env.launches.clear();
    FakeView v(clock);
    EXPECT_EQ(RunByInvia(v), 0);
    EXPECT_EQ(v.Events("note Totale"), std::vector<std::string>{"note Totale: " + std::to_string(c.total)});
    EXPECT_EQ(env.launches.size(), c.total > 0 ? 1u : 0u) << "total " << c.total;
    EXPECT_TRUE(v.Closed());
    // Every record the phase appended to its staging tables, the notes too.
    EXPECT_EQ(v.Events("done 1"), std::vector<std::string>{"done 1 " + std::to_string(c.customers + c.notes) +
                                                           " staged, 0 flagged"});
  }
}

TEST_F(SenderTest, TheAutomaticStartRunsAfterThreeSecondsAndStartsNoTool) {
  company.FillStaging();
  EXPECT_EQ(Run({"A"}), 0);  // input ends at once: the pending start still runs
  EXPECT_EQ(view.FirstAt("show"), 0);
  EXPECT_EQ(view.FirstAt("buttons off"), 3000);
  EXPECT_EQ(ran, kFullRun);
  EXPECT_EQ(view.Events("note Totale"), std::vector<std::string>{"note Totale: 1"});
  // The total above is not zero, so it is the argument, not an empty count, that keeps the tool
  // from starting.
  EXPECT_TRUE(env.launches.empty());
  EXPECT_TRUE(view.Closed());
}

TEST_F(SenderTest, OnlyAnEmptyFirstArgumentLetsTheRunStartATool) {
  company.AddRecords(Alias::kToAs400, t::kCustomerSummaries, 1);
  struct Case {
    std::vector<std::string> args;
    bool tool;
  };
  // " A" and "A " are not the automatic start, which takes exactly "A", but they are not empty
  // either and so rule out the tool. " \t\r" counts as empty, and in {"", "A"} the second argument
  // changes nothing.
  const Case cases[] = {{{"a"}, false},   {{"x"}, false},  {{" A"}, false}, {{"A "}, false},
                        {{""}, true},     {{" \t\r"}, true}, {{"", "A"}, true}};
  for (const Case& c : cases) {
    FakeView v(clock);
    const std::int64_t start = clock.NowMs();
    // Five seconds lie beyond the three of the automatic start: if one were pending, the buttons
    // would go off at start + 3000 and the check below would fail.
    v.Script({{start + 5000, Input::kStart}});
    const std::size_t before = env.launches.size();
    EXPECT_EQ(Run(c.args, v), 0);
    EXPECT_EQ(v.FirstAt("buttons off"), start + 5000) << "no automatic start with [" << c.args[0] << "]";
    EXPECT_EQ(env.launches.size() - before, c.tool ? 1u : 0u) << "[" << c.args[0] << "]";
  }
}

TEST_F(SenderTest, AnOrdersOnlyRunEmptiesEveryPhasesTablesAndRunsOnlyTheOrderExport) {
  company.FillStaging();
  company.SetParameter("invordclifor", "S");
  view.Script({{0, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(Statuses(view), (std::vector<std::string>{"Ordini Clienti/Fornitori", "Fine"}));
  EXPECT_EQ(Bar(view, kPbar), std::vector<int>{100});
  EXPECT_EQ(ran, std::vector<std::string>{"sql_ordini"});
  // The tables of phases 1 to 5 are emptied although their exports are skipped, so records staged
  // by an earlier full run do not remain beside the orders.
  EXPECT_EQ(PhaseStagingCounts(), AllZero());
  EXPECT_EQ(view.Events("done"), std::vector<std::string>{"done 6 0 staged, 0 flagged"});
}

TEST_F(SenderTest, OrdersOnlyIsACapitalSOnly) {
  for (const char* value : {"s", "", "N", "X"}) {
    company.SetParameter("invordclifor", value);
    ran.clear();
    FakeView v(clock);
    EXPECT_EQ(RunByInvia(v), 0);
    EXPECT_EQ(ran, kFullRun) << "invordclifor [" << value << "]";
  }
}

TEST_F(SenderTest, TheToolIsChosenByTrasfdatiAndTipoconnWithTheThreeValues) {
  company.AddRecords(Alias::kToAs400, t::kCustomerSummaries, 1);
  company.SetParameter("studio", "01");
  company.SetParameter("ditta", "0023");
  company.SetParameter("fildef", "ARCHIVIO");
  struct Case {
    const char* trasfdati;
    const char* tipoconn;
    std::vector<std::string> started;
  };
  const std::vector<std::string> values = {"01", "0023", "ARCHIVIO", "I"};
  auto with = [&](const char* tool) {
    std::vector<std::string> args{tool};
    args.insert(args.end(), values.begin(), values.end());
    return args;
  };
  // The save tool starts unless `trasfdati` is exactly "N", whatever `tipoconn` says: {"n", "M"}
  // still gives it. With "N", a capital "M" in `tipoconn` picks the connection tool, while "m",
  // "X" and an empty value give the transfer tool.
  const Case cases[] = {
      {"", "M", {kSaveTool, "I"}},       {"S", "", {kSaveTool, "I"}},
      {"n", "M", {kSaveTool, "I"}},      {"N", "", with(kTransferTool)},
      {"N", "m", with(kTransferTool)},   {"N", "X", with(kTransferTool)},
      {"N", "M", with(kConnectionTool)},
  };
  for (const Case& c : cases) {
    company.SetParameter("trasfdati", c.trasfdati);
    company.SetParameter("tipoconn", c.tipoconn);
    env.launches.clear();
    FakeView v(clock);
    EXPECT_EQ(RunByInvia(v), 0);
    ASSERT_EQ(env.launches.size(), 1u);
    EXPECT_EQ(env.launches[0].arguments, c.started)
        << "trasfdati [" << c.trasfdati << "] tipoconn [" << c.tipoconn << "]";
  }
}

TEST_F(SenderTest, ParameterValuesReachTheToolAsExactlyThreeArgumentsBeforeI) {
  company.AddRecords(Alias::kToAs400, t::kCustomerSummaries, 1);
  company.SetParameter("trasfdati", "N");
  company.SetParameter("tipoconn", "");
  struct Case {
    const char* studio;
    const char* ditta;
    const char* fildef;
  };
  // These values try several ways for a command line to lose an argument's boundary: embedded
  // quotes and backslashes, values with no characters, and a quoted "I" inside a value that could
  // pass for the last argument.
  const Case cases[] = {
      {"\"1", "\\ \"\\", " a b\\\" ;x"},  // quotes, backslashes, blanks, a separator
      {"", "", ""},                        // empty values stay arguments of their own
      {" 1", "a b ", "-x \"I\" "},  // a leading blank stays, trailing ones are not kept
  };
  for (const Case& c : cases) {
    company.SetParameter("studio", c.studio);
    company.SetParameter("ditta", c.ditta);
    company.SetParameter("fildef", c.fildef);
    env.launches.clear();
    FakeView v(clock);
    EXPECT_EQ(RunByInvia(v), 0);
    ASSERT_EQ(env.launches.size(), 1u);
    // Trailing blanks are not part of a field's value; leading ones are.
    auto value = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    // For "a b " the helper finds the last non-blank at index 2 and erases from 3, giving "a b".
    // For an empty value the search gives npos, and npos + 1 wraps to 0, so it stays empty.
    EXPECT_EQ(env.launches[0].arguments,
              (std::vector<std::string>{kTransferTool, value(c.studio), value(c.ditta),
                                        value(c.fildef), "I"}));
    // The command line shown and started on Windows gives back the same arguments.
    EXPECT_EQ(platform::SplitCommandLine(env.launches[0].commandLine), env.launches[0].arguments);
  }
}

TEST_F(SenderTest, AToolThatCannotBeStartedShowsTheErrorBoxThenTheProgramEnds) {
  company.AddRecords(Alias::kToAs400, t::kCustomerSummaries, 1);
  env.nextOutcome = {false, "No such file or directory", 0};
  view.Script({{0, Input::kStart}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(view.Events("error"),
            std::vector<std::string>{
                "error cannot start c:\\tessaron6\\bin\\savetool I: No such file or directory"});
  EXPECT_TRUE(view.Events("note tool").empty());
  EXPECT_TRUE(view.Closed());

  // With nobody to answer the box, the exit status says so.
  FakeView unanswered(clock);
  unanswered.Script({{clock.NowMs(), Input::kStart}});
  // False stands for a box that nobody answers. The failed start set above must still apply to
  // this run, since it is what brings up the box.
  unanswered.ErrorAnswers({false});
  EXPECT_EQ(Run({}, unanswered), 1);
}

TEST_F(SenderTest, TheDefaultCompanyNamesTheArchiveFolder) {
  struct Case {
    std::optional<std::string> value;
    std::string studio, company;  // where the test puts the eight files
    bool pass;
  };
  // In "0100230" the first two characters, "01", are the studio part, the next four, "0023", the
  // company part, and the seventh is not used. The fourth case puts the files under a name one
  // character longer; the last two put them in the usual place but give no default company that
  // leads there.
  const Case cases[] = {
      {"0100230", "01", "0023", true},
      {"0100", "01", "00", true},     // four characters: the company part is the last two
      {"0", "0", "", true},           // one character: the company part is empty
      {"0100230", "01", "0023x", false},
      {"", "01", "0023", false},
      {std::nullopt, "01", "0023", false},
  };
  for (const Case& c : cases) {
    company.SetDefaultCompany(c.value);
    // An earlier case's files must be gone after this call: the fourth case would otherwise find
    // those that the first put under "0023" and run the pass.
    company.CreateYear99Files(c.studio, c.company);
    ran.clear();
    FakeView v(clock);
    EXPECT_EQ(RunByInvia(v), 0);
    EXPECT_EQ(!ran.empty() && ran.back() == "Sql_Fbte99", c.pass) << c.value.value_or("(no key)");
    // A missing key is created, empty.
    std::ifstream registry(company.RegistryFile());
    std::string firstLine;
    std::getline(registry, firstLine);
    EXPECT_EQ(firstLine, "[software\\ombrix\\tessaron 6.0\\intestazione]");
  }
}

TEST_F(SenderTest, TheYear99PassNeedsAllEightFilesAndRunsAfterTheOrders) {
  for (int missing = 0; missing < 8; ++missing) {
    // The number picks the file left out. From the second turn on, that file was created in the
    // turn before, so the call has to remove it and not just skip creating it.
    company.CreateYear99Files("01", "0023", missing);
    ran.clear();
    FakeView v(clock);
    EXPECT_EQ(RunByInvia(v), 0);
    EXPECT_EQ(ran, kFullRun) << "file " << missing << " missing";
  }
  for (const char* orders : {"N", "S"}) {
    company.SetParameter("invordclifor", orders);
    company.CreateYear99Files("01", "0023");
    ran.clear();
    FakeView v(clock);
    EXPECT_EQ(RunByInvia(v), 0);
    // A full run and an orders-only run must both end with these two names. The size is asserted
    // first because the index below would wrap round on a shorter list.
    ASSERT_GE(ran.size(), 2u);
    EXPECT_EQ(ran[ran.size() - 2], "sql_ordini");
    EXPECT_EQ(ran.back(), "Sql_Fbte99");
    EXPECT_EQ(Bar(v, kPbar).back(), 100);
    EXPECT_EQ(v.Events("done 7"), std::vector<std::string>{"done 7 0 staged, 0 flagged"});
    EXPECT_EQ(Statuses(v).back(), "Fine");
  }
}

TEST_F(SenderTest, AnErrorInPhaseThreeKeepsWhatPhasesOneAndTwoStagedAndFlagged) {
  company.AddRecords(Alias::kToAs400, t::kCustomerSummaries, 1);
  company.AddRecords(Alias::kDitta, t::kCustomers, 1);
  // Acts as a small export on tables the phase has already opened: it appends one staging record
  // and changes one local record to "X", which the line of phase 1 reports as 1 staged, 1 flagged.
  hooks.Register(&FormQueries::sql_clifor, [](SendContext& run, xbase::Query&) {
    run.dati.mfancfpc.Append();
    run.dati.mfancfpc.FieldByName("atrasf").SetAsString("A");
    run.dati.mfancfpc.Post();
    run.dati.mfancf.First();
    run.dati.mfancf.Edit();
    run.dati.mfancf.FieldByName("atrasf").SetAsString("X");
    run.dati.mfancf.Post();
  });
  hooks.Register(&FormQueries::sql_articoli, [](SendContext& run, xbase::Query&) {
    run.dati.mfartipc.Append();
    run.dati.mfartipc.Post();
  });
  int phase3 = 0;
  hooks.Register(&FormQueries::sql_fbte, [&](SendContext& run, xbase::Query&) {
    ++phase3;
    run.dati.mffbtepc.Append();  // begun, never posted
    throw xbase::Error("table \"MFFBDE00\" of alias \"KRV6DITTATOAS400\" is locked");
  });
  view.Script({{0, Input::kStart}, {100, Input::kStart}, {200, Input::kClose}});
  EXPECT_EQ(Run({}), 0);
  EXPECT_EQ(view.Events("error"),
            std::vector<std::string>{"error table \"MFFBDE00\" of alias \"KRV6DITTATOAS400\" is locked"});
  EXPECT_EQ(phase3, 1);  // the second "Invia" did nothing: the button is disabled
  EXPECT_EQ(view.FirstAt("close"), 200);
  EXPECT_FALSE(view.ButtonsEnabled());
  // The error skips what follows the phases, the count, "Fine" and the tool, although MFRICF00
  // holds a record to send.
  EXPECT_TRUE(env.launches.empty());
  EXPECT_TRUE(view.Events("note Totale").empty());
  EXPECT_TRUE(view.Events("status Fine").empty());
  // The phases' lines and the note: where the run stopped, what stays.
  EXPECT_EQ(view.Events("done"), (std::vector<std::string>{"done 1 1 staged, 1 flagged",
                                                            "done 2 1 staged, 0 flagged"}));
  EXPECT_EQ(view.Events("note"),
            std::vector<std::string>{
                "note run stopped by an error in phase 3 \"Movimento Magazzino/Vendite/Corrispettivi\" "
                "(0 staged, 0 flagged before the error stay); phases 1 to 2 kept their staged and "
                "flagged records"});
  EXPECT_EQ(company.Count(Alias::kToAs400, t::kCustomers), 1);
  EXPECT_EQ(company.Count(Alias::kToAs400, t::kArticles), 1);
  // The record begun in phase 3 was not posted, so it is neither in the table nor in the note's
  // staged count.
  EXPECT_EQ(company.Count(Alias::kToAs400, t::kDocumentHeaders), 0);
  xbase::Table local(company.session);
  local.SetDatabaseName("KRV6DITTA");
  local.SetTableName("MFANCF00");
  local.Open();
  EXPECT_EQ(local.FieldByName("atrasf").AsString(), "X");
}

TEST_F(SenderTest, AnErrorBeforeTheButtonsAreDisabledLeavesInviaWorking) {
  // An alias the table layer cannot list: KRV6USERS missing from the aliases file.
  std::ifstream in(company.AliasesFile());
  std::string text, line;
  while (std::getline(in, line)) {
    // `rfind` from position 0 can match only at the start of the line, so this drops the alias's
    // own line and keeps lines that merely mention it.
    if (line.rfind("KRV6USERS=", 0) != 0) text += line + "\n";
  }
  in.close();
  // The temporary stream is closed at the end of this statement, so the shortened file is fully
  // written before the session loads it again.
  std::ofstream(company.AliasesFile(), std::ios::trunc) << text;
  company.session.Load(company.AliasesFile().string());
  company.FillStaging();

  view.Script({{0, Input::kStart}, {100, Input::kStart}, {200, Input::kClose}});
  EXPECT_EQ(Run({}), 0);
  ASSERT_EQ(view.Events("error").size(), 2u);  // "Invia" worked a second time
  EXPECT_NE(view.Events("error")[0].find("KRV6USERS"), std::string::npos) << view.Events("error")[0];
  // The error comes before the buttons are disabled and before a table is emptied, so the staged
  // customer survives and the second click meets the same error.
  EXPECT_TRUE(view.Events("buttons off").empty());
  EXPECT_TRUE(view.ButtonsEnabled());
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(view.Events("note").front(), "note run stopped by an error before any table was changed");
  EXPECT_EQ(company.Count(Alias::kToAs400, t::kCustomers), 1);
}

TEST_F(SenderTest, AnAutomaticRunThatFailsWithNobodyToAnswerEndsWithStatusOne) {
  hooks.Register(&FormQueries::sql_rifa, [](SendContext&, xbase::Query&) { throw xbase::Error("boom"); });
  // The box raised in phase 4 gets no answer, as when an automatic run has nobody at the screen.
  // The run then ends with status 1, without the close that ends a completed run.
  view.ErrorAnswers({false});
  EXPECT_EQ(Run({"A"}), 1);
  EXPECT_FALSE(view.Closed());
}

}  // namespace
}  // namespace sender
