// An X server of the test's own, which DISPLAY then names, with xdotool for its user. It has no window manager.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child.h"

struct _XDisplay;

namespace kova::test {

class Desktop {
 public:
  struct Size {
    int width;
    int height;

    friend bool operator==(const Size&, const Size&) = default;
  };

  Desktop();
  ~Desktop();

  // Waits for the terminal's window, which takes the focus when it is shown. All below is about that window.
  void findWindow();
  [[nodiscard]] bool isShown() const;
  [[nodiscard]] bool hasFocus() const;
  [[nodiscard]] Size size() const;
  // What the window tells a window manager.
  [[nodiscard]] Size largestSize() const;
  [[nodiscard]] Size cell() const;

  // In xdotool's names.
  void press(const std::vector<std::string>& keys) const;
  void click(int row, int column, int times = 1) const;
  // As a window manager's close button does.
  void askToClose() const;

  // Red, green and blue at a point of a cell, counted from its top left corner.
  [[nodiscard]] unsigned long colourAt(int row, int column, int right = 1, int down = 1) const;
  // How many of its points differ from that one.
  [[nodiscard]] int inkIn(int row, int column) const;

 private:
  Child server_;
  _XDisplay* display_ = nullptr;
  unsigned long window_ = 0;
};

}  // namespace kova::test
