// Writes the starting inputs of every fuzz target into OUT/<target>/: small valid
// files made by the table layer itself (tables, memo files, indexes), valid statements,
// records and encoder inputs, so that fuzzing starts from inputs that get past the
// first checks. Usage: fuzz_seed_corpus OUT [FIXTURES]; FIXTURES adds the small sample
// tables of tests/fixtures.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/support/sample_table.h"
#include "xbase/dbf_header.h"
#include "xbase/table.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A file that can't be opened gives an empty vector and no error, so FixtureSeeds tests for
// existence before it calls this.
Bytes ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Files each seed under root/target/name. A second seed with the same target and name replaces the
// first, so names must differ within a target.
class Corpus {
 public:
  explicit Corpus(fs::path root) : root_(std::move(root)) {}
  void Add(const std::string& target, const std::string& name, const Bytes& bytes) const {
    const fs::path dir = root_ / target;
    fs::create_directories(dir);
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The string's own length is used, so zero bytes inside it are kept; the TadimaSeeds entry for
  // code 0 starts with one.
  void Add(const std::string& target, const std::string& name, const std::string& text) const {
    Add(target, name, Bytes(text.begin(), text.end()));
  }

 private:
  fs::path root_;
};

void TableSeeds(const Corpus& corpus, const fs::path& work) {
  for (auto level : {fuzz::SampleLevel::kDBase4, fuzz::SampleLevel::kDBase7}) {
    const bool seven = level == fuzz::SampleLevel::kDBase7;
    const std::string name = seven ? "SAMPLE7" : "SAMPLE4";
    const std::string table = fuzz::WriteSampleTable(work.string(), name, level, true);
    corpus.Add("dbf_table", name + ".DBF", ReadFile(table));
    Bytes mdx = ReadFile(fs::path(table).replace_extension(".MDX"));
    // The mdx_index target takes its table level from the parity of the first byte and the index
    // from the rest, so this byte must agree with the level the index was built for.
    mdx.insert(mdx.begin(), seven ? 1 : 0);
    corpus.Add("mdx_index", name + ".MDX", mdx);
  }
}

void MemoSeeds(const Corpus& corpus, const fs::path& work) {
  for (auto level : {xbase::DbfLevel::kDBase3, xbase::DbfLevel::kDBase4}) {
    const bool four = level == xbase::DbfLevel::kDBase4;
    const fs::path path = fuzz::WriteMemoTable(work.string(), four ? "MEMO4" : "MEMO3", level);
    corpus.Add("dbf_table", path.filename().string(), ReadFile(path));
    // 17 is one level byte plus four block numbers of 4 bytes, the same prefix that memo_file.cpp
    // strips before it writes the memo file.
    Bytes seed(17, 0);
    // The target also multiplies this byte by 7 to get the length of its replacement memo: 0
    // characters for dBase III, 7 for dBase IV.
    seed[0] = four ? 1 : 0;
    // The blocks where the memos begin.
    const std::uint32_t blocks[fuzz::kMemoRecords] = {1, 2, 3, 5};
    // The numbers are little-endian, at offsets 1, 5, 9 and 13.
    for (int i = 0; i < fuzz::kMemoRecords; ++i) xbase::StoreLE32(seed.data() + 1 + 4 * i, blocks[i]);
    const Bytes dbt = ReadFile(fs::path(path).replace_extension(".DBT"));
    seed.insert(seed.end(), dbt.begin(), dbt.end());
    corpus.Add("memo_file", four ? "memo4" : "memo3", seed);
  }
}

// A fixture that isn't there is skipped silently, so a wrong folder just yields fewer seeds.
void FixtureSeeds(const Corpus& corpus, const fs::path& fixtures) {
  for (const char* name : {"realfiles/dbase_03.dbf", "realfiles/dbase_8c.dbf", "mdx/TINY.DBF"}) {
    const fs::path path = fixtures / name;
    if (fs::exists(path)) corpus.Add("dbf_table", path.filename().string(), ReadFile(path));
  }
}

void TextSeeds(const Corpus& corpus) {
  const char* statements[] = {
      "SELECT * FROM T WHERE CODE = :code ORDER BY NAME, QTY",
      "select * from t where (qty > 10 and not done = 'T') or day <= 45100",
      "UPDATE T SET NAME = 'x''y', QTY = -1.5 WHERE CODE <> :c",
      "DELETE FROM T WHERE RATE >= 3.125 AND COUNT < 0",
      "CODE='C1' or NAME='bname1' and QTY<>12.25",
      "SELECT * FROM T WHERE PRICE = 7.5 ORDER BY DAY",
  };
  int i = 0;
  for (const char* s : statements)
    corpus.Add("sql_statement", std::string("s").append(std::to_string(i++)), std::string(s));

  // Each expression is followed by a line feed and one record laid out as in SampleLayout: a blank
  // deletion flag, then CODE, NAME, QTY, DAY, DONE and RATE at their field widths. The text ends
  // at RATE; the key_expression target fills the rest of the record with spaces.
  const char* expressions[] = {
      "UPPER(NAME)+CODE", "DTOS(DAY)+CODE", "STR(QTY,10,2)+SUBSTR(NAME,2,3)",
      ".NOT. DONE .AND. QTY > 0", "LEFT(TRIM(NAME),4)+RIGHT(CODE,2)", "VAL(CODE) + RATE * 2",
      "DELETED() .OR. COUNT # 0",
  };
  i = 0;
  for (const char* e : expressions)
    corpus.Add("key_expression", std::string("e").append(std::to_string(i++)),
               std::string(e).append("\n C17       aname1              12.25   20240105T    3.125"));

  // Mixes both line endings, a comment, an empty and a blank line, and a last line with no line
  // feed.
  corpus.Add("linecoder_input", "plain", std::string("// comment\r\n12345\r\nline two\n\n   \nlast line"));
  corpus.Add("linecoder_input", "one", std::string("987654321\n"));
}

void TadimaSeeds(const Corpus& corpus) {
  // Each: the code's place among the codes the receiver reads, TABKEY, TABREC.
  std::string digits;
  // 239 is the full length of the record part; both branches below must come to it.
  for (int i = 0; i < 239; ++i) digits += static_cast<char>('0' + i % 10);
  for (int code = 0; code < 16; ++code) {
    std::string seed(1, static_cast<char>(code));
    seed.append("XX0102030405060   ");
    // Since digits is a std::string, append(digits, 20) means from position 20 to the end, not the
    // first 20 characters. The even codes thus get 20 characters of text plus 219 digits, 239 in
    // all, like the odd ones.
    if (code % 2) seed.append(digits);
    else seed.append("Descrizione         ").append(digits, 20);
    corpus.Add("tadima_unpack", std::string("code").append(std::to_string(code)), seed);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const Corpus corpus{fs::path(argv[1])};
  const fs::path work = fs::path(argv[1]) / "work";
  // Creates OUT as well when it is missing, and must come before the table writers, which put
  // their files here.
  fs::create_directories(work);
  TableSeeds(corpus, work);
  MemoSeeds(corpus, work);
  if (argc > 2) FixtureSeeds(corpus, argv[2]);
  TextSeeds(corpus);
  TadimaSeeds(corpus);
  // The work folder sits inside OUT, so it has to go or it would look like one more target's
  // corpus.
  fs::remove_all(work);
  return 0;
}
