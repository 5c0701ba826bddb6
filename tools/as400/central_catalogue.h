#pragma once
// The central system's customers and articles read back as the generator's models, so
// that the documents and summaries it writes itself come from the same record writers
// as every generated delivery.
#include <string>
#include <unordered_map>
#include <vector>

#include "schema/company_model.h"

namespace xbase {
class Session;
}

namespace as400 {

struct CentralCatalogue {
  std::vector<schema::gen::Party> parties;     // in the order of the central file
  std::vector<schema::gen::Article> articles;  // with price list 1, cost and barcode
  std::unordered_map<std::string, std::size_t> articleByKey;  // article key -> index
};

CentralCatalogue ReadCatalogue(xbase::Session& session);

}  // namespace as400
