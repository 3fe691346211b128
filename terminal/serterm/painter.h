// Makes the escape sequences that bring the display up to date. The line may be very slow, so the painter
// remembers what the display shows and sends only what differs. One thread at a time.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "terminal/model/terminal.h"
#include "terminal/serterm/discovery.h"

namespace kova::serterm {

class Painter {
 public:
  // For a display of which nothing is known yet. The terminal must outlive the painter.
  Painter(const model::Terminal& terminal, Profile profile) : terminal_(terminal), profile_(std::move(profile)) {}

  void paintStatusLine();
  // Unless the display is clear already.
  void clear();
  void paintScreen();
  // Even if the cursor has not moved, the next paintScreen() sends it.
  void forgetCursor() { cursor_ = 0; }
  void soundAlarm() { output_ += '\a'; }

  // What is to be written to the line for the calls since the last of these.
  [[nodiscard]] std::string takeOutput() { return std::exchange(output_, {}); }

 private:
  // Only a colour display uses more than the first byte.
  using AttributeCode = std::array<char, 3>;

  struct Cell {
    char character;
    AttributeCode code;
    bool hidden;

    friend bool operator==(const Cell&, const Cell&) = default;
  };

  [[nodiscard]] AttributeCode codeOf(Byte colour, Byte highlight) const;
  [[nodiscard]] AttributeCode defaultCode() const;
  [[nodiscard]] std::vector<Cell> wantedCells() const;
  [[nodiscard]] std::vector<Cell> clearedCells() const;
  [[nodiscard]] std::size_t endOfRun(const std::vector<Cell>& wanted, std::size_t start) const;

  void paintRun(model::Position start, std::span<const Cell> run, bool afterClear);
  void sendText(model::Position start, std::string_view text, const AttributeCode& code);
  void sendBlankRun(model::Position start, unsigned length, const AttributeCode& code, bool wholeRun);
  void sendAddress(char command, model::Position position);
  void moveWriteAddress(model::Position position);
  void selectAttribute(const AttributeCode& code);
  void sendAttribute(const AttributeCode& code);

  const model::Terminal& terminal_;
  Profile profile_;
  std::string output_;

  // What the display was last sent. A position of 0 is unknown.
  std::vector<Cell> shown_;
  std::string statusLine_;
  std::string size_;
  AttributeCode code_{};
  model::Position writeAddress_ = 0;
  model::Position cursor_ = 0;
};

}  // namespace kova::serterm
