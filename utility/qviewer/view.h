// Which part of a queue the browse shows, and how the keys and commands move it. Plain values; any thread.
#pragma once

#include <algorithm>

namespace kova::qviewer {

// Lines are item numbers and columns are byte numbers; both count from 1.
class View {
 public:
  static constexpr int kHalfPage = 8;
  static constexpr int kPage = 16;

  [[nodiscard]] int firstLine() const { return firstLine_; }
  [[nodiscard]] int column() const { return column_; }
  [[nodiscard]] int itemCount() const { return itemCount_; }
  [[nodiscard]] int longestItem() const { return longestItem_; }
  [[nodiscard]] bool isHexadecimal() const { return hexadecimal_; }

  // How many bytes of an item a line shows.
  [[nodiscard]] int width() const { return hexadecimal_ ? 36 : 72; }

  void setItemCount(int count) { itemCount_ = count; }
  void noteItemLength(int length) { longestItem_ = std::max(longestItem_, length); }
  void switchHexadecimal() { hexadecimal_ = !hexadecimal_; }

  void toTop() { firstLine_ = 1; }
  void toLastHalfPage() { startAt(itemCount_ - kHalfPage); }
  void toLastPage() { startAt(itemCount_ - kPage); }
  void toLine(int line) { line > itemCount_ ? toLastHalfPage() : startAt(line); }
  void forward(int lines) { toLine(firstLine_ + lines); }
  void back(int lines) { startAt(firstLine_ - lines); }

  void toLeftEdge() {
    column_ = 1;
    headingRight_ = true;
  }

  void toColumn(int column) {
    if (column < 0 || column > longestItem_) return toRightEdge();
    column_ = std::max(column, 1);
  }

  // One key does for both directions: it turns round at either edge.
  void sideways() {
    if (headingRight_) return toColumn(column_ + width());
    column_ -= width();
    if (column_ < 1) toLeftEdge();
  }

 private:
  void startAt(int line) { firstLine_ = std::max(line, 1); }

  void toRightEdge() {
    column_ = std::max(longestItem_ - width(), 1);
    headingRight_ = false;
  }

  int firstLine_ = 1;
  int column_ = 1;
  int itemCount_ = 0;
  int longestItem_ = 0;  // of all that have been shown
  bool hexadecimal_ = false;
  bool headingRight_ = true;
};

}  // namespace kova::qviewer
