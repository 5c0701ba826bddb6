// The table layer's half of the interoperability test with other dBase implementations
// (interop_test.py drives it):
//   interop_tool write DIR   writes D3.DBF (dBase III) and D4.DBF (dBase IV), with memos
//   interop_tool dump FILE   prints every record of a table as JSON, each value as text
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "xbase/error.h"
#include "xbase/field_codec.h"
#include "xbase/table.h"

namespace {

using xbase::FieldType;

struct Row {
  const char* name;
  const char* qty;
  const char* price;
  double rate;
  double day;
  const char* ok;
  std::string notes;
};

// The same rows are spelled out in interop_test.py as the other side must read them.
std::vector<Row> Rows() {
  return {
      {" 1 lead", "42", "12.5", 0.125, xbase::DateSerial(2001, 3, 21), "T", "short memo"},
      {"Ünïcode?", "-7", "-0.01", -1.5, xbase::DateSerial(1999, 12, 31), "F", std::string(1500, 'm') + "end"},
      {"", "", "", 0, 0, "", ""},
      {"full width", "99999", "9999999.99", 123456.789, xbase::DateSerial(2024, 2, 29), "T", "line 1\r\nline 2"},
  };
}

void WriteTable(const std::string& path, xbase::DbfLevel level) {
  xbase::TableLayout layout;
  layout.level = level;
  layout.AddField("NAME", FieldType::kCharacter, 10);
  layout.AddField("QTY", FieldType::kNumeric, 5);
  layout.AddField("PRICE", FieldType::kNumeric, 10, 2);
  layout.AddField("RATE", FieldType::kFloat, 12, 3);
  layout.AddField("DAY", FieldType::kDate, 8);
  layout.AddField("OK", FieldType::kLogical, 1);
  layout.AddField("NOTES", FieldType::kMemo, 10);
  xbase::Table::Create(path, layout);
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  for (const Row& r : Rows()) {
    t.Append();
    t.FieldByName("NAME").SetAsString(r.name);
    t.FieldByName("QTY").SetAsString(r.qty);
    t.FieldByName("PRICE").SetAsString(r.price);
    if (r.rate != 0) t.FieldByName("RATE").SetAsFloat(r.rate);
    t.FieldByName("DAY").SetAsDateTime(r.day);
    t.FieldByName("OK").SetAsString(r.ok);
    t.FieldByName("NOTES").SetAsString(r.notes);
    t.Post();
  }
  // A deleted record, which readers must see flagged.
  t.Append();
  t.FieldByName("NAME").SetAsString("deleted");
  t.Post();
  t.Delete();
}

std::string JsonText(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x80) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\u%04x", c);  // bytes as code points 0-255
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

void Dump(const std::string& path) {
  xbase::Table t;
  t.SetTableName(path);
  t.Open();
  std::cout << "{\"level\": " << static_cast<int>(t.Layout().level) << ", \"records\": [\n";
  const std::uint32_t count = t.File().RecordCount();
  for (std::uint32_t recno = 1; recno <= count; ++recno) {
    t.GoToRecord(recno);
    std::cout << "[" << (t.File().IsDeleted(recno) ? "true" : "false");
    for (int i = 0; i < t.FieldCount(); ++i) std::cout << ", " << JsonText(t.Fields(i).AsString());
    std::cout << "]" << (recno < count ? ",\n" : "\n");
  }
  std::cout << "]}\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: interop_tool write DIR | dump FILE\n";
    return 2;
  }
  try {
    const std::string command = argv[1], target = argv[2];
    if (command == "write") {
      WriteTable(target + "/D3.DBF", xbase::DbfLevel::kDBase3);
      WriteTable(target + "/D4.DBF", xbase::DbfLevel::kDBase4);
    } else if (command == "dump") {
      Dump(target);
    } else {
      std::cerr << "unknown command " << command << "\n";
      return 2;
    }
  } catch (const xbase::Error& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
