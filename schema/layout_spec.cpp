/*
 * Turns the compact layout text into table layouts and tag lists. ParseLayout splits the text into
 * words, reads the type after the colon, expands the name before it and adds one field per
 * expanded name, all of the same type; ParseTags splits its text the same way. The first bad word
 * ends the parse with an exception, so no partial result is returned.
 */
#include "schema/layout_spec.h"

#include <charconv>
#include <string>

#include "common/name_ranges.h"
#include "xbase/error.h"

namespace schema {
namespace {

struct TypeSpec {
  xbase::FieldType type;
  int length;
  int decimals;
};

// The views point into text, which must outlive them. Runs of blanks, also at either end, yield no
// empty words; only the space character separates.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// Never returns, which lets ParseType end on a call to it without a return value.
[[noreturn]] void Fail(std::string_view table, std::string_view word, const char* why) {
  throw xbase::Error("layout of " + std::string(table) + ": '" + std::string(word) + "' " +
                     why);
}

int Number(std::string_view digits, std::string_view table, std::string_view word) {
  int value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // from_chars stops at the first character that does not belong to the number, so the end check
  // rejects "12x"; an empty text is an error by itself.
  if (ec != std::errc() || end != digits.data() + digits.size())
    Fail(table, word, "has a bad width");
  return value;
}

TypeSpec ParseType(std::string_view type, std::string_view table, std::string_view word) {
  using T = xbase::FieldType;
  if (type == "amt") return {T::kNumeric, 18, 4};
  if (type == "num") return {T::kNumeric, 14, 4};
  if (type == "int") return {T::kNumeric, 9, 0};
  if (type == "flt") return {T::kFloat, 20, 10};
  if (type == "D") return {T::kDate, 8, 0};
  if (type == "L") return {T::kLogical, 1, 0};
  if (type.size() < 2) Fail(table, word, "has no type");
  const std::string_view size = type.substr(1);
  switch (type[0]) {
    case 'C': {
      int width = Number(size, table, word);
      if (width < 1 || width > 254) Fail(table, word, "is wider than a text field can be");
      return {T::kCharacter, width, 0};
    }
    case 'N':
    case 'F': {
      std::size_t dot = size.find('.');
      if (dot == std::string_view::npos) Fail(table, word, "needs width.decimals");
      int width = Number(size.substr(0, dot), table, word);
      int decimals = Number(size.substr(dot + 1), table, word);
      // Decimals cost two places of the width: N5.3 passes (3 is not above 5 - 2) and N5.4 fails.
      // Without decimals nothing is taken off, as in N9.0.
      if (width < 1 || width > 20 || decimals > width - 2 * (decimals > 0))
        Fail(table, word, "has a width a numeric field cannot have");
      return {type[0] == 'N' ? T::kNumeric : T::kFloat, width, decimals};
    }
  }
  Fail(table, word, "has an unknown type");
}

}  // namespace

xbase::TableLayout ParseLayout(std::string_view table, std::string_view fields) {
  xbase::TableLayout layout;
  bool longNames = false;
  for (std::string_view word : Words(fields)) {
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos || colon == 0) Fail(table, word, "is not name:type");
    const TypeSpec type = ParseType(word.substr(colon + 1), table, word);
    std::vector<std::string> names;
    // The error of the range expansion is replaced by one that names the table and the word.
    try {
      names = common::ExpandNameRange(word.substr(0, colon));
    } catch (const xbase::Error&) {
      Fail(table, word, "is a malformed range");
    }
    for (std::string& name : names) {
      if (name.size() > 31) Fail(table, word, "has a name longer than a field name can be");
      // Each field is added before the next name is checked, so this catches repeats within one
      // range as well as across words.
      if (layout.FindField(name) >= 0) Fail(table, word, "names a field twice");
      longNames = longNames || name.size() > 10;
      xbase::FieldDef f;
      f.name = std::move(name);
      f.type = type.type;
      f.length = static_cast<std::uint16_t>(type.length);
      f.decimals = static_cast<std::uint8_t>(type.decimals);
      layout.fields.push_back(std::move(f));
    }
  }
  // Field names longer than ten characters exist only in level 7 tables.
  layout.level = longNames ? xbase::DbfLevel::kDBase7 : xbase::DbfLevel::kDBase4;
  // Offsets depend on the fields before, so they are computed once the list is complete.
  layout.ComputeOffsets();
  return layout;
}

std::vector<TagDef> ParseTags(std::string_view table, std::string_view tags) {
  std::vector<TagDef> out;
  for (std::string_view word : Words(tags)) {
    const std::size_t eq = word.find('=');
    TagDef tag;
    // Without '=' eq is npos and substr takes the whole word, so "tag" gives both names; "=x" and
    // "x=" fail the check below.
    tag.tag = std::string(word.substr(0, eq));
    tag.field = std::string(eq == std::string_view::npos ? word : word.substr(eq + 1));
    if (tag.tag.empty() || tag.field.empty()) Fail(table, word, "is not a tag");
    out.push_back(std::move(tag));
  }
  return out;
}

}  // namespace schema
