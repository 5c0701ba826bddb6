#include "receiver/ops_articles.h"

#include "common/catalogue.h"
#include "common/keys.h"
#include "common/table_fields.h"
#include "receiver/keyed_merge.h"
#include "receiver/operation_table.h"
#include "xbase/table.h"

namespace receiver {
namespace {

const common::TableFields& Articles() { return common::FieldsOf(common::tables::kArticles); }

}  // namespace

void ImportArticles(RunContext& run) {
  MergeByKey<ArticleMerge>(run, common::tables::kArticles, run.data.Dati_studio_ditta.mfarti,
                           run.data.Dati_FromAs400.mfartias);
}

void RegisterArticleOperations(OperationTable& table) { table.Register(3, ImportArticles); }

ArticleMerge::ArticleMerge(xbase::Table& local, xbase::Table& staging)
    : local_(local),
      copier_(staging, local, Articles().copied, Articles().crossed),
      stagingGroup_(staging.FieldByName("agrupp")),
      stagingCode_(staging.FieldByName("acodar")),
      localGroup_(local.FieldByName("agrupp")),
      localCode_(local.FieldByName("acodar")),
      localFlagA_(local.FieldByName("atraca")),
      localFlagA1_(local.FieldByName("atraca1")),
      localKey_(local.FieldByName("key_U")),
      localInvMag_(local.FieldByName("invmag")) {}

void ArticleMerge::MergeCurrent() {
  EditOrAppend(local_, common::ArticleKey(stagingGroup_.AsString(), stagingCode_.AsString()));
  copier_.Copy();
  // The two further flags that neither program reads; `atrasr` stays as it is.
  localFlagA_.SetAsString(common::kFlagToSend);
  localFlagA1_.SetAsString(common::kFlagToSend);
  localKey_.SetAsString(common::ArticleKey(localGroup_.AsString(), localCode_.AsString()));
  localInvMag_.SetAsString(localKey_.AsString());
  local_.Post();
}

}  // namespace receiver
