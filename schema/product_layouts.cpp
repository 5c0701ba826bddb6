// The layouts of the product's tables, one entry per table name. Widths follow the real
// values: codes and document numbers take nine digits, composed key fields hold their
// longest composition, and the code tables' fields are as wide as their table-exchange
// slots.
#include <string>

#include "base/names.h"
#include "schema/layout_spec.h"
#include "schema/layouts.h"
#include "xbase/error.h"

namespace schema {
namespace {

// One table in the compact notation that ParseLayout and ParseTags read. `fields` is a
// blank-separated list of name:type; a range such as sqtd01..18:amt stands for numbered fields,
// which the record builders address singly, as sqtd01. C carries its width; the builders pair the
// other types with a setter each: Whole for num, Int for int, Money for amt, Float for flt, Date
// for D. `tags` holds a bare field name or tag=field, as in key_ban=Key_Ban, and is empty where no
// tag is listed. A renamed or retyped field needs the same change in the setter calls of
// records.cpp.
struct Entry {
  const char* table;
  const char* fields;
  const char* tags;
};

// Shared by the current document tables and their year-99 archive copies.
constexpr const char* kDocumentHeader =
    "fvalan:C1 ftipdo:C1 fsdopp:C1 fletdo:C1 fidedo:C2 fletfa:C1 fidefa:C2 faggco:C1"
    " ftipcf:C1 frifdo:C20 fnulin:C3 fcodfi:C16 fcaudo:C3 fcodpa:C3 fcodfa:C3 ftabli:C3"
    " fcodpo:C3 fragbo:C1 fragbf:C1 fcodzo:C3 fcodco:C6 fcodva:C3 ftipor:C1 faspbe:C20"
    " ftrame:C20 fcodau:C3 fcdve1:C3 forve1:C5 ftave1:C3 fcdve2:C3 fsospe:C1 fdatra:C10"
    " fcatra:C20 ffitra:C20 fsegdo:C3 fnorib:C1 fnopre:C1 ftipco:C1 fflag1..9:C1 fflag0:C1"
    " fflg11..20:C1 fticfr:C1 ftidor:C1 fcodp2:C3 fokpa2:C1 fordbf:C10 fdogan:C10"
    " fautis:C10 fcosp1..3:C3 fcontr:C1"
    " faareg:num fnumre:num fnumrr:num faadoc:num fmmdoc:num fggdoc:num fnumdo:num"
    " fnumfa:num fcaufa:num fclifo:num finspe:num fcodsp:num fcdabi:num fcdcab:num"
    " fcodli:num fscot1:amt fscot2:amt fscor1..4:amt fcodag:num fcodit:num fcamva:amt"
    " fpevet:amt fcolli:amt fpesne:amt fpeslo:amt fcapi:amt fqtatr:amt fkmtra:amt"
    " fvaltr:amt fspetr:amt fspetp:amt fqttrv:amt fvatrv:amt fsptrv:amt ftotim:amt"
    " ftotiv:amt ftotva:amt ftotpr:amt fcodis:num fprisp:amt ftotpi:amt fdetra:amt"
    " faacom:num fcomre:num faafat:num fmmfat:num fggfat:num faccon:amt"
    " fclfor:int finspr:int faarer:int fnurer:int fto2im:amt fto2iv:amt fto2va:amt"
    " fdatfa:D fdtrif:D fdtint:D fdtve1:D fdatre:D"
    " foktra:C1 key_U:C24 clifor:C16 ftipmo:C1";

// Shared by the current lines and their year-99 copies, so one edit changes both tables.
// DocumentRecords fills KEY_U with the same composed key as the header's key_U, which ties a line
// to its document, and KEYTC with a key that also takes the article and the row. The prices and
// the cost (dprezz, dcosto, dpreva) are flt while discounts and quantities are amt, so a price
// held as currency is converted before it is written. Registration, row and article numbers are
// num here but int in the size/colour records below, hence Whole for the one and Int for the
// other.
constexpr const char* kDocumentLine =
    "dvalan:C1 dtipdo:C1 dletdo:C1 didedo:C2 dtipcf:C1 dtipre:C1 dcausa:C3 dgrupp:C2"
    " dbarco:C20 dregis:C1 dregi2:C1 dcodpa:C3 dflcam:C1 dunmve:C2 dtpqta:C1 dordti:C1"
    " dsegca:C12 ddesli:C40 dtipst:C1 dflnml:C1 dflnas:C1 dflnap:C1 dflfor:C1 dflnod:C1"
    " ddasdo:C1 doksdo:C1 devasa:C1 dstado:C1 dtipco:C1 dflag1..9:C1 dflag0:C1"
    " dflg11..20:C1 dnumqt:C3"
    " daareg:num dnumre:num daadoc:num dmmdoc:num dggdoc:num dnumdo:num dclifo:num"
    " dnumri:num dnumsq:num dcodar:num dcodde:num dscot1:amt dscot2:amt dscor1..4:amt"
    " dscorl:amt dprovv:amt dqtamo:amt dconfe:amt dqtaim:amt dnumpe:num dordaa:num"
    " dordre:num dordri:amt dcstul:amt dcodiv:num dsalti:amt dsaltf:amt daacom:num"
    " dcomre:num dcomri:num dartco:amt dartim:amt dcstme:amt"
    " dprezz:flt dcosto:flt dpreva:flt ddatdo:D"
    " ddesart:C40 dtipom:C1 daggco:C1 dtipmo:C1 KEY_U:C24 KEYTC:C40";

// The document tables' size/colour records carry the two composed keys as well.
#define SIZE_COLOUR_FIELDS                                                         \
  "mgrupp:C2 mtipdo:C1 mcodar:int maareg:int mnumre:int mnumri:int mcodde:int"     \
  " mrifco:int mrifri:int mqtamo:amt datadoc:D"
// The bare list is enough for the orders' table MFORTC00, because OrderRecords writes no composed
// key. The fields sit in a macro because adjacent string literals are joined at compile time,
// which named char pointers are not; that is how both constants share one list. A field added to
// the macro reaches MFORTC00, MFFBTC00 and mffbtc99 together.
constexpr const char* kSizeColourRecord = SIZE_COLOUR_FIELDS;
// The blank before key_u matters: without it the joined text would read datadoc:Dkey_u:C50 and two
// fields would run into one. key_u is composed of document type, year, registration, row, size and
// colour, which is why it is wider than the document key's 24. KEYTC is composed of type, year,
// registration, group, article and row, without size or colour, so all the records of one document
// line carry the same KEYTC.
constexpr const char* kDocumentSizeColour = SIZE_COLOUR_FIELDS " key_u:C50 KEYTC:C40";
#undef SIZE_COLOUR_FIELDS

// Code tables carry the transfer flag `trasf`.
constexpr Entry kEntries[] = {
    {"MFANCF00",
     "valicf:C1 atipcf:C1 afigiu:C1 aragso:C40 aindir:C40 alocal:C30 aprovi:C2 acap:C5"
     " anazio:C3 apecot:C1 apariv:C16 acodfi:C16 anute1:C15 anute2:C15 anufax:C15"
     " acopag:C3 acodcc:C12 acopor:C3 acosta:C3 acost2:C3 acost3:C3 acotra:C3 acozon:C3"
     " acoval:C3 atifat:C1 aageiv:C1 aragbo:C1 acainc:C1 acabol:C1 aagpra:C1 atrate:C1"
     " anocpr:C1 astsol:C1 acovet:C3 adipre:C20 agepre:C20 aarbco:C1 aalleg:C1 aliscf:C3"
     " agioch:C10 aoraco:C20 anulin:C3 adalin:C3 atabli:C3 acodco:C6 alingu:C2 acdtar:C3"
     " amarca:C6 acocom:C3 ablofo:C1 afla01..10:C1"
     " acodcf:num aposcn:num acospe:num acoiva:num acoabi:num acocab:num acoiti:num"
     " fido:amt ascot1:amt ascot2:amt ascod1..4:amt acoage:num acoisp:num apetra:amt"
     " adatso:num ainspe:num agruco:num aconto:num asotco:num agrcon:num acocon:num"
     " adagi1:num adame1:num aalgi1:num aalme1:num adagi2:num adame2:num aalgi2:num"
     " aalme2:num acalpr:amt aperpr:amt aproar:amt adainl:num adafil:num alisip:num"
     " alisis:num akmtra:amt aimp01..03:amt aritme:amt aspin1..5:amt"
     " atrasf:C1 key_U:C20",
     "key_u=key_U"},
    {"MFINSP00",
     "ivalan:C1 itipcf:C1 iragso:C40 iindir:C40 ilocal:C30 icap:C5 iprovi:C2 icozon:C3"
     " itifat:C1 itabli:C3 iragbo:C1 icovet:C3 iordev:C3 icosp1..3:C3 ifla01..10:C1"
     " icodcf:num icospe:num icoabi:num icocab:num icoiti:num icoreg:num inumli:num"
     " icoage:num ipetra:amt ikmtra:amt iritav:amt key_U:C24",
     "key_u=key_U"},
    {"MFANNO00",
     "valind:C1 iindco:C1 itiacf:C2 icodcf:num icospe:num inotes:C80 Key_U:C24",
     "Key_U"},
    {"MFARTI00",
     "avalan:C1 agrupp:C2 adesar:C40 adesar2:C40 aunmve:C2 aunmac:C2 aclass:C2 acateg:C2"
     " alinea:C4 alinaq:C4 acomar:C6 acampr:C1 afasco:C2 aaspes:C1 acompo:C2 acodst:C4"
     " acodsg:C4 agrura:C2 acodra:C6 atrter:C1 anolis:C1 arides:C1 atagco:C4 aposcu:C4"
     " atipro:C1 acdcal:C3 agesco:C1 acdrep:C2 acdnom:C8 aunmal:C2 anoinv:C1 agemat:C1"
     " agevuo:C1 agecol:C1 agelot:C1 aflg01..20:C1 alisgr:C3"
     " acodar:num acoeff:amt acodiv:num aivaag:amt adtval:num aconfe:amt aqtaim:amt"
     " apesoa:amt apesoc:amt apesoi:amt avolua:amt avoluc:amt avolui:amt aprov1..5:amt"
     " acoefa:amt alissq:num ardtva:D ardtcr:D"
     " atrasr:C1 atraca:C1 atraca1:C1 key_U:C16 invmag:C16",
     "key_u=key_U"},
    {"MFARBC00",
     "bvalar:C1 bgrupp:C2 bcodar:num btipre:C1 bbarco:C20 btipcf:C1 bcodcl:num bcopri:C6"
     " bqtamo:amt bconfe:amt bqtaim:amt bnot40:C40 bblori:C1 brifri:num brifco:num"
     " blisti:flt btipma:C1 bperma:amt key_u:C24 keyb:C24",
     "keyb"},
    {"MFARLI00",
     "lvalar:C1 lgrupp:C2 lcodar:num lcodli:num ltipcf:C1 lcftab:C6 lcopri:C6 ldesar:C40"
     " ldtsca:D lscod1..4:amt lprovv:amt lnomod:C1 lnosco:C1 lcofam:C4 lggapr:num"
     " lmagfo:amt lnote:C40 lrinot:C1 lsco1g:amt lsco2g:amt lsco3g:amt lsco4g:amt"
     " llisti:flt lcosto:flt llifve:flt llistg:flt lcostg:flt llifvg:flt"
     " invmag:C16 key_u:C40 keyforart:C40 keyart:C24",
     "key_u"},
    {"MFARCO00",
     "svalan:C1 sgrupp:C2 scodar:num stipde:C1 scufia:amt sqtacd:amt svalcd:amt"
     " sqtacc:amt svalcc:amt scould:amt scoulc:amt spruld:amt sprulc:amt sqtavd:amt"
     " svaavd:amt sqtavc:amt svaavc:amt key_U:C16 invmag:C16",
     "key_u=key_U"},
    {"MFARSA00",
     "svalan:C1 stipde:C1 sgrupp:C2 scodar:num scodde:num sscmin:amt sscmax:amt"
     " scodub:C6 sqtaoc:amt sqtaof:amt sqtaim:amt sqtpro:amt sqtapr:amt scospr:amt"
     " sesini:amt sesidi:amt sesico:amt sesvis:amt sdaula:amt sdaent:D sdausc:D"
     " stvacd:amt stvacc:amt stvasd:amt stvasc:amt sqtd01..18:amt sqtc01..18:amt"
     " sqtulc:amt sqtuls:amt Key_U:C24 InvMag:C16",
     "key_u=Key_U"},
    {"MFARST00",
     "tvalan:C1 tgrupp:C2 tcodar:num tcodde:num trifri:num trifco:num tscmin:amt"
     " tscmax:amt tcodub:C6 tlotri:amt tqtaoc:amt tqtaof:amt tesini:amt tesidi:amt"
     " tesico:amt tacqdi:amt tacqco:amt tvendi:amt tvenco:amt ttipde:C1 key_u:C40",
     "key_u"},
    {"MFFBTE00", kDocumentHeader, "key_u=key_U"},
    {"MFFBDE00", kDocumentLine, ""},
    {"MFFBTC00", kDocumentSizeColour, ""},
    {"mffbte99", kDocumentHeader, "key_u=key_U"},
    {"mffbde99", kDocumentLine, ""},
    {"mffbtc99", kDocumentSizeColour, ""},
    {"MFRIFA00",
     "tvalan:C1 taareg:num tnumdo:num tletdo:C1 tidedo:C2 tfimdi:C1 ttipcf:C1 tcodfi:C16"
     " tcaudo:C3 tcodpa:C3 tcodva:C3 tparti:C1 tcondo:C1 tconin:C1 toktra:C1 tcontr:C1"
     " trifco:C20 tflg01..10:C1 tclifo:num tcodsp:num tcaufa:num tcodag:num ttotpr:amt"
     " tcodis:num ttotpi:amt tcamva:amt timpva:amt taccon:amt ttotim:amt ttotiv:amt"
     " ttotva:amt tspetr:amt tbolli:amt tspein:amt tincpa:amt tabbuo:amt tdtuip:num"
     " tdatdo:D key_u:C24",
     "key_u"},
    {"MFRIAL00",
     "ivalan:C1 iaareg:num inumdo:num iletdo:C1 iidedo:C2 itipcf:C1 itipom:C1 inumri:num"
     " iclifo:num itotim:amt icodiv:num itotiv:amt itotva:amt idtdoc:D key_u:C24",
     "key_u"},
    {"MFRISC00",
     "bvalan:C1 baareg:num bnumdo:num bletdo:C1 bidedo:C2 bnumra:num bcodfi:C16"
     " btipcf:C1 btipag:C1 bultra:C1 bparti:C1 bprban:C1 bconta:C1 bnuloa:C1"
     " bfla01..10:C1 bnoris:C1 bclifo:num braval:amt brata:amt bbollo:amt bincpa:amt"
     " babbuo:amt bcdabi:num bcdcab:num bdtsta:num bratst:amt bdtdkt:num bnudis:num"
     " bnulot:num bdatadoc:D bdtrat:D key_u:C32",
     "key_u"},
    {"MFRICF00",
     "cvalan:C1 caareg:num ctipcf:C1 cclifo:num ccodfi:C16 csalpr:amt cincpa:amt"
     " cabbuo:amt cvenac:amt ceffet:amt cordin:amt cddtft:amt cnreff:amt cvalnc:amt"
     " cnumnc:amt cvalic:amt cnumic:amt cval01..12:amt cdtuip:num cdtuld:D key_U:C40",
     "key_u=key_U"},
    {"MFULPR00",
     "utipdo:C1 uaareg:int unumre:int uaadoc:int ummdoc:int uggdoc:int uletdo:C1"
     " uidedo:C2 utipcf:C1 uclifo:int ugrupp:C2 ucodar:int ucodde:int uprezz:amt"
     " ucosto:amt uscot1:amt uscot2:amt uscorl:amt uscor1..5:amt utisc1..5:C1 uqtamo:amt"
     " uflnml:C1 uflnas:C1 ulirer:C3 udatdo:D",
     ""},
    {"MFORTE00",
     "otipdo:C1 oaareg:num onumre:num onumdo:num oletdo:C1 oidedo:C2 otipcf:C1"
     " oclifo:num ocaudo:C3 ocaubf:C3 oaadoc:num ommdoc:num oggdoc:num odatdo:D"
     " orifcf:C20 odtrif:D odtico:D odtfco:D odivco:C3 onprco:C10 oinspe:num ocodsp:num"
     " ocodpa:C3 ocdabi:num ocdcab:num ocodfa:C3 oscot1:amt oscot2:amt oscor1..4:amt"
     " ospetr:amt ospetp:amt ocodag:num ocodve:C3 olirer:C3 oragbo:C1 ocodco:C6"
     " ocodzo:C3 ocodit:C3 ocodva:C3 osospe:C1 ototim:amt ototiv:amt ototva:amt"
     " ocodis:num oflag1..9:C1 oflag0:C1 oflg11..20:C1 oktra:C1",
     ""},
    {"MFORDE00",
     "rtipdo:C1 raareg:num rnumre:num rnumdo:num rletdo:C1 ridedo:C2 rtipcf:C1"
     " rclifo:num rqtamo:amt rnumri:int rNUMsq:int rgrupp:C2 rcodar:num rcodde:num"
     " rprezz:amt rpresc:amt rcodiv:num rscot1:amt rscot2:amt rscor1..4:amt rscorl:amt"
     " rconfe:amt rqtaim:amt runmve:C2 rtagco:C4 rtipom:C1 rtipre:C1 rtpqta:C1"
     " rlirer:C3 rcodpa:C3 rdesli:C40 rdtcon:D rinspe:num rprovv:amt rnumpe:int"
     " rdatdo:D rggdoc:int rmmdoc:int raadoc:int rflag1..9:C1 rflag0:C1",
     ""},
    {"MFORTC00", kSizeColourRecord, ""},
    {"TADIMA00", "TABAN:C1 TABKEY:C16 TABREC:C239", ""},
    {"id_reg", "ID:C10 anno:int prog:int", ""},
    {"TAB_IDE", "codid:C2 desid:C30 trasf:C1", "codid"},
    {"TAB_MAG",
     "codmov:C2 desmov:C20 secaes:C1 camacc:C2 segacc:C1 utdaag:C1 cavaca:C1 cavasc:C1"
     " cacome:C1 timoqv:C1 timoav:C1 caribu:C1 carian:C1 callis:C1 aggfor:C1 trasf:C1",
     "codmov"},
    {"TAB_CLA", "codcla:C2 descla:C20 trasf:C1", "codcla"},
    {"TAB_COM", "codcom:C2 descom:C40 trasf:C1", "codcom"},
    {"TAB_CAT", "codcat:C2 descat:C20 trasf:C1", "codcat"},
    {"TAB_MAR", "codmar:C6 desmar:C20 trasf:C1", "codmar"},
    {"TAB_LIN", "codlin:C4 deslin:C30 trasf:C1", "codlin"},
    {"TAB_STA", "codsta:C4 desta:C30 trasf:C1", "codsta"},
    {"TAB_DDT", "codddt:C2 desddt:C30 tipoddt:C1 trasf:C1", "codddt"},
    {"TAB_VEN",
     "codven:C2 desven:C20 lisrif:C2 pmiva:C1 pmper:C1 perce:amt tiarpr:C1 arrpre:int"
     " nocapr:C1 trasf:C1",
     "codven"},
    {"TAB_DOC",
     "codddt:C3 desddt:C30 desxsta:C20 tipodoc:C2 docfatt:C1 codmov:C2 coddep:int"
     " giacneg:C1 caumagtra:C2 coddeptra:int caucolcg:int tramer:C1 coddocevi:C2"
     " codfiltra:int docaccmer:C1 codiva:int trasf:C1",
     "codddt"},
    {"TAB_VET",
     "codvet:C2 desvet:C30 indvet:C30 locvet:C30 capvet:C5 perctra:amt tel:C20 codtar:C3"
     " trasf:C1",
     "codvet"},
    {"TAB_GRU",
     "codgr:C2 desgr:C30 umve:C2 umac:C2 codiva:int ultcod:int artnf:C1 coeff:amt"
     " trasf:C1",
     "codgr"},
    {"TAB_AGE",
     "agcodi:int agdesc:C30 agindi:C20 agloca:C20 agcap:C5 agpro:C2 agcapr:C1 agprov:amt"
     " agfapr:int agprem:C1 agliqu:C1 agdtup:D agispe:int agproi:amt agdepr:C1 agtel:C20"
     " trasf:C1",
     "agcodi"},
    {"TAB_TEC", "tccodi:C4 tcdesc:C20 tcco01..25:C6 TCRI01..90:C7 trasf:C1", "TCCODI=tccodi"},
    {"TAB_REP", "codrep:C2 desrep:C30 trasf:C1", ""},
    {"TAB_BAN",
     "abi:N5.0 cab:N5.0 tbdesc:C40 tbagen:C30 tbindi:C40 tbcap:C5 tbloca:C30 tbprov:C2"
     " Key_Ban:C10 trasf:C1",
     "key_ban=Key_Ban"},
    {"TAB_ASE", "codase:C3 desase:C30 trasf:C1", "codase"},
    {"TAB_UMS", "codum:C2 desum:C20 trasf:C1", "codum"},
    {"TAB_PAG",
     "codpag:C3 tiporata:C1 gioscad1:C3 gioscad2:C3 gioscad3:C3 despag:C40 mesecom:C1"
     " tipoprata:C1 partinical:C1 numrate:C2 gioiprata:C3 gioirrats:C3",
     "CodPag=codpag"},
    {"TAB_SST", "codst:C3 desst:C30 trasf:C1", "codst"},
    {"tc00", "tccodi:C4 tcdesc:C20 tcco01..25:C6", ""},
    {"t200", "tccodi:C4 tcpro:N1.0 TCRI01..30:C7", ""},
    {"TAB_PAR",
     "TrasfPCPC:C1 TrasfPercRic:C120 lis1..5:int tiporiclis:int annoese:int"
     " invordclifor:C1 trasfdati:C1 tipoconn:C1 studio:C2 ditta:C4 fildef:C20",
     ""},
};

// Parses every entry in the order of kEntries, so a new table needs only an entry there to be
// found by both functions below. For example, the TAB_IDE entry becomes a schema of three fields,
// codid, desid and trasf, with one tag on codid. All entries are parsed even when a caller wants a
// single table: an exception over one entry discards the partial list and stops the lookup of
// every table, not just of that one.
std::vector<TableSchema> Build() {
  std::vector<TableSchema> all;
  for (const Entry& e : kEntries)
    all.push_back({e.table, ParseLayout(e.table, e.fields), ParseTags(e.table, e.tags)});
  return all;
}

// Owns the list that both public functions read. As a local static it is built on the first call
// rather than at program start, so static initialisers in other source files also get a complete
// list. Concurrent first calls wait for a single build, and if Build throws, the list counts as
// not built and the next call tries again. Afterwards it is not changed, which lets callers keep
// references into it.
const std::vector<TableSchema>& All() {
  static const std::vector<TableSchema> all = Build();
  return all;
}

}  // namespace

// A view of the list, not a copy, in the order of kEntries. Callers may keep it until the program
// ends, but only as long as nothing is added to the vector after the first build: growth would
// move the elements and leave earlier spans and SchemaOf references dangling.
std::span<const TableSchema> AllSchemas() { return All(); }

// Scans the list from the start, so code that handles many records of one table does better to
// look it up once and keep the reference. The first match wins: a second entry whose name
// NameEquals treats as equal would appear in AllSchemas but never be returned here. An unknown
// table is an exception, not an empty schema, so the result needs no test.
const TableSchema& SchemaOf(std::string_view table) {
  for (const TableSchema& s : All())
    if (base::NameEquals(s.name, table)) return s;
  // The name is copied into a std::string because a string literal and a string_view cannot be
  // joined with +.
  throw xbase::Error("no layout for table '" + std::string(table) + "'");
}

}  // namespace schema
