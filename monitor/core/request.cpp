#include "monitor/core/request.h"

#include <fmt/core.h>

namespace kova::monitor {

Request::Request(const WJXEIBLK& block)
    : block_(block),
      command_(commandOf(block.function)),
      descriptor_(block.options),
      name_(block.name),
      length_(block.length),
      slots_{block.p0, block.p1, block.p2, block.p3, block.p4} {}

bool Request::uses(Slot slot) const {
  const Byte* const target = address(slot).reach().data();
  return target != nullptr && target != bytesOf(block_).data();
}

Bytes Request::bytes(Slot slot, std::size_t length) const {
  if (length == 0) return {};
  if (const auto memory = address(slot).resolve(length)) return *memory;
  throw Abend{kAbendProgramFault, fmt::format("operand {} of command {} is not {} bytes of the program's memory",
                                              static_cast<int>(slot) + 1, plainCode(command_), length)};
}

Response Request::deliver(ConstBytes data, Slot into, Slot length) const {
  Be16& room = operand<Be16>(length);
  const std::size_t copied = copyBytes(bytes(into, std::min<std::size_t>(room, data.size())), data);
  room = static_cast<std::uint16_t>(data.size());
  return copied < data.size() ? Condition::lengErr : Condition::normal;
}

}  // namespace kova::monitor
