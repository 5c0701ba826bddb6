#pragma once
// A company database on disk: one directory per alias holding every table of that alias
// (with its .MDX where the table has tags), the product root the programs' fixed paths
// map to, the registry stand-in, and the aliases file that points at all of them.
#include <string>
#include <string_view>

#include "common/catalogue.h"
#include "schema/layouts.h"

namespace schema {

struct CompanyOptions {
  int businessYear = 2024;            // TAB_PAR `annoese`, the year of the id_reg counters
  std::string defaultCompany = "0100230";  // registry "Ditta di Default": studio 01, company 0023
};

// Directory of an alias inside a company directory ("ditta", "fromas400", ...).
std::string_view AliasDirectoryName(common::Alias alias);
// File names of a table inside its alias directory: upper-case name plus .DBF / .MDX.
std::string TableFileName(std::string_view table);
std::string IndexFileName(std::string_view table);

// Creates one empty table of `schema` in `directory`, with its .MDX when it has tags.
// Replaces files of the same name.
void CreateTable(const std::string& directory, const TableSchema& schema);

// Creates a complete, empty company database under `root` (created when missing): every
// table of the catalogue in every alias where it lives, TAB_PAR with its one record,
// id_reg with the counters of the business year, the product root with the received
// archive folder, the registry stand-in and the aliases file. Returns the path of the
// aliases file. Throws xbase::Error naming the path that could not be written.
std::string CreateCompany(const std::string& root, const CompanyOptions& options = {});

// Creates the default company's year-99 archive folder under the product root of the
// company directory `root` (archivi\<studio>\Ditta-<company>, as the sender builds it from
// the registry) with the eight files whose presence makes the archive complete. The
// sender only tests that they exist; the archived documents it sends live in the
// company's own mffbte99 and mffbde99.
void CreateYear99Archive(const std::string& root, const CompanyOptions& options = {});

// Names inside a company directory: the aliases file, the product root the fixed paths
// c:\tessaron6\... map to, and the folder of the received archive below it.
inline constexpr std::string_view kAliasesFileName = "aliases.ini";
inline constexpr std::string_view kProductRootName = "product";
inline constexpr std::string_view kReceivedFolderName = "ricevi";
inline constexpr std::string_view kReceivedArchiveName = "dati.zip";

}  // namespace schema
