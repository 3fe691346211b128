// Shared blocks as segments: the upper half of the selectors names the arena's objects. No lock is taken.
#pragma once

#include "platform/arena/chunks.h"
#include "platform/arena/objects.h"

namespace kova::arena {

inline constexpr std::uint32_t kFirstSharedSelector = 0x8000;
static_assert(kFirstSharedSelector + kMaxObjects == 0x10000);

inline std::uint32_t addressOf(const Object& block) {
  return (kFirstSharedSelector + static_cast<std::uint32_t>(indexOf(block))) << 16;
}

// All of a block that this process holds; else nothing.
inline Bytes heldBytes(const Object& block) {
  const State state = block.state.load();
  if (state.tag.kind() != Kind::block || !block.holders.contains(seatOf(self()))) return {};
  return slice(chunkOf(block), 0, state.value);
}

}  // namespace kova::arena
