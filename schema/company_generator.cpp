#include "schema/company_generator.h"

#include <filesystem>
#include <fstream>

#include "common/catalogue.h"
#include "schema/company_database.h"
#include "xbase/error.h"
#include "xbase/table.h"

namespace schema {
namespace {

// TAB_PAR `TrasfPCPC`: "X" has a receiver run unpack TADIMA00 before its operations.
void SetTableExchange(xbase::Session& session, std::string_view trasfPCPC) {
  xbase::Table par(session);
  par.SetDatabaseName(std::string(common::AliasName(common::Alias::kDitta)));
  par.SetTableName(std::string(common::tables::kParameters));
  par.Open();
  par.First();
  par.Edit();
  par.FieldByName("TrasfPCPC").SetAsString(trasfPCPC);
  par.Post();
  par.Close();
}

}  // namespace

RecordCounts FillCompany(xbase::Session& session, const GeneratorOptions& options) {
  RecordCounts counts = FillLocal(session, options);
  for (const auto& [table, n] : FillInbound(session, options)) counts[table] += n;
  return counts;
}

std::string MakeDemoCompany(const std::string& root, const GeneratorOptions& options,
                            RecordCounts* counts) {
  CompanyOptions company;
  company.businessYear = options.businessYear;
  const std::string aliases = CreateCompany(root, company);
  xbase::Session session;
  session.Load(aliases);
  RecordCounts written = FillCompany(session, options);
  if (counts) *counts = std::move(written);

  // The delivery carries its code tables in TADIMA00 as well: the run unpacks them first.
  SetTableExchange(session, common::kFlagTransferred);

  // A complete year-99 archive, so that the sender also sends the archived documents.
  CreateYear99Archive(root, company);

  // The received archive the run deletes at its end: an empty zip archive.
  const auto archive = std::filesystem::path(root) / kProductRootName / kReceivedFolderName /
                       kReceivedArchiveName;
  static constexpr char kEmptyZip[22] = {'P', 'K', 5, 6};
  std::ofstream out(archive, std::ios::binary | std::ios::trunc);
  out.write(kEmptyZip, sizeof kEmptyZip);
  out.close();
  if (!out) throw xbase::Error("cannot write '" + archive.string() + "'");
  return aliases;
}

}  // namespace schema
