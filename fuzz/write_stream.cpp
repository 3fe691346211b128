// Any writes, with any keys between them, on a small screen of any shape.
#include "fuzz/input.h"
#include "terminal/model/editing.h"
#include "terminal/model/reply.h"
#include "terminal/model/write.h"

// Drives one screen through a sequence of steps: three bytes fix its shape and options, then each
// step takes two bytes or more.
void kova::fuzz::run(Input input) {
  using namespace model;
  constexpr void (*kMoves[])(Screen&) = {moveRight, moveLeft, moveUp, moveDown,           tab,
                                         backTab,   newLine,  home,   eraseAllUnprotected};
  constexpr bool (*kEdits[])(Screen&) = {deleteCharacter, backspace, eraseToEndOfField};

  // Adding 1 after the remainder rules out an empty screen: a byte of 7 gives 2 rows.
  const unsigned rows = 1 + input.next() % 6;
  const unsigned columns = 1 + input.next() % 20;
  const Byte options = input.next();
  const auto has = [options](unsigned bit) { return (options >> bit & 1) != 0; };
  const Dialect dialect{.extendedFields = has(0), .backspaceStaysInField = has(1), .editsReachScreenEnd = has(2)};
  ScreenStorage storage(ScreenStorage::display(rows, columns, has(3), has(4)));
  Screen screen(storage.record(), dialect);
  // Shifting the full set by 0x81 leaves just the bits 0x81 to 0xFF set.
  if (has(5)) screen.setDoubleByteRules({std::bitset<256>().set() << 0x81, has(6)});

  while (!input.empty()) {
    const Byte step = input.next();
    const Byte operand = input.next();
    const TypingMode mode = step >= 0x80 ? TypingMode::insert : TypingMode::replace;
    // The operand is also the buffer's size, 0 to 255, so the reads below meet empty and short
    // buffers too, and the count they return must still fit.
    std::vector<Byte> room(operand);
    // The low three bits choose the action and the top bit its variant: 0x86 is case 6 with true
    // as the last argument.
    switch (step % 8) {
      case 0: applyWrite(screen, step >= 0x80, static_cast<char>(step), input.take(operand)); break;
      case 1: kMoves[operand % std::size(kMoves)](screen); break;
      case 2: kEdits[operand % std::size(kEdits)](screen); break;
      case 3: std::ignore = type(screen, operand, mode); break;
      case 4: std::ignore = typeDoubleByte(screen, operand, input.next(), mode); break;
      case 5: std::ignore = selectAtCursor(screen); break;
      case 6: expect(readModified(screen, Aid::enter, room, step >= 0x80) <= room.size()); break;
      default: expect(readBuffer(screen, room, step >= 0x80) <= room.size());
    }
  }
}
