/*
 * Builds an empty company database on disk: alias directories, tables with their indexes, and two
 * small text files that describe them. CreateCompany works in a fixed order, because each step
 * uses the one before: directories, then tables, then the aliases file, and last a session loaded
 * from that file, through which the parameter record and the counters are appended. The alias
 * directory names come from one function, used both to make the directories and to write the
 * aliases file. CreateYear99Archive is a separate call that makes its own folders and needs no
 * session. A directory or text file that cannot be written ends the run with an xbase::Error.
 */
#include "schema/company_database.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/catalogue.h"
#include "xbase/error.h"
#include "xbase/mdx/table_index.h"
#include "xbase/session.h"
#include "xbase/table.h"

namespace schema {
namespace fs = std::filesystem;
namespace {

using common::Alias;

// Serves both as the file's name and as the Registry entry in the aliases file, so the two stay in
// step.
constexpr std::string_view kRegistryFile = "registry.ini";
constexpr std::string_view kDefaultCompanyKey = "software\\ombrix\\tessaron 6.0\\intestazione";

// Binary mode keeps each "\n" a single byte on Windows too. The stream is tested once, after
// close: a failed open or write leaves it in a failed state, and close itself can fail while
// flushing the last bytes.
void WriteTextFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw xbase::Error("cannot write '" + path.string() + "'");
}

// Missing parent directories are created as well. The boolean result is ignored because it is
// false for a directory that already exists, which is no error; only the error code tells a real
// failure.
void MakeDirectory(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) throw xbase::Error("cannot create directory '" + path.string() + "': " + ec.message());
}

std::string AliasesFileText() {
  std::string text = "[Aliases]\n";
  for (Alias a : common::kAllAliases)
    text += std::string(common::AliasName(a)) + "=" + std::string(AliasDirectoryName(a)) + "\n";
  text += "\n[Settings]\nProductRoot=" + std::string(kProductRootName) +
          "\nRegistry=" + std::string(kRegistryFile) + "\n";
  return text;
}

// The one parameter record: a full run with every price list, nothing unpacked from
// TADIMA00, the received archive in the product's "ricevi" folder, the save tool after a
// send.
void WriteParameters(xbase::Session& session, const CompanyOptions& options) {
  xbase::Table par(session);
  par.SetDatabaseName(std::string(common::AliasName(Alias::kDitta)));
  par.SetTableName(std::string(common::tables::kParameters));
  par.Open();
  par.Append();
  par.FieldByName("TrasfPCPC").SetAsString("");
  // The last folder is kReceivedFolderName, the one CreateCompany makes under the product root, so
  // the stored path and the real folder change together.
  par.FieldByName("TrasfPercRic").SetAsString("c:\\tessaron6\\" + std::string(kReceivedFolderName) + "\\");
  for (const char* lis : {"lis1", "lis2", "lis3", "lis4", "lis5"}) par.FieldByName(lis).SetAsInteger(0);
  par.FieldByName("tiporiclis").SetAsInteger(0);
  par.FieldByName("annoese").SetAsInteger(options.businessYear);
  par.FieldByName("invordclifor").SetAsString("N");
  par.FieldByName("trasfdati").SetAsString("S");
  par.FieldByName("tipoconn").SetAsString("M");
  // The company code is split by position: "0100230" gives studio "01" and ditta "0023", and the
  // seventh character is not stored here. A code shorter than two characters makes the second
  // substr throw std::out_of_range.
  par.FieldByName("studio").SetAsString(options.defaultCompany.substr(0, 2));
  par.FieldByName("ditta").SetAsString(options.defaultCompany.substr(2, 4));
  par.FieldByName("fildef").SetAsString("TESSARON");
  par.Post();
  par.Close();
}

// One counter per counter name for the business year, starting at 0.
void WriteCounters(xbase::Session& session, const CompanyOptions& options) {
  xbase::Table reg(session);
  reg.SetDatabaseName(std::string(common::AliasName(Alias::kDitta)));
  reg.SetTableName(std::string(common::tables::kRegistrationCounters));
  reg.Open();
  for (std::string_view id : {common::kCounterWarehouse, common::kCounterSales}) {
    reg.Append();
    reg.FieldByName("ID").SetAsString(id);
    reg.FieldByName("anno").SetAsInteger(options.businessYear);
    reg.FieldByName("prog").SetAsInteger(0);
    reg.Post();
  }
  reg.Close();
}

}  // namespace

// An alias without a case gives an empty name, and joining that to the root yields the company
// directory itself. A new alias therefore needs its own case, or its tables would be created in
// the root.
std::string_view AliasDirectoryName(Alias alias) {
  switch (alias) {
    case Alias::kDitta: return "ditta";
    case Alias::kFromAs400: return "fromas400";
    case Alias::kFromAs400Doc: return "fromas400doc";
    case Alias::kToAs400: return "toas400";
    case Alias::kTabComuni: return "tabcomuni";
    case Alias::kDitteComuni: return "ditteco";
    case Alias::kArchivi: return "archivi";
    case Alias::kDittaTemp: return "dittatemp";
    case Alias::kUsers: return "users";
  }
  return {};
}

std::string TableFileName(std::string_view table) { return xbase::UpperName(table) + ".DBF"; }
std::string IndexFileName(std::string_view table) { return xbase::UpperName(table) + ".MDX"; }

// The .DBF is created first because the index is built from its path. A table without tags returns
// early and gets no .MDX.
void CreateTable(const std::string& directory, const TableSchema& schema) {
  const std::string path = (fs::path(directory) / TableFileName(schema.name)).string();
  xbase::Table::Create(path, schema.layout);
  if (schema.tags.empty()) return;
  // Tags are not unique: the programs keep their merge keys unique themselves, while
  // staging tables, documents numbered 0 and the VAT-rate rows of one invoice repeat keys.
  std::vector<xbase::mdx::TagSpec> tags;
  for (const TagDef& t : schema.tags) {
    xbase::mdx::TagSpec spec;
    spec.name = t.tag;
    spec.expression = t.field;
    tags.push_back(std::move(spec));
  }
  xbase::mdx::CreateProductionIndex(path, tags);
}

// For "0100230" the folder is product/archivi/01/Ditta-0023. It lies under the product root and is
// not the directory of the kArchivi alias, which has the same name but sits directly under the
// company root.
void CreateYear99Archive(const std::string& root, const CompanyOptions& options) {
  const fs::path folder = fs::path(root) / kProductRootName / "archivi" /
                          options.defaultCompany.substr(0, 2) /
                          ("Ditta-" + options.defaultCompany.substr(2, 4));
  MakeDirectory(folder);
  // The archive copies of the counters and of the document tables keep their layouts; the
  // receipts tables (mfcr...) take the document layouts, and the discount table, which no
  // program here reads, a code and a description.
  const std::pair<const char*, const char*> files[] = {
      {"id_reg99.dbf", "id_reg"},    {"mffbte99.dbf", "mffbte99"}, {"mffbde99.dbf", "mffbde99"},
      {"mffbtc99.dbf", "mffbtc99"},  {"mfcrte99.dbf", "mffbte99"}, {"mfcrde99.dbf", "mffbde99"},
      {"mfcrtc99.dbf", "mffbtc99"}};
  // Table::Create is called directly rather than through CreateTable, so the files keep the
  // spelling given above and no index is requested, even for a layout whose schema has tags.
  for (auto [file, layoutOf] : files)
    xbase::Table::Create((folder / file).string(), SchemaOf(layoutOf).layout);
  xbase::TableLayout discounts = xbase::TableLayout{};
  for (auto [name, length] : {std::pair<const char*, int>{"codsco", 3}, {"dessco", 30}}) {
    xbase::FieldDef f;
    f.name = name;
    f.length = static_cast<std::uint16_t>(length);
    discounts.fields.push_back(f);
  }
  // Offsets follow from the lengths of the preceding fields, so they are computed only once both
  // fields are in the layout.
  discounts.ComputeOffsets();
  xbase::Table::Create((folder / "Tab_Sco99.dbf").string(), discounts);
}

std::string CreateCompany(const std::string& root, const CompanyOptions& options) {
  const fs::path base(root);
  for (Alias a : common::kAllAliases) MakeDirectory(base / AliasDirectoryName(a));
  MakeDirectory(base / kProductRootName / "bin");
  MakeDirectory(base / kProductRootName / kReceivedFolderName);

  // A table that lives in several aliases gets a separate file in each of their directories, all
  // with the same schema.
  for (const common::TableEntry& t : common::Tables())
    for (Alias a : common::kAllAliases)
      if (t.aliases.Has(a)) CreateTable((base / AliasDirectoryName(a)).string(), SchemaOf(t.name));

  const fs::path aliases = base / kAliasesFileName;
  WriteTextFile(aliases, AliasesFileText());
  // The code is written whole here, while WriteParameters stores it in two parts; both take it
  // from options.defaultCompany and so name the same company.
  WriteTextFile(base / kRegistryFile, "[" + std::string(kDefaultCompanyKey) +
                                          "]\nDitta di Default=" + options.defaultCompany + "\n");

  xbase::Session session;
  session.Load(aliases.string());
  WriteParameters(session, options);
  WriteCounters(session, options);
  return aliases.string();
}

}  // namespace schema
