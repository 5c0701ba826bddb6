/*
 * Turns JSON text into a tree of Json values by recursive descent. Parse hands the text to a
 * JsonParser, whose Document reads one value and refuses anything but blanks after it; Value calls
 * itself for members and items, and String reads both keys and text. All of them advance the one
 * offset pos_, which also tells where an error was met. Errors are thrown as std::runtime_error,
 * so no partial tree is returned.
 */
#include "tests/support/json.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tessaron::test {

class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  Json Document() {
    Json value = Value();
    Skip();
    if (pos_ != text_.size()) Fail("text after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw std::runtime_error("JSON: " + std::string(what) + " at offset " + std::to_string(pos_));
  }
  void Skip() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' || text_[pos_] == '\r' ||
                                   text_[pos_] == '\t'))
      ++pos_;
  }
  bool Consume(std::string_view word) {
    // Near the end substr returns only what is left, so a word longer than the rest of the text
    // compares unequal, and pos_ moves only on a match.
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  void Expect(char c) {
    Skip();
    if (pos_ >= text_.size() || text_[pos_] != c) Fail("unexpected character");
    ++pos_;
  }

  Json Value() {
    Skip();
    if (pos_ >= text_.size()) Fail("unexpected end");
    Json v;
    const char c = text_[pos_];
    if (c == '{') {
      v.kind_ = Json::Kind::kObject;
      ++pos_;
      Skip();
      // The empty object is settled here because the loop insists on a key. For the same reason a
      // comma before the closing brace fails in String.
      if (Consume("}")) return v;
      do {
        Skip();
        std::string key = String();
        Expect(':');
        // A key met twice keeps its last value.
        v.members_[key] = Value();
        Skip();
      } while (Consume(","));
      Expect('}');
    } else if (c == '[') {
      v.kind_ = Json::Kind::kArray;
      ++pos_;
      Skip();
      if (Consume("]")) return v;
      do {
        v.items_.push_back(Value());
        Skip();
      } while (Consume(","));
      Expect(']');
    } else if (c == '"') {
      v.kind_ = Json::Kind::kString;
      v.text_ = String();
    } else if (Consume("true")) {
      v.kind_ = Json::Kind::kBool;
      v.boolean_ = true;
    } else if (Consume("false")) {
      v.kind_ = Json::Kind::kBool;
    } else if (Consume("null")) {
      v.kind_ = Json::Kind::kNull;
    } else {
      v.kind_ = Json::Kind::kNumber;
      const std::size_t start = pos_;
      // The characters are gathered, not converted: 1.50 stays the text "1.50" until AsNumber is
      // asked for it.
      while (pos_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[pos_]) != std::string_view::npos)
        ++pos_;
      // Numbers are the last case tried, so a character that starts no value ends up here with
      // nothing gathered; so does the bracket in "[1,]".
      if (pos_ == start) Fail("not a value");
      v.text_ = std::string(text_.substr(start, pos_ - start));
    }
    return v;
  }

  std::string String() {
    if (pos_ >= text_.size() || text_[pos_] != '"') Fail("expected a string");
    ++pos_;
    std::string out;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      char c = text_[pos_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) Fail("unexpected end in a string");
      c = text_[pos_++];
      switch (c) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          if (pos_ + 4 > text_.size()) Fail("short \\u escape");
          const unsigned code = static_cast<unsigned>(std::strtoul(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16));
          pos_ += 4;
          // Fixture text is bytes: code points below 256 stand for one byte each.
          if (code < 0x100) {
            out += static_cast<char>(code);
          } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
          } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
          }
          break;
        }
        // A quote, a backslash or a slash after the backslash stands for itself.
        default: out += c;
      }
    }
    if (pos_ >= text_.size()) Fail("unterminated string");
    ++pos_;
    return out;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

Json Json::Parse(std::string_view text) { return JsonParser(text).Document(); }

Json Json::ParseFile(const std::string& path) {
  // Binary mode keeps line ends as they are on Windows, so error offsets count the file's real
  // bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return Parse(buffer.str());
}

double Json::AsNumber() const { return std::strtod(text_.c_str(), nullptr); }

// A missing key throws, and so does a value that is not an object, since its members_ is empty;
// ask Has first when a member is optional.
const Json& Json::operator[](const std::string& key) const {
  auto it = members_.find(key);
  if (it == members_.end()) throw std::runtime_error("JSON: no member " + key);
  return it->second;
}

}  // namespace tessaron::test
