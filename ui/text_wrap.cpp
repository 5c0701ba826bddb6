/*
 * Fits text into rows of character cells, counting one byte as one cell. WrapText splits at line
 * ends and passes each paragraph to WrapParagraph, which sends words that do not join the current
 * line through BreakLongWord. CutText and OneLine work on their own, for text that must stay on
 * one row.
 */
#include "ui/text_wrap.h"

#include <algorithm>

namespace ui {
namespace {

constexpr char kCutMark = '~';

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Splits a word longer than `width` into pieces that fit: after the last path separator
// within the width, else at the width.
std::vector<std::string> BreakLongWord(std::string_view word, std::size_t width) {
  std::vector<std::string> pieces;
  while (word.size() > width) {
    std::size_t cut = width;
    // Starting at `width` keeps the separator at the end of its piece: at width 16,
    // "/tmp/demo2/ditta/x.dbf" is cut after "demo2/". `width` must be at least 1, or nothing would
    // be removed and the loop would not end.
    for (std::size_t i = width; i > 0; --i) {
      if (word[i - 1] == '/' || word[i - 1] == '\\') {
        cut = i;
        break;
      }
    }
    pieces.emplace_back(word.substr(0, cut));
    word.remove_prefix(cut);
  }
  pieces.emplace_back(word);
  return pieces;
}

// One paragraph (no line ends) into `lines`.
void WrapParagraph(std::string_view text, std::size_t width, std::vector<std::string>& lines) {
  std::string line;
  std::size_t i = 0;
  bool any = false;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (start == i) break;
    const std::string_view word = text.substr(start, i - start);
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ';
      line += word;
      continue;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    line.clear();
    std::vector<std::string> pieces = BreakLongWord(word, width);
    for (std::size_t p = 0; p + 1 < pieces.size(); ++p) lines.push_back(std::move(pieces[p]));
    // The last piece stays open so that following words can join it.
    line = std::move(pieces.back());
    any = true;
  }
  // An empty or all-blank paragraph still yields one empty line.
  if (!line.empty() || !any) lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width) {
  const std::size_t w = static_cast<std::size_t>(std::max(1, width));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, w, lines);
    if (end == std::string_view::npos) break;
    // Text that ends in a line end therefore gives a final empty line.
    start = end + 1;
  }
  return lines;
}

std::string CutText(std::string_view text, int width) {
  if (width <= 0) return "";
  if (text.size() <= static_cast<std::size_t>(width)) return std::string(text);
  // One cell is kept for the mark: at width 10, nine characters remain.
  std::string cut(text.substr(0, static_cast<std::size_t>(width - 1)));
  cut += kCutMark;
  return cut;
}

std::string OneLine(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Dropped wherever it stands, so CR LF becomes one blank, not two.
    if (c == '\r') continue;
    out += c == '\n' ? ' ' : c;
  }
  return out;
}

}  // namespace ui
