/*
 * Holds, per table, the fields copied under the same name, the other fields in use and the fields
 * filled from a differently named source, each with its kind. The lists are compact text in
 * kSpecs; Build runs them through Parse and KindOf and adds the matching kCrossed rows, and All
 * keeps the result for the rest of the run. AllTableFields and FieldsOf hand out views into that
 * one shared vector. An unknown kind letter or malformed range in one list makes the first lookup
 * throw, whichever table it asks for.
 */
#include "common/table_fields.h"

#include <string>

#include "base/error.h"
#include "base/names.h"
#include "common/name_ranges.h"

namespace common {
namespace {

// The lists are written as groups "K: name name ..." separated by "|", where K is the
// kind (T text, C fixed-point, I integer, F floating point, D date). "aflg01..20" stands
// for aflg01 to aflg20 and "fflag1..9" for fflag1 to fflag9.
struct Spec {
  // Plain pointers to literals let kSpecs be constexpr, with nothing allocated until Build runs.
  const char* table;
  // Fields that have the same name in source and destination.
  const char* copied;
  // Fields used outside the same-name copy. A name from the copied list may stand here again with
  // another kind, which gives it a second FieldUse.
  const char* other;
};

// Adjacent literals join with nothing between them, so each continuation must begin with a blank;
// without it fcodfi and fcaudo would fuse into one name. The run fflag1..9 fflag0 fflg11..20 gives
// 9 + 1 + 10 = 20 names; the stem changes at 11, so a single range could not cover it.
constexpr const char* kDocumentHeaderCopied =
    "T: fvalan ftipdo fsdopp fletdo fidedo fletfa fidefa faggco ftipcf frifdo fnulin fcodfi"
    " fcaudo fcodpa fcodfa ftabli fcodpo fragbo fragbf fcodzo fcodco fcodva ftipor faspbe"
    " ftrame fcodau fcdve1 forve1 ftave1 fcdve2 fsospe fdatra fcatra ffitra fsegdo fnorib"
    " fnopre ftipco fflag1..9 fflag0 fflg11..20 fticfr ftidor fcodp2 fokpa2 fordbf fdogan"
    " fautis fcosp1 fcosp2 fcosp3 fcontr"
    " | C: fnumrr faadoc fmmdoc fggdoc fnumdo fnumfa fcaufa fclifo finspe fcodsp fcdabi"
    " fcdcab fcodli fscot1 fscot2 fscor1 fscor2 fscor3 fscor4 fcodag fcodit fcamva fpevet"
    " fcolli fpesne fpeslo fcapi fqtatr fkmtra fvaltr fspetr fspetp fqttrv fvatrv fsptrv"
    " ftotim ftotiv ftotva ftotpr fcodis fprisp ftotpi fdetra faacom fcomre"
    " | I: fclfor finspr faarer fnurer fto2im fto2iv fto2va"
    " | D: fdatfa fdtrif fdtint fdtve1";
// faareg and fnumre appear twice here, first as integer and then as fixed-point, while fto2im,
// fto2iv and fto2va are integer in the copied list and fixed-point here. Parse keeps every entry
// in written order, so a search of this list by name alone meets the integer faareg first.
constexpr const char* kDocumentHeaderOther =
    "I: faareg fnumre | C: faafat fmmfat fggfat faccon | D: fdatre"
    " | T: foktra key_U clifor ftipmo"
    // the export reads these with other kinds
    " | C: faareg fnumre fto2im fto2iv fto2va";

// dprezz, dcosto and dpreva are copied as floating point, unlike the fixed-point fields above
// them, so the copy does not limit them to four decimals.
constexpr const char* kDocumentLineCopied =
    "T: dvalan dtipdo dletdo didedo dtipcf dtipre dcausa dgrupp dbarco dregis dregi2 dcodpa"
    " dflcam dunmve dtpqta dordti dsegca ddesli dtipst dflnml dflnas dflnap dflfor dflnod"
    " ddasdo doksdo devasa dstado dtipco dflag1..9 dflag0 dflg11..20 dnumqt"
    " | C: daadoc dmmdoc dggdoc dnumdo dclifo dnumri dnumsq dcodar dcodde dscot1 dscot2"
    " dscor1 dscor2 dscor3 dscor4 dscorl dprovv dqtamo dconfe dqtaim dnumpe dordaa dordre"
    " dordri dcstul dcodiv dsalti dsaltf daacom dcomre dcomri dartco dartim"
    " | F: dprezz dcosto dpreva | D: ddatdo";
// The second integer group repeats five fields that are fixed-point in the copied list, and the
// last group gives dprezz, dcosto and dpreva a fixed-point reading beside their floating-point
// copy.
constexpr const char* kDocumentLineOther =
    "C: daareg dcstme | I: dnumre | T: ddesart dtipom daggco dtipmo KEY_U KEYTC"
    // the stock update takes codes as integers; the export reads these kinds
    " | I: dcodar dcodde dggdoc dmmdoc daadoc | C: dnumre dprezz dcosto dpreva";

constexpr const char* kSizeColourCopied =
    "T: mgrupp mtipdo | I: mcodar mnumri mcodde mrifco mrifri | C: mqtamo | D: datadoc";
// maareg and mnumre stand here and not in the copied list, so a same-name copy leaves them, and
// the two keys, for other code to set. MFORTC00 below does copy them.
constexpr const char* kSizeColourOther = "I: maareg mnumre | T: key_u KEYTC";

// One row per table: name, copied list, other list. The mffbte99, mffbde99 and mffbtc99 rows share
// their texts with MFFBTE00, MFFBDE00 and MFFBTC00, so an edit to a shared constant changes both
// tables. FieldsOf returns the first row that matches, so a second row for a table would not be
// found by it.
constexpr Spec kSpecs[] = {
    {"MFANCF00",
     "T: valicf atipcf afigiu aragso aindir alocal aprovi acap anazio apecot apariv acodfi"
     " anute1 anute2 anufax acopag acodcc acopor acosta acost2 acost3 acotra acozon acoval"
     " atifat aageiv aragbo acainc acabol aagpra atrate anocpr astsol acovet adipre aarbco"
     " aalleg aliscf agioch aoraco anulin adalin atabli acodco alingu acdtar amarca acocom"
     " ablofo afla01 afla02 afla03 afla05 afla07 afla08 afla09 afla10"
     " | C: acodcf aposcn acospe acoiva acoabi acocab acoiti fido ascot1 ascot2 ascod1"
     " ascod2 ascod3 ascod4 acoage acoisp apetra adatso ainspe agruco aconto agrcon acocon"
     " adagi1 adame1 aalgi1 aalme1 adagi2 adame2 aalgi2 aalme2 acalpr aperpr aproar adainl"
     " adafil alisip alisis akmtra aimp01 aimp02 aimp03 aritme aspin1 aspin2 aspin3 aspin4"
     " aspin5",
     "T: agepre afla04 afla06 atrasf key_U | C: asotco"},
    {"MFINSP00",
     "T: ivalan itipcf iragso iindir ilocal icap iprovi icozon itifat itabli iragbo icovet"
     " iordev icosp1 icosp2 icosp3 ifla01..10"
     " | C: icodcf icospe icoabi icocab icoiti icoreg inumli icoage ipetra ikmtra iritav",
     "T: key_U"},
    {"MFANNO00", "T: valind iindco itiacf | C: icodcf icospe | T: inotes", "T: Key_U"},
    {"MFARTI00",
     "T: avalan agrupp adesar aunmve aclass acateg alinea alinaq acomar acampr afasco aaspes"
     " acompo acodst acodsg agrura acodra atrter anolis arides atagco aposcu atipro acdcal"
     " agesco acdrep acdnom aunmal anoinv agemat agevuo agecol agelot aflg01..20 alisgr"
     " | C: acodar acoeff acodiv aivaag adtval aconfe aqtaim apesoa apesoc apesoi avolua"
     " avoluc avolui aprov1..5 acoefa alissq",
     "T: adesar2 aunmac atraca atraca1 key_U invmag atrasr | D: ardtva ardtcr"},
    {"MFARBC00",
     "T: bvalar bgrupp | C: bcodar | T: btipre bbarco btipcf | C: bcodcl | T: bcopri"
     " | C: bqtamo bconfe bqtaim | T: bnot40 bblori | C: brifri brifco | F: blisti"
     " | T: btipma | C: bperma",
     "T: key_u keyb | C: blisti"},
    {"MFARLI00",
     "T: lvalar lgrupp | C: lcodar lcodli | T: ltipcf lcftab lcopri ldesar | D: ldtsca"
     " | C: lscod1 lscod2 lscod3 lscod4 lprovv | T: lnomod lnosco lcofam | C: lggapr lmagfo"
     " | T: lnote lrinot | C: lsco1g lsco2g lsco3g lsco4g"
     " | F: llisti lcosto llifve llistg lcostg llifvg",
     "T: invmag key_u keyforart keyart | I: lcodar lcodli"
     " | C: llisti lcosto llifve llistg lcostg llifvg"},
    {"MFARCO00",
     "T: svalan sgrupp | C: scodar | C: scufia sqtacd svalcd sqtacc svalcc scould scoulc"
     " spruld sprulc sqtavd svaavd sqtavc svaavc",
     "T: stipde key_U invmag | I: scodar"},
    {"MFARSA00",
     "T: svalan sgrupp | C: scodar scodde sscmin sscmax | T: scodub"
     " | C: sqtaoc sqtaof sqtaim sqtpro sqtapr scospr sesini sesidi sesico sesvis sdaula"
     " | D: sdaent sdausc | C: stvacd stvacc stvasd stvasc sqtd01..18 sqtc01..18 sqtulc"
     " sqtuls",
     "T: stipde Key_U InvMag | I: scodar scodde"},
    {"MFARST00",
     "T: tvalan tgrupp | C: tcodar tcodde trifri trifco tscmin tscmax | T: tcodub"
     " | C: tlotri tqtaoc tqtaof tesini tesidi tesico tacqdi tacqco tvendi tvenco"
     " | T: ttipde",
     "T: key_u | I: tcodar tcodde trifri trifco"},
    {"MFFBTE00", kDocumentHeaderCopied, kDocumentHeaderOther},
    {"MFFBDE00", kDocumentLineCopied, kDocumentLineOther},
    {"MFFBTC00", kSizeColourCopied, kSizeColourOther},
    {"mffbte99", kDocumentHeaderCopied, kDocumentHeaderOther},
    {"mffbde99", kDocumentLineCopied, kDocumentLineOther},
    {"mffbtc99", kSizeColourCopied, kSizeColourOther},
    {"MFRIFA00",
     "T: tvalan tletdo tidedo tfimdi ttipcf tcodfi tcaudo tcodpa tcodva tparti tcondo tconin"
     " toktra trifco tflg01..10"
     " | C: tnumdo tclifo tcodsp tcaufa tcodag ttotpr tcodis ttotpi tcamva timpva taccon"
     " ttotim ttotiv ttotva tspetr tbolli tspein tincpa tabbuo tdtuip | D: tdatdo",
     "C: taareg | T: tcontr key_u | I: taareg"},
    {"MFRIAL00",
     "T: ivalan iletdo iidedo itipcf itipom | C: inumdo inumri iclifo itotim icodiv itotiv"
     " itotva | D: idtdoc",
     "C: iaareg | T: key_u"},
    {"MFRISC00",
     "T: bvalan bletdo bidedo bcodfi btipcf btipag bultra bparti bprban bconta bnuloa"
     " bfla01..10"
     " | C: bnumdo bnumra bclifo braval brata bbollo bincpa babbuo bcdabi bcdcab bdtsta"
     " bratst bdtdkt bnudis bnulot | D: bdatadoc bdtrat",
     "C: baareg | T: key_u bnoris | I: baareg"},
    {"MFRICF00",
     "T: cvalan ctipcf | C: cclifo | T: ccodfi"
     " | C: csalpr cincpa cabbuo cvenac ceffet cordin cddtft cnreff cvalnc cnumnc cvalic"
     " cnumic cval01..12 cdtuip | D: cdtuld",
     "C: caareg | T: key_U"},
    {"MFULPR00",
     "T: utipdo | I: uaareg unumre uaadoc ummdoc uggdoc | T: uletdo uidedo utipcf"
     " | I: uclifo | T: ugrupp | I: ucodar ucodde"
     " | C: uprezz ucosto uscot1 uscot2 uscorl uscor1..5 | T: utisc1..5 | C: uqtamo"
     " | T: uflnml uflnas ulirer",
     "D: udatdo"},
    {"MFORTE00",
     "T: otipdo | C: oaareg onumre onumdo | T: oletdo oidedo otipcf | C: oclifo"
     " | T: ocaudo ocaubf | C: oaadoc ommdoc oggdoc | D: odatdo | T: orifcf"
     " | D: odtrif odtico odtfco | T: odivco onprco | C: oinspe ocodsp | T: ocodpa"
     " | C: ocdabi ocdcab | T: ocodfa | C: oscot1 oscot2 oscor1..4 ospetr ospetp ocodag"
     " | T: ocodve olirer oragbo ocodco ocodzo ocodit ocodva osospe"
     " | C: ototim ototiv ototva ocodis | T: oflag1..9 oflag0 oflg11..20",
     "T: oktra"},
    {"MFORDE00",
     "T: rtipdo | C: raareg rnumre rnumdo | T: rletdo ridedo rtipcf | C: rclifo rqtamo"
     " | I: rnumri rNUMsq | T: rgrupp | C: rcodar rcodde rprezz rpresc rcodiv rscot1"
     " rscot2 rscor1..4 rscorl rconfe rqtaim | T: runmve rtagco rtipom rtipre rtpqta"
     " rlirer rcodpa rdesli | D: rdtcon | C: rinspe rprovv | I: rnumpe | D: rdatdo"
     " | I: rggdoc rmmdoc raadoc | T: rflag1..9 rflag0",
     ""},
    {"MFORTC00",
     "T: mgrupp | I: mcodar maareg mnumre mnumri | T: mtipdo | I: mcodde mrifco mrifri"
     " | C: mqtamo | D: datadoc",
     ""},
    {"TADIMA00", "T: TABAN TABKEY TABREC", ""},
    {"id_reg", "", "T: ID | I: anno prog"},
    {"TAB_PAR", "",
     "T: TrasfPCPC TrasfPercRic | I: lis1..5 tiporiclis annoese"
     " | T: invordclifor trasfdati tipoconn studio ditta fildef"},
    // Code tables: the fields operation 13 copies, then the kinds the table-exchange
    // unpacking writes and the flag.
    {"TAB_IDE", "T: codid desid", "T: trasf"},
    {"TAB_MAG",
     "T: codmov desmov secaes camacc segacc utdaag cavaca cavasc cacome timoqv timoav caribu",
     "T: trasf carian callis aggfor"},
    {"TAB_BAN", "I: abi cab | T: tbdesc tbagen tbindi tbcap tbloca tbprov",
     "T: Key_Ban trasf"},
    {"TAB_CLA", "T: codcla descla", "T: trasf"},
    {"TAB_COM", "T: codcom descom", "T: trasf"},
    {"TAB_CAT", "T: codcat descat", "T: trasf"},
    {"TAB_MAR", "T: codmar desmar", "T: trasf"},
    {"TAB_LIN", "T: codlin deslin", "T: trasf"},
    {"TAB_STA", "T: codsta desta", "T: trasf"},
    {"TAB_DDT", "T: codddt desddt tipoddt", "T: trasf"},
    {"TAB_VEN",
     "T: codven desven lisrif pmiva pmper | C: perce | T: tiarpr | I: arrpre | T: nocapr",
     "T: trasf"},
    {"TAB_DOC",
     "T: codddt desddt desxsta tipodoc codmov coddep caumagtra coddeptra caucolcg coddocevi"
     " codfiltra codiva docaccmer tramer docfatt giacneg",
     "I: coddep coddeptra caucolcg codfiltra codiva | T: trasf"},
    {"TAB_TEC", "T: tccodi tcdesc tcco01..25 TCRI01..90", "T: trasf"},
    {"TAB_ASE", "T: codase desase", "T: trasf"},
    {"TAB_SST", "T: codst desst", "T: trasf"},
    {"TAB_UMS", "T: codum desum", "T: trasf"},
    {"TAB_VET", "T: codvet desvet indvet locvet capvet tel codtar | C: perctra", "T: trasf"},
    {"TAB_GRU", "T: codgr desgr umve umac | I: codiva ultcod | T: artnf | C: coeff",
     "T: trasf codiva ultcod"},
    {"TAB_AGE",
     "I: agcodi | T: agdesc agindi agloca agcap agpro agcapr agfapr | C: agprov"
     " | T: agprem agliqu | I: agispe | C: agproi | T: agdepr agtel | D: agdtup",
     "T: trasf | I: agfapr"},
    {"TAB_REP", "", "T: codrep desrep trasf"},
    {"TAB_PAG",
     "T: codpag tiporata gioscad1 gioscad2 gioscad3 despag mesecom tipoprata partinical"
     " numrate gioiprata gioirrats",
     ""},
    {"tc00", "T: tccodi tcdesc tcco01..25", ""},
    {"t200", "T: tccodi | I: tcpro | T: TCRI01..30", ""},
};

// Only the five capital letters are accepted; table serves just the error message.
Kind KindOf(char letter, const char* table) {
  switch (letter) {
    case 'T': return Kind::kText;
    case 'C': return Kind::kCurrency;
    case 'I': return Kind::kInteger;
    case 'F': return Kind::kFloat;
    case 'D': return Kind::kDate;
  }
  throw base::Error(std::string("field list of ") + table + ": unknown kind '" + letter +
                    "'");
}

// Splits the text at blanks and handles each word in flush. For "T: a1..2 | C: b" it returns a1
// and a2 as text, then b as fixed-point. An empty text gives an empty list.
std::vector<FieldUse> Parse(const char* spec, const char* table) {
  std::vector<FieldUse> out;
  // Applies to names that come before the first kind prefix.
  Kind kind = Kind::kText;
  std::string word;
  // Works on kind, word and out by reference, so a kind set by one word holds for the following
  // names until the next prefix, even across a bar.
  auto flush = [&] {
    if (word.empty()) return;
    // Exactly one letter and a colon, so the prefix must be set off by a blank: in "T:codst" the
    // whole word would be taken as a name.
    if (word.size() == 2 && word[1] == ':') {
      kind = KindOf(word[0], table);
    } else if (word != "|") {
      // The bar only separates groups for the reader and is dropped here. A range adds its names
      // in counting order, all with the current kind; each is moved out of the temporary vector,
      // which lives until the loop ends.
      for (std::string& name : ExpandNameRange(word)) out.push_back({std::move(name), kind});
    }
    word.clear();
  };
  for (const char* p = spec; *p; ++p) {
    // Only the blank ends a word; a tab or line break would become part of a name.
    if (*p == ' ') flush();
    else word += *p;
  }
  // The last word has no blank after it, so without this call it would be lost.
  flush();
  return out;
}

// The crossed fields of the imports: destination, source, kind.
struct Crossed {
  // Matched against Spec::table with base::NameEquals; a row whose table has no Spec is ignored
  // without an error.
  const char* table;
  const char* to;
  const char* from;
  Kind kind;
};
// Each destination stands in its table's other list and not in the copied one, so a copier given
// both the copied and the crossed fields writes it once. The sources are in the copied lists too:
// afla03 goes to afla03 and also to afla04, which the copied list skips.
constexpr Crossed kCrossed[] = {
    {"MFANCF00", "agepre", "adipre", Kind::kText},
    {"MFANCF00", "asotco", "aconto", Kind::kCurrency},
    {"MFANCF00", "afla04", "afla03", Kind::kText},
    {"MFANCF00", "afla06", "afla05", Kind::kText},
    {"MFARTI00", "adesar2", "adesar", Kind::kText},
    {"MFARTI00", "aunmac", "aunmve", Kind::kText},
};

// Runs through kSpecs in order, so the result lists the tables as they are written there.
std::vector<TableFields> Build() {
  std::vector<TableFields> all;
  for (const Spec& s : kSpecs) {
    // The crossed list starts empty and is filled by the loop below; both texts are parsed here,
    // and a bad one throws with the table half built, leaving nothing behind.
    TableFields t{s.table, Parse(s.copied, s.table), Parse(s.other, s.table), {}};
    // Scans all crossed rows for each table, which is cheap for a list this short and built once.
    // The values go in by position: destination, then source, then kind.
    for (const Crossed& c : kCrossed)
      if (base::NameEquals(c.table, s.table)) t.crossed.push_back({c.to, c.from, c.kind});
    all.push_back(std::move(t));
  }
  return all;
}

// Every lookup goes through here, so the lists are parsed once and their entries keep their
// addresses.
const std::vector<TableFields>& All() {
  // Built on the first call, and the language makes that safe when threads arrive together. If
  // Build throws, the variable stays uninitialised and the next call tries again.
  static const std::vector<TableFields> all = Build();
  return all;
}

}  // namespace

// The views refer to string literals, so they stay valid for the whole run.
std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::kText: return "text";
    case Kind::kCurrency: return "fixed-point";
    case Kind::kInteger: return "integer";
    case Kind::kFloat: return "floating point";
    case Kind::kDate: return "date";
  }
  // Only a value outside the enumerators gets here, and it yields an empty view.
  return {};
}

// The span covers the static vector, so it stays usable after the call returns.
std::span<const TableFields> AllTableFields() { return All(); }

// A linear search by name. The reference points into the static vector, so a caller may keep it,
// as well as spans over its lists, for the rest of the run.
const TableFields& FieldsOf(std::string_view table) {
  for (const TableFields& t : All())
    if (base::NameEquals(t.table, table)) return t;
  // An unknown table is an error and not an empty list, so a mistyped name cannot pass for a table
  // with nothing to copy.
  throw base::Error("no field list for table '" + std::string(table) + "'");
}

}  // namespace common
