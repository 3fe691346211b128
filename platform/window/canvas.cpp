#include "platform/window/canvas.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/fl_utf8.h>

#include <cmath>
#include <utility>

namespace kova::os {
namespace {

// The leading blank asks for the regular face. Where a font is missing, the system takes the nearest.
constexpr Fl_Font kFont = FL_FREE_FONT;
constexpr Fl_Font kDoubleByteFont = FL_FREE_FONT + 1;
constexpr char kFontName[] = " DejaVu Sans Mono";
constexpr char kDoubleByteFontName[] = " Noto Sans Mono CJK JP";

constexpr float kLinesPerInch = 6;
constexpr int kSmallestFont = 6;
constexpr int kUsualFont = 16;
constexpr int kLeading = 2;
constexpr int kCursorHeight = 2;
constexpr double kBlinkSeconds = 0.5;
constexpr Byte kBlinkBit = 0x80;

// The sixteen colours of a PC display, as red, green and blue.
constexpr Fl_Color kPalette[] = {0x0D1117, 0x21409A, 0x2EA84F, 0x58A6E8, 0xD9443C, 0xC061CB, 0xC9A227, 0xC4CBD4,
                                 0x6E7681, 0x6C8CFF, 0x56E37A, 0x5FDDE5, 0xFF6B62, 0xF58FE0, 0xF7E05E, 0xFFFFFF};

Fl_Color foregroundOf(Byte attribute) { return kPalette[attribute & 0x0F] << 8; }
Fl_Color backgroundOf(Byte attribute) { return kPalette[attribute >> 4 & 0x07] << 8; }
bool blinks(const WindowCell& cell) { return (cell.attribute & kBlinkBit) != 0; }

CellSize cellOfFont(int size) {
  fl_font(kFont, size);
  return {static_cast<int>(std::ceil(fl_width('M'))), fl_height() + kLeading};
}

}  // namespace

Canvas::Canvas() : Fl_Widget(0, 0, 1, 1) {
  Fl::set_font(kFont, kFontName);
  Fl::set_font(kDoubleByteFont, kDoubleByteFontName);
}

Canvas::~Canvas() { Fl::remove_timeout(blink, this); }

void Canvas::prepare(Extent space, unsigned codePage) {
  codePage_ = CodePage(codePage);
  if (std::exchange(space_, space) != space) picture_ = {};
  float across = 0;
  float down = 0;
  Fl::screen_dpi(across, down);
  fontSize_ = std::max(kUsualFont, static_cast<int>(down / kLinesPerInch));
  for (cell_ = cellOfFont(fontSize_); fontSize_ > kSmallestFont; cell_ = cellOfFont(--fontSize_)) {
    if (cell_.width * int(space.columns) <= Fl::w() && cell_.height * int(space.rows) <= Fl::h()) break;
  }
}

void Canvas::present(Picture picture) {
  if (picture.cells.size() != std::size_t{space_.rows} * space_.columns) return;
  if (picture.cells == picture_.cells && picture.cursor == picture_.cursor) return;
  picture_ = std::move(picture);
  if (std::ranges::any_of(picture_.cells, blinks) && Fl::has_timeout(blink, this) == 0) {
    blinkedOut_ = false;
    Fl::add_timeout(kBlinkSeconds, blink, this);
  }
  redraw();
}

void Canvas::blink(void* canvas) {
  auto& self = *static_cast<Canvas*>(canvas);
  if (std::ranges::none_of(self.picture_.cells, blinks)) return;
  self.blinkedOut_ = !self.blinkedOut_;
  self.redraw();
  Fl::repeat_timeout(kBlinkSeconds, blink, canvas);
}

void Canvas::setOrigin(Place origin) {
  if (std::exchange(origin_, origin) != origin) redraw();
}

void Canvas::showCursor(bool shown) {
  cursorShown_ = shown;
  redraw();
}

int Canvas::left(Place place) const { return x() + (int(place.column) - int(origin_.column)) * cell_.width; }
int Canvas::top(Place place) const { return y() + (int(place.row) - int(origin_.row)) * cell_.height; }

void Canvas::draw() {
  fl_push_clip(x(), y(), w(), h());
  fl_rectf(x(), y(), w(), h(), backgroundOf(0));
  if (!picture_.cells.empty()) {
    for (unsigned row = origin_.row; row < space_.rows && top({row, 0}) < y() + h(); ++row) drawRow(row);
    if (cursorShown_) drawCursor();
  }
  fl_pop_clip();
}

// The grounds come first, since a glyph may reach into the next cell.
void Canvas::drawRow(unsigned row) const {
  const auto cells = std::span(picture_.cells).subspan(std::size_t{row} * space_.columns, space_.columns);
  for (unsigned column = 0; column < cells.size(); ++column) {
    const WindowCell& cell = cells[column];
    const int cellLeft = left({row, column});
    const int cellTop = top({row, column});
    const Fl_Color ground = backgroundOf(cell.attribute);
    if (ground != backgroundOf(0)) fl_rectf(cellLeft, cellTop, cell_.width, cell_.height, ground);
    if (cell.leftEdge) fl_rectf(cellLeft, cellTop, 1, cell_.height, foregroundOf(cell.attribute));
    if (cell.topEdge) fl_rectf(cellLeft, cellTop, cell_.width, 1, foregroundOf(cell.attribute));
  }
  for (unsigned column = 0; column < cells.size();) {
    const WindowCell& cell = cells[column];
    const bool wide = column + 1 < cells.size() && codePage_.isLeadByte(cell.character);
    const char32_t glyph =
        wide ? codePage_.glyphOf(cell.character, cells[column + 1].character) : codePage_.glyphOf(cell.character);
    if (glyph != U' ' && !(blinkedOut_ && blinks(cell))) {
      fl_color(foregroundOf(cell.attribute));
      drawGlyph(glyph, {row, column}, wide ? 2 : 1);
    }
    column += wide ? 2 : 1;
  }
}

// Each by itself, so that the columns are true whatever the font's widths.
void Canvas::drawGlyph(char32_t glyph, Place place, int cellCount) const {
  fl_font(kFont, fontSize_);
  const int baseline = top(place) + cell_.height - kLeading / 2 - fl_descent();
  int indent = 0;
  if (cellCount > 1) {
    fl_font(kDoubleByteFont, fontSize_);
    indent = (cellCount * cell_.width - static_cast<int>(fl_width(glyph))) / 2;
  }
  char text[4];
  fl_draw(text, fl_utf8encode(glyph, text), left(place) + indent, baseline);
}

void Canvas::drawCursor() const {
  const Place place = picture_.cursor;
  fl_rectf(left(place), top(place) + cell_.height - kCursorHeight, cell_.width, kCursorHeight, FL_WHITE);
  // An input method opens its window here.
  fl_set_spot(kFont, fontSize_, left(place), top(place) + cell_.height, cell_.width, cell_.height, window());
}

}  // namespace kova::os
