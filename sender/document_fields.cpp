#include "sender/document_fields.h"

#include "common/catalogue.h"
#include "sender/export_fields.h"

namespace sender::documents {

using common::Kind;
namespace tables = common::tables;

const HeaderFields& Header() {
  static const HeaderFields fields{
      ExportCopyList(tables::kDocumentHeaders,
                     // left empty: the AS/400 sets them
                     "fticfr fclfor finspr ftidor faarer fnurer fcodp2 fokpa2 fordbf fdogan"
                     " fautis fcosp1..3 fcontr"
                     // written otherwise, below
                     " fletfa fidefa ftipcf ftotim ftotiv ftotva fto2im fto2iv fto2va",
                     // the registration as it stands locally; the registration date as it is
                     "C: faareg fnumre | D: fdatre"),
      {{"faccon", "fsptrv", Kind::kCurrency}},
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
      ExportCopyList(tables::kDocumentLines,
                     // left empty
                     "dregi2"
                     // written otherwise: from the line's date, its signs, a constant
                     " dggdoc dmmdoc daadoc dtipcf dsegca dnumpe",
                     // the registration as it stands locally; prices as fixed point; the
                     // local `daggco`, which the import replaces by a blank
                     "C: daareg dnumre dprezz dcosto dpreva | T: daggco"),
      {{"dcstme", "dordri", Kind::kCurrency}},
      {{"dtipom", "N"}},
      {{"dtipcf", "0"}},
  };
  return fields;
}

const std::vector<common::FieldUse>& SizeColourRow() {
  static const std::vector<common::FieldUse> fields =
      ExportCopyList(tables::kDocumentSizeColour, "", "I: maareg mnumre");
  return fields;
}

}  // namespace sender::documents
