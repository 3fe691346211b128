// The screen record: a terminal's size, cursor and options, followed in the same segment by its 3270
// buffer. The terminal's owner keeps it for the terminal's life, and the terminal module works on it in
// place. One thread at a time, but for `stopRequest`.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/base/fields.h"

namespace kova {

// The most that a 12-bit buffer address can name.
inline constexpr std::size_t kMaxScreenCells = 4096;

struct ScrnDesc {
  enum class Colour : char { absent = ' ', present = 'C' };
  enum class Highlight : char { absent = ' ', present = 'H' };
  enum class Folding : char { none = 'N', upperCase = 'Y' };
  enum class Medium : char { printer = 'P', display = 'C' };
  enum class State : char { fresh = 0, initialised = 'I' };
  enum class StopRequest : char { none = 0, stop = 'P' };
  enum class Orders : char { basic = ' ', extended = 'E' };
  enum class Working : char { none = 0, marked = 'A' };
  enum class ReadKind : char { ordinary = 0, shortRead = 'S', selectorPen = 'L' };

  // Values of `printHandle` that are no handle.
  static constexpr std::uint32_t kPrinterClosed = 0;
  static constexpr std::uint32_t kPrinterFailed = 0xFFFFFFFF;

  Le16 columns;
  Le16 rows;
  Le16 cells;
  Le16 statusRow;     // 0-based
  Le16 statusColumn;  // 0-based
  Le16 statusLength;
  Le16 cursor;  // 1-based
  Name<4> terminalName;
  Colour colour;
  Highlight highlight;
  Folding folding;
  Medium medium;
  State state;
  Name<5> printDevice;  // ends with a zero byte
  Le32 printHandle;
  Reserved<1> unused;
  Le32 portHandle;
  Le32 lineSpeed;           // bits per second
  StopRequest stopRequest;  // use requestStop() and stopRequested(): another thread may be waiting for a key
  Name<5> portName;         // ends with a zero byte
  Orders orders;
  Working working;
  ReadKind readKind;

  [[nodiscard]] bool hasColour() const { return colour == Colour::present; }
  [[nodiscard]] bool hasHighlight() const { return highlight == Highlight::present; }
  [[nodiscard]] bool isDisplay() const { return medium == Medium::display; }

  // With the arrays: characters, field attributes, colours and highlights where present, extended attributes.
  [[nodiscard]] std::size_t wholeSize() const {
    return sizeof(ScrnDesc) + std::size_t{cells} * (3 + (hasColour() ? 1 : 0) + (hasHighlight() ? 1 : 0));
  }

  void requestStop(bool stop) { std::atomic_ref(stopRequest).store(stop ? StopRequest::stop : StopRequest::none); }
  [[nodiscard]] bool stopRequested() { return std::atomic_ref(stopRequest).load() == StopRequest::stop; }
};

static_assert(Record<ScrnDesc> && sizeof(ScrnDesc) == 50);
static_assert(offsetof(ScrnDesc, cursor) == 12 && offsetof(ScrnDesc, printHandle) == 28);
static_assert(offsetof(ScrnDesc, portHandle) == 33 && offsetof(ScrnDesc, stopRequest) == 41);

}  // namespace kova
