#include "ui/terminal/screen_layout.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/text_wrap.h"

namespace ui::terminal {
namespace {

constexpr double kMaxCellsPerPixelAcross = 1.0 / 4;
constexpr double kMaxCellsPerPixelDown = 1.0 / 16;
constexpr int kColumnGap = 1;
// Sizes tried when looking for the smallest screen that fits.
constexpr int kLargestScreen = 1000;

int Floor(double v) { return static_cast<int>(std::floor(v + 1e-9)); }

// The pixel design scaled onto the window's interior.
struct Scale {
  double sx = 0, sy = 0;
  int row0 = 0, col0 = 0;  // the interior's top left cell
  int rows = 0, cols = 0;  // the interior's size

  Box Map(const Rect& r) const {
    Box b;
    b.row = row0 + Floor(r.y * sy);
    b.col = col0 + Floor(r.x * sx);
    b.rows = std::max(1, row0 + Floor((r.y + r.height) * sy) - b.row);
    b.cols = std::max(1, col0 + Floor((r.x + r.width) * sx) - b.col);
    b.rows = std::min(b.rows, row0 + rows - b.row);
    b.cols = std::min(b.cols, col0 + cols - b.col);
    return b;
  }
  Box Interior() const { return {row0, col0, rows, cols}; }
};

std::string BarText(const ProgressSpec& bar) { return "100" + bar.unit; }

std::optional<BarPlace> PlaceBar(const ProgressSpec& spec, const Scale& s) {
  BarPlace bar;
  bar.box = s.Map(spec.rect);
  const int text = static_cast<int>(BarText(spec).size());
  if (spec.vertical) {
    bar.framed = bar.box.cols - 2 >= text && bar.box.rows >= 3;
    if (!bar.framed && bar.box.cols < text) return std::nullopt;
  } else {
    bar.framed = bar.box.rows >= 3;
    if (bar.box.cols - 2 < text) return std::nullopt;  // framed or between brackets
  }
  return bar;
}

// The operations list inside `area`: the columns fill from top to bottom, as a radio
// group lays them out, and the items of one slot share their first row.
class ListArranger {
 public:
  ListArranger(const std::vector<std::string>& items, int columns, const Box& area)
      : items_(items), columns_(std::max(1, columns)), area_(area) {
    perColumn_ = (static_cast<int>(items_.size()) + columns_ - 1) / columns_;
  }

  std::optional<std::vector<ItemPlace>> Arrange() const {
    if (perColumn_ == 0) return std::vector<ItemPlace>{};
    if (area_.rows < perColumn_) return std::nullopt;
    std::vector<int> natural(columns_, kMarkerWidth + 1);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
      natural[Column(i)] = std::max(natural[Column(i)],
                                    kMarkerWidth + static_cast<int>(items_[i].size()));
    const int avail = area_.cols - kColumnGap * (columns_ - 1);
    int total = 0;
    for (int w : natural) total += w;
    if (total <= avail) return Place(natural, Fitting::kWhole);
    if (columns_ == 2) {
      if (auto wrapped = BestWrapping(natural, avail)) return Place(*wrapped, Fitting::kWrap);
    }
    std::vector<int> widths = Proportional(natural, avail);
    for (int w : widths)
      if (w < kMarkerWidth + 1) return std::nullopt;
    return Place(widths, Fitting::kCut);
  }

 private:
  enum class Fitting { kWhole, kWrap, kCut };

  int Column(int i) const { return i / perColumn_; }
  int Slot(int i) const { return i % perColumn_; }

  std::vector<std::string> Lines(int i, int width, Fitting fitting) const {
    const int room = width - kMarkerWidth;
    if (fitting == Fitting::kWrap) return WrapText(items_[i], room);
    return {CutText(items_[i], room)};
  }

  // Rows of every slot for these column widths.
  std::vector<int> SlotHeights(const std::vector<int>& widths, Fitting fitting) const {
    std::vector<int> heights(perColumn_, 1);
    for (int i = 0; i < static_cast<int>(items_.size()); ++i)
      heights[Slot(i)] = std::max(heights[Slot(i)],
                                  static_cast<int>(Lines(i, widths[Column(i)], fitting).size()));
    return heights;
  }

  static int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
  }

  // Two columns sharing `avail`: the split whose wrapped items need the fewest rows, if
  // any fits; of equal ones, the split nearest to the columns' natural proportion.
  std::optional<std::vector<int>> BestWrapping(const std::vector<int>& natural, int avail) const {
    std::optional<std::vector<int>> best;
    int bestRows = 0;
    double bestDistance = 0;
    const double ideal = avail * static_cast<double>(natural[0]) / (natural[0] + natural[1]);
    for (int w0 = kMarkerWidth + 1; w0 <= avail - kMarkerWidth - 1; ++w0) {
      const std::vector<int> widths{std::min(w0, natural[0]), std::min(avail - w0, natural[1])};
      const int rows = Sum(SlotHeights(widths, Fitting::kWrap));
      if (rows > area_.rows) continue;
      const double distance = std::abs(w0 - ideal);
      if (!best || rows < bestRows || (rows == bestRows && distance < bestDistance)) {
        best = widths;
        bestRows = rows;
        bestDistance = distance;
      }
    }
    return best;
  }

  std::vector<int> Proportional(const std::vector<int>& natural, int avail) const {
    const int total = Sum(natural);
    std::vector<int> widths;
    int used = 0;
    for (int j = 0; j < columns_; ++j) {
      int w = j + 1 == columns_ ? avail - used : avail * natural[j] / total;
      widths.push_back(std::min(w, natural[j]));
      used += w;
    }
    return widths;
  }

  std::vector<ItemPlace> Place(const std::vector<int>& widths, Fitting fitting) const {
    // Columns: the first at the left (one cell in when there is room to spare), each next
    // one at its share of the width, or right after the one before it.
    const int spare = area_.cols - Sum(widths) - kColumnGap * (columns_ - 1);
    const int pad = spare >= 2 ? 1 : 0;
    std::vector<int> starts(columns_);
    for (int j = 0; j < columns_; ++j) {
      int after = j == 0 ? area_.col + pad : starts[j - 1] + widths[j - 1] + kColumnGap;
      int share = area_.col + pad + j * area_.cols / columns_;
      int rest = 0;
      for (int t = j; t < columns_; ++t) rest += widths[t] + (t > j ? kColumnGap : 0);
      starts[j] = std::max(after, std::min(share, area_.col + area_.cols - rest));
    }
    // Slots: spread down the area, the rows to spare shared out between them.
    const std::vector<int> heights = SlotHeights(widths, fitting);
    const int free = area_.rows - Sum(heights);
    std::vector<int> tops(perColumn_);
    int above = 0;
    for (int s = 0; s < perColumn_; ++s) {
      tops[s] = area_.row + free * (2 * s + 1) / (2 * perColumn_) + above;
      above += heights[s];
    }
    std::vector<ItemPlace> places;
    for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
      ItemPlace place;
      place.markerCol = starts[Column(i)];
      const int room = widths[Column(i)] - kMarkerWidth;
      int row = tops[Slot(i)];
      for (std::string& text : Lines(i, widths[Column(i)], fitting))
        place.lines.push_back({row++, place.markerCol + kMarkerWidth, room, std::move(text)});
      places.push_back(std::move(place));
    }
    return places;
  }

  const std::vector<std::string>& items_;
  int columns_;
  Box area_;
  int perColumn_ = 0;
};

// A text on one row from `box`, running on to the interior's edge, or to the first part
// on its row to the right of it.
int RoomToTheRight(const Box& box, const std::vector<Box>& others, const Box& interior) {
  int right = interior.Right();
  for (const Box& o : others) {
    if (o.row <= box.row && box.row < o.Bottom() && o.col >= box.Right()) right = std::min(right, o.col);
  }
  return std::max(box.cols, right - box.col);
}

std::optional<ScreenLayout> TryLayOut(const WindowSpec& spec, int cols, int lines) {
  if (spec.clientWidth <= 0 || spec.clientHeight <= 0) return std::nullopt;
  Scale s;
  s.sx = std::min(static_cast<double>(cols - 2) / spec.clientWidth, kMaxCellsPerPixelAcross);
  s.sy = std::min(static_cast<double>(lines - 2) / spec.clientHeight, kMaxCellsPerPixelDown);
  s.cols = Floor(spec.clientWidth * s.sx);
  s.rows = Floor(spec.clientHeight * s.sy);
  if (s.cols < 1 || s.rows < 1) return std::nullopt;

  ScreenLayout layout;
  layout.window = {(lines - s.rows - 2) / 2, (cols - s.cols - 2) / 2, s.rows + 2, s.cols + 2};
  s.row0 = layout.window.row + 1;
  s.col0 = layout.window.col + 1;
  const Box interior = s.Interior();
  std::vector<Box> taken;  // every part drawn, to find parts drawn over each other

  for (const ProgressSpec& bar : spec.bars) {
    auto place = PlaceBar(bar, s);
    if (!place) return std::nullopt;
    layout.bars.push_back(*place);
    taken.push_back(place->box);
  }

  if (!spec.operations.empty() && spec.operationsRect.width > 0) {
    layout.operations = s.Map(spec.operationsRect);
    const Box& box = layout.operations;
    const Box inside{box.row + 1, box.col + 1, box.rows - 2, box.cols - 2};
    std::optional<std::vector<ItemPlace>> items;
    if (inside.rows > 0 && inside.cols > 0)
      items = ListArranger(spec.operations, spec.operationColumns, inside).Arrange();
    layout.operationsFramed = items.has_value();
    if (!items) items = ListArranger(spec.operations, spec.operationColumns, box).Arrange();
    if (!items) return std::nullopt;
    layout.items = std::move(*items);
    taken.push_back(box);
  }

  for (const ButtonSpec& b : spec.buttons) {
    const Box box = s.Map(b.rect);
    ButtonPlace place;
    place.width = static_cast<int>(b.caption.size()) + 4;  // "< " caption " >"
    if (place.width > interior.cols) return std::nullopt;
    place.row = box.row + (box.rows - 1) / 2;
    place.col = std::clamp(box.col + box.cols / 2 - place.width / 2, interior.col,
                           interior.Right() - place.width);
    layout.buttons.push_back(place);
    taken.push_back({place.row, place.col, 1, place.width});
  }

  // Texts last: each runs on as far as the parts placed so far leave room.
  std::vector<Box> texts;
  if (spec.statusRect.width > 0) {
    Box box = s.Map(spec.statusRect);
    box.rows = 1;
    box.cols = RoomToTheRight(box, taken, interior);
    layout.status = box;
    texts.push_back(box);
  }
  for (const LabelSpec& l : spec.labels) {
    Box box = s.Map(l.rect);
    box.rows = 1;
    const int room = RoomToTheRight(box, taken, interior);
    TextLine line{box.row, box.col, room, CutText(l.text, room)};
    box.cols = std::max(1, static_cast<int>(line.text.size()));
    layout.labels.push_back(std::move(line));
    texts.push_back(box);
  }
  taken.insert(taken.end(), texts.begin(), texts.end());

  for (std::size_t i = 0; i < taken.size(); ++i) {
    for (std::size_t j = i + 1; j < taken.size(); ++j)
      if (taken[i].Overlaps(taken[j])) return std::nullopt;
  }
  layout.fits = true;
  return layout;
}

}  // namespace

ScreenLayout LayOut(const WindowSpec& spec, int cols, int lines) {
  if (auto layout = TryLayOut(spec, cols, lines)) return *layout;
  ScreenLayout layout;
  int c = 1, l = 1;
  while (c < kLargestScreen && !TryLayOut(spec, c, kLargestScreen)) ++c;
  while (l < kLargestScreen && !TryLayOut(spec, kLargestScreen, l)) ++l;
  // Each found with the other dimension unbounded; together they must fit as well.
  while (c < kLargestScreen && l < kLargestScreen && !TryLayOut(spec, c, l)) ++c, ++l;
  layout.neededCols = c;
  layout.neededLines = l;
  return layout;
}

}  // namespace ui::terminal
