// The command gateway: runs INQUIRE TERMINAL, INQUIRE NETNAME and SET TERMINAL, which have more operands
// than the command block has slots, from a list of arguments. Used on the task's own thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/command_block.h"

namespace kova::gate {

// What each argument stands for, counted from 1. Numbers and states are big-endian, as in any command.
enum class Argument : std::uint8_t {
  transaction = 1,
  otherName,  // the net name, or for INQUIRE NETNAME the terminal id
  servStatus,
  acqStatus,
  atiStatus,
  altScreenHeight,
  altScreenWidth,
  colourState,
  device,
  characterSet,
  codePage,
  highlightState,
  nextTransaction,
  printer,
  screenHeight,
  screenWidth,
  model,
  upperCaseState,
  userAreaLength,
};

inline constexpr std::size_t kMostArguments = 20;

// Positions of the descriptor, counted from 0.
inline constexpr std::size_t kObjectPosition = 6;
inline constexpr std::size_t kBrowsePosition = 12;

constexpr bool serves(Command command) {
  return command == Command::inquireTerminal || command == Command::setTerminal;
}

// What the arguments alone cannot tell.
struct CommandFlags {
  enum class Browse : char { none = 0, start = 'S', next = 'N', end = 'E' };
  enum class Object : Byte { terminal = 4, netName = 8 };  // named in the block: as secondId(), or as `name`
  enum class Conditions : Byte { raised = 0, returned = 16 };

  Browse browse;
  Reserved<5> reserved1;
  Object object;
  Reserved<11> reserved7;
  Conditions conditions;
  Reserved<5> reserved19;
};

struct PreparedBlock {
  Le32 argumentCount;  // up to the last one that is used
  CommandFlags flags;
};

static_assert(sizeof(CommandFlags) == 24 && Record<PreparedBlock> && sizeof(PreparedBlock) == 28);

using ResultArea = Reserved<8>;
using WorkArea = Reserved<4>;

// Runs the command whose code stands in the block, and leaves the response and the label there.
// After `prepared` come `argumentCount` pointers of type void*; one that is null, or the block's, is absent.
// The two areas are the gateway's to use; this one needs neither.
extern "C" std::int32_t _qrnsrv(ResultArea* result, WJXEIBLK* block, WorkArea* work, const PreparedBlock* prepared,
                                ...);

}  // namespace kova::gate
