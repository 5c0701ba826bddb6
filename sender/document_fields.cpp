#include "sender/document_fields.h"

#include "common/catalogue.h"
#include "sender/export_fields.h"

namespace sender::documents {
namespace {

using common::Kind;
namespace tables = common::tables;

// The export's writes with its crossed fields after them.
std::vector<common::CrossedField> With(std::vector<common::CrossedField> writes,
                                       const std::vector<common::CrossedField>& crossed) {
  writes.insert(writes.end(), crossed.begin(), crossed.end());
  return writes;
}

}  // namespace

const HeaderFields& Header() {
  static const HeaderFields fields{
      With(ExportFields(tables::kDocumentHeaders,
                        {.leftOut = {// left empty: the AS/400 sets them
                                     "fticfr", "fclfor", "finspr", "ftidor", "faarer", "fnurer",
                                     "fcodp2", "fokpa2", "fordbf", "fdogan", "fautis", "fcosp1",
                                     "fcosp2", "fcosp3", "fcontr",
                                     // written otherwise, below
                                     "fletfa", "fidefa", "ftipcf", "ftotim", "ftotiv", "ftotva",
                                     "fto2im", "fto2iv", "fto2va"},
                         // the registration as it stands locally; the registration date as it is
                         .added = {{"faareg", Kind::kCurrency},
                                   {"fnumre", Kind::kCurrency},
                                   {"fdatre", Kind::kDate}}}),
           {{"faccon", "fsptrv", Kind::kCurrency}}),
      {{"fletfa", "."}, {"fidefa", "."}, {"ftipcf", "0"}},
      {{"faafat", "faadoc"}, {"fmmfat", "fmmdoc"}, {"fggfat", "fggdoc"}},
      {{"ftotim", "ftotim", Kind::kCurrency},
       {"ftotiv", "ftotiv", Kind::kCurrency},
       {"ftotva", "ftotva", Kind::kCurrency},
       {"fto2im", "ftotim", Kind::kCurrency},
       {"fto2iv", "ftotiv", Kind::kCurrency},
       {"fto2va", "ftotva", Kind::kCurrency}},
  };
  return fields;
}

const LineFields& Line() {
  static const LineFields fields{
      With(ExportFields(tables::kDocumentLines,
                        {// left empty; written otherwise: from the line's date, its signs, a
                         // constant
                         .leftOut = {"dregi2", "dggdoc", "dmmdoc", "daadoc", "dtipcf", "dsegca",
                                     "dnumpe"},
                         // prices as fixed point
                         .retyped = {{"dprezz", Kind::kCurrency},
                                     {"dcosto", Kind::kCurrency},
                                     {"dpreva", Kind::kCurrency}},
                         // the registration as it stands locally; the local `daggco`, which
                         // the import replaces by a blank
                         .added = {{"daareg", Kind::kCurrency},
                                   {"dnumre", Kind::kCurrency},
                                   {"daggco", Kind::kText}}}),
           {{"dcstme", "dordri", Kind::kCurrency}}),
      {{"dtipom", "N"}},
      {{"dtipcf", "0"}},
  };
  return fields;
}

const std::vector<common::CrossedField>& SizeColourRow() {
  static const std::vector<common::CrossedField> fields = ExportFields(
      tables::kDocumentSizeColour,
      {.added = {{"maareg", Kind::kInteger}, {"mnumre", Kind::kInteger}}});
  return fields;
}

}  // namespace sender::documents
