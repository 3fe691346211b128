// The part of a window that draws the presentation space. The window's thread only.
#pragma once

#include <FL/Fl_Widget.H>

#include "platform/base/code_page.h"
#include "platform/window/window.h"

namespace kova::os {

class Canvas : public Fl_Widget {
 public:
  Canvas();
  ~Canvas() override;

  // Chooses a size of type in which all of the space fits the screen.
  void prepare(Extent space, unsigned codePage);
  void present(Picture picture);

  // The place in the top left corner.
  void setOrigin(Place origin);
  void showCursor(bool shown);

  [[nodiscard]] Extent space() const { return space_; }
  [[nodiscard]] Place origin() const { return origin_; }
  [[nodiscard]] Place cursor() const { return picture_.cursor; }
  [[nodiscard]] CellSize cell() const { return cell_; }
  [[nodiscard]] const CodePage& codePage() const { return codePage_; }

 private:
  void draw() override;
  void drawRow(unsigned row) const;
  void drawGlyph(char32_t glyph, Place place, int cellCount) const;
  void drawCursor() const;
  [[nodiscard]] int left(Place place) const;
  [[nodiscard]] int top(Place place) const;

  static void blink(void* canvas);

  Extent space_{1, 1};
  CodePage codePage_{850};
  Picture picture_;
  Place origin_{};
  int fontSize_ = 0;
  CellSize cell_{1, 1};
  bool cursorShown_ = false;
  bool blinkedOut_ = false;
};

}  // namespace kova::os
