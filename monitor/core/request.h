// One command of a program, decoded from its block, and what a handler answers. The task's own thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/command_block.h"

namespace kova::monitor {

// Thrown by a handler to end its task abnormally. The command entry catches it, so it never crosses a program.
struct Abend {
  Name<4> code;
  std::string reason;  // for the log; may be empty
};

inline constexpr Name<4> kAbendProgramFault = "ASRA";  // a bad address or length, or an exception
inline constexpr Name<4> kAbendPurged = "AKC3";        // the task was cancelled
inline constexpr Name<4> kAbendCommitFailed = "ASP1";
inline constexpr Name<4> kAbendNotAuthorised = "AEY7";
inline constexpr Name<4> kAbendNoProgram = "AEI0";

// How a command ended. `return Condition::notFnd;` and `return {};` both make one.
struct Response {
  Response() = default;
  Response(Condition raised, std::uint32_t why = 0) : condition(raised), detail(why) {}

  [[nodiscard]] bool normal() const { return condition == Condition::normal; }

  Condition condition = Condition::normal;
  std::uint32_t detail = 0;  // the second response
  std::uint16_t label = 0;   // where the program is to go on, when the handler knows better than its HANDLEs
  bool keyPressed = false;   // the command read EIBAID from a terminal: a HANDLE AID label wins over the condition
};

// An option of a descriptor: the letter that stands at a position, counted from 0.
struct Option {
  std::size_t position;
  char letter;
};

enum class Slot : std::uint8_t { p0, p1, p2, p3, p4 };

class Request {
 public:
  explicit Request(const WJXEIBLK& block);

  // The same for the plain and the translated form of the code.
  [[nodiscard]] Command command() const { return command_; }

  [[nodiscard]] const Descriptor& descriptor() const { return descriptor_; }
  [[nodiscard]] char letterAt(std::size_t position) const { return descriptor_[position]; }
  [[nodiscard]] bool has(Option option) const { return letterAt(option.position) == option.letter; }
  [[nodiscard]] bool noHandle() const { return has({kNoHandlePosition, 'N'}); }

  // The file, map, program or queue that the command names, and its LENGTH by value.
  [[nodiscard]] Name<8> name() const { return name_; }
  [[nodiscard]] std::uint16_t length() const { return length_; }

  // For the operands that only a few commands have.
  [[nodiscard]] const WJXEIBLK& block() const { return block_; }

  [[nodiscard]] Far<> address(Slot slot) const { return slots_[static_cast<std::size_t>(slot)]; }

  // False for an empty slot, and for the filler that stands in an unused one.
  [[nodiscard]] bool uses(Slot slot) const;

  // The program's memory behind a slot. These throw Abend unless all of it is there.
  [[nodiscard]] Bytes bytes(Slot slot, std::size_t length) const;
  template <Record T>
  [[nodiscard]] T& operand(Slot slot) const {
    return *recordIn<T>(bytes(slot, sizeof(T)));
  }

  // INTO with a LENGTH by reference: copies what fits, writes the full length back, LENGERR if it was cut.
  [[nodiscard]] Response deliver(ConstBytes data, Slot into, Slot length) const;

 private:
  const WJXEIBLK& block_;
  Command command_;
  Descriptor descriptor_;
  Name<8> name_;
  std::uint16_t length_;
  std::array<Far<>, kOperandSlots> slots_;
};

}  // namespace kova::monitor
