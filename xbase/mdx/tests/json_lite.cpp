/*
 * Turns JSON text into a tree of Json values by recursive descent. Value looks at one character to
 * choose the kind, then calls itself for the members of objects and arrays. All levels share one
 * read position, and each leaves it just past the text it used. Any mismatch throws a
 * runtime_error that gives the position.
 */
#include "xbase/mdx/tests/json_lite.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace xbase::mdx::testing {
namespace {

class Parser {
 public:
  // Keeps a reference, so the text has to outlive the parser.
  explicit Parser(const std::string& s) : s_(s) {}
  Json Value() {
    Skip();
    if (pos_ >= s_.size()) Fail();
    char c = s_[pos_];
    Json j;
    if (c == '{') {
      j.kind = Json::Kind::kObject;
      ++pos_;
      Skip();
      // An empty object returns here, since the loop below demands a name first. That also makes a
      // comma before the closing brace an error.
      if (Peek('}')) return ++pos_, j;
      do {
        Skip();
        std::string name = String();
        Skip();
        Expect(':');
        // A repeated name overwrites the earlier value.
        j.fields[name] = Value();
        Skip();
      } while (Accept(','));
      Expect('}');
    } else if (c == '[') {
      j.kind = Json::Kind::kArray;
      ++pos_;
      Skip();
      if (Peek(']')) return ++pos_, j;
      do j.items.push_back(Value());
      while ((Skip(), Accept(',')));
      Skip();
      Expect(']');
    } else if (c == '"') {
      j.kind = Json::Kind::kString;
      j.text = String();
    } else if (s_.compare(pos_, 4, "true") == 0 || s_.compare(pos_, 5, "false") == 0) {
      j.kind = Json::Kind::kBool;
      j.boolean = s_[pos_] == 't';
      pos_ += j.boolean ? 4 : 5;
    } else if (s_.compare(pos_, 4, "null") == 0) {
      // Only the position moves: a new Json already has kind kNull.
      pos_ += 4;
    } else {
      j.kind = Json::Kind::kNumber;
      std::size_t start = pos_;
      while (pos_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[pos_])) ||
                                  std::string("+-.eE").find(s_[pos_]) != std::string::npos))
        ++pos_;
      // Any character that starts no value ends up here with nothing consumed.
      if (start == pos_) Fail();
      j.text = s_.substr(start, pos_ - start);
    }
    return j;
  }

 private:
  const std::string& s_;
  std::size_t pos_ = 0;
  [[noreturn]] void Fail() { throw std::runtime_error("bad JSON at " + std::to_string(pos_)); }
  void Skip() {
    while (pos_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[pos_]))) ++pos_;
  }
  bool Peek(char c) { return pos_ < s_.size() && s_[pos_] == c; }
  bool Accept(char c) { return Peek(c) ? (++pos_, true) : false; }
  void Expect(char c) {
    if (!Accept(c)) Fail();
  }
  std::string String() {
    Expect('"');
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (c == '\\') {
        // The character after a backslash is taken at once, so an escaped quote does not end the
        // string.
        char e = s_[pos_++];
        if (e == 'n') out += '\n';
        else if (e == 't') out += '\t';
        else if (e == 'u') {
          out += static_cast<char>(std::stoi(s_.substr(pos_, 4), nullptr, 16));
          pos_ += 4;
        } else out += e;
      } else {
        out += c;
      }
    }
    Expect('"');
    return out;
  }
};

}  // namespace

// Reads one value and ignores whatever follows it.
Json ParseJson(const std::string& text) { return Parser(text).Value(); }

Json ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return ParseJson(text);
}

}  // namespace xbase::mdx::testing
