/*
 * Describes the article import as data for RunKeyedMerge; one key rule builds both the key
 * searched and the two keys stored, so they cannot drift apart.
 */
#include "receiver/ops_articles.h"

#include "common/catalogue.h"
#include "common/keys.h"

namespace receiver {
namespace {

const KeyRule kArticleKey{{"agrupp", "acodar"}, [](const KeyParts& p) {
                            return common::ArticleKey(p.Text(0), p.Text(1));
                          }};

}  // namespace

const KeyedMerge& ArticleMerge() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  static const KeyedMerge merge{
      .table = common::tables::kArticles,
      .searchKey = kArticleKey,
      // The two further flags that neither program reads.
      .writes = {LocalWrite::Constant("atraca", common::kFlagToSend),
                 LocalWrite::Constant("atraca1", common::kFlagToSend),
                 LocalWrite::Composed("key_U", kArticleKey),
                 LocalWrite::Composed("invmag", kArticleKey)},
  };
  return merge;
}

}  // namespace receiver
